/*
 * Writes the SVG pieces the figure repeats into a caller's string: points as "x,y" text, colours
 * as hex, dash patterns by line style, lines, filled markers and raised powers of ten. Each
 * element goes through SvgElement, which writes the tag and then its attributes in call order, and
 * is ended with close() or openText(); numbers pass through compactFixed with two decimals.
 */
#include "root_sweep/figure/svg_markup.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "root_sweep/figure/svg_layout.h"

namespace root_sweep::figure {

namespace {

constexpr std::string_view minusSign = "\xE2\x88\x92";  // U+2212

}  // namespace

std::string coordinates(double x, double y) {
    return compactFixed(x, 2) + ',' + compactFixed(y, 2);
}

std::string colorText(Color color) {
    constexpr std::string_view hex = "0123456789abcdef";
    std::string text = "#";
    // Each channel gives two hex digits, high nibble first, from the lowercase table: a red of 200
    // is 0xC8 and is written "c8".
    for (const std::uint8_t channel : {color.red, color.green, color.blue}) {
        text += hex[channel >> 4];
        text += hex[channel & 0xF];
    }
    return text;
}

// In page units, for strokes 1.5 to 2.4 wide; the dotted line's dots are its round caps.
// No gap is longer than 5 units (the render check looks that far along a curve).
std::string_view dashArray(LineStyle line) {
    switch (line) {
        case LineStyle::solid:
            // Solid breaks out of the switch to reach the empty view below; so would any value
            // outside the listed enumerators.
            break;
        case LineStyle::dashed:
            return "10 5";
        case LineStyle::dotted:
            return "0.5 5";
        case LineStyle::dashDot:
            // A dash of 10, a gap of 4, a dot, and another gap of 4.
            return "10 4 0.5 4";
    }
    return {};
}

void line(std::string& out, double x1, double y1, double x2, double y2, std::string_view color,
          double width) {
    // The colour goes in raw, unescaped, so it has to be text that needs no escaping, such as
    // colorText's result.
    SvgElement(out, "line")
        .number("x1", x1)
        .number("y1", y1)
        .number("x2", x2)
        .number("y2", y2)
        .raw("stroke", color)
        .number("stroke-width", width)
        .close();
}

void marker(std::string& out, MarkerShape shape, double x, double y, double size, Color color) {
    const std::string fill = colorText(color);
    // Corners are multiples of size around the centre, so each shape scales with size: a square of
    // size 2 at (10, 10) spans 8.2 to 11.8 on each axis.
    const auto polygon = [&](std::initializer_list<std::array<double, 2>> corners) {
        std::string points;
        for (const auto& corner : corners) {
            if (!points.empty()) points += ' ';
            points += coordinates(x + corner[0] * size, y + corner[1] * size);
        }
        SvgElement(out, "polygon").raw("points", points).raw("fill", fill).close();
    };
    switch (shape) {
        case MarkerShape::circle:
            SvgElement(out, "circle")
                .number("cx", x)
                .number("cy", y)
                .number("r", size)
                .raw("fill", fill)
                .close();
            break;
        case MarkerShape::square:
            polygon({{-0.9, -0.9}, {0.9, -0.9}, {0.9, 0.9}, {-0.9, 0.9}});
            break;
        case MarkerShape::triangle:
            polygon({{0, -1.2}, {1.1, 0.85}, {-1.1, 0.85}});
            break;
        case MarkerShape::diamond:
            polygon({{0, -1.25}, {1.25, 0}, {0, 1.25}, {-1.25, 0}});
            break;
    }
}

void powerOfTenLabel(std::string& out, double x, double y, std::string_view anchor, int exponent) {
    // The sign is written apart from the digits, so -8 becomes the minus sign followed by "8"
    // rather than the hyphen that to_string would give.
    const std::string digits = std::to_string(std::abs(exponent));
    const std::string power = exponent < 0 ? std::string(minusSign) + digits : digits;
    // openText leaves the start tag open on the same line, so "10", the raised tspan and the end
    // tag are appended here by hand.
    SvgElement(out, "text").number("x", x).number("y", y).raw("text-anchor", anchor).openText();
    out += "10<tspan dy=\"-8\" font-size=\"" + compactFixed(font::exponent, 2) + "\">" + power +
           "</tspan></text>\n";
}

}  // namespace root_sweep::figure

// The markup of the SVG figure: elements written attribute by attribute, numbers with
// two decimals at most, text escaped; and the few shapes the figure repeats.
#pragma once

#include <string>
#include <string_view>

#include "root_sweep/figure/figure.h"
#include "root_sweep/figure/xml_text.h"
#include "root_sweep/number_text.h"

namespace root_sweep::figure {

// One element written attribute by attribute: SvgElement(out, "line").number("x1", 3).close().
class SvgElement {
  public:
    SvgElement(std::string& out, std::string_view name) : out_(out), name_(name) {
        out_ += '<';
        out_ += name;
    }
    SvgElement& number(std::string_view name, double value) {
        return raw(name, compactFixed(value, 2));
    }
    SvgElement& text(std::string_view name, std::string_view value) {
        return raw(name, xmlEscaped(value));
    }
    // A value known to need no escaping: a number, a colour, a fixed keyword.
    SvgElement& raw(std::string_view name, std::string_view value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        out_ += value;
        out_ += '"';
        return *this;
    }
    void close() { out_ += "/>\n"; }
    // The content and the end tag follow; content is escaped.
    void enclose(std::string_view content) {
        out_ += '>';
        out_ += xmlEscaped(content);
        out_ += "</";
        out_ += name_;
        out_ += ">\n";
    }
    void open() { out_ += ">\n"; }
    // Content follows on the same line: text, whose line breaks would be spaces.
    void openText() { out_ += '>'; }

  private:
    std::string& out_;
    std::string_view name_;
};

// A point of a path or a polygon: "x,y", each with two decimals at most.
std::string coordinates(double x, double y);

// "#rrggbb".
std::string colorText(Color color);

// The stroke-dasharray of a line style; empty for a solid line.
std::string_view dashArray(LineStyle line);

void line(std::string& out, double x1, double y1, double x2, double y2, std::string_view color,
          double width);

// A filled mark of the shape centred on (x, y), about 2 * size across.
void marker(std::string& out, MarkerShape shape, double x, double y, double size, Color color);

// "10" with the exponent raised: 10^-8 as 10 and a small "−8" above the line, a
// true minus sign.
void powerOfTenLabel(std::string& out, double x, double y, std::string_view anchor, int exponent);

}  // namespace root_sweep::figure

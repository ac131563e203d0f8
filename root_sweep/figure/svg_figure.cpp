/*
 * Builds the whole figure as one SVG document in a string. svg() computes the page layout once
 * with layOutSvg, then calls the writers below in a fixed order, each appending its elements to
 * the same output string. Because SVG paints in document order, the grid, plateau and guides lie
 * under the frame and the series, and the annotations and legend are painted over them. Every
 * writer takes the Figure and the SvgLayout by const reference and maps values to page units
 * through the layout's log scales. The header defines the plot-clip path that the plateau and the
 * guides use.
 */
#include "root_sweep/figure/svg_figure.h"

#include <array>
#include <cmath>
#include <string_view>

#include "root_sweep/figure/decade_ticks.h"
#include "root_sweep/figure/svg_layout.h"
#include "root_sweep/figure/svg_markup.h"
#include "root_sweep/figure/xml_text.h"
#include "root_sweep/number_text.h"

namespace root_sweep::figure {

namespace {

constexpr std::string_view frameColor = "#000000";
constexpr std::string_view gridColor = "#dddddd";
constexpr std::string_view plateauColor = "#d9d9d9";
constexpr double seriesStrokeWidth = 2.4;
constexpr double guideStrokeWidth = 1.5;
constexpr double plateauThickness = 12;
constexpr double ringRadius = 7;  // of an annotation's mark
// The labels of a scale stay this far apart, so that the labels of 10^-17 and 10^-16
// never touch.
constexpr double labelSpacing = 30;

// How many labels fit along a length when they stay labelSpacing apart, never fewer than one: a
// plane 460 high gives 460 / 30 = 15.3, so 15.
int maxLabels(double length) {
    return std::max(1, static_cast<int>(length / labelSpacing));
}

// Opens the svg root element and leaves it open; svg() appends the closing tag after every other
// writer has run.
void writeHeader(std::string& out, const Figure& figure, const SvgLayout& layout) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Keeps the printed page in the viewBox's proportions: a page 1000 by 700 printed 170 mm wide
    // is 170 * 700 / 1000 = 119 mm high.
    const double printedHeight = layout.printedWidthMillimetres * layout.height / layout.width;
    SvgElement(out, "svg")
        .raw("xmlns", "http://www.w3.org/2000/svg")
        .raw("version", "1.1")
        .raw("width", compactFixed(layout.printedWidthMillimetres, 1) + "mm")
        .raw("height", compactFixed(printedHeight, 1) + "mm")
        .raw("viewBox",
             "0 0 " + compactFixed(layout.width, 2) + ' ' + compactFixed(layout.height, 2))
        .raw("font-family", "sans-serif")
        .open();
    SvgElement(out, "title").enclose(figure.title);
    SvgElement(out, "desc")
        .enclose(figure.y.title + " against " + figure.x.title + ", both on logarithmic scales");
    // The clip rectangle is exactly the plot box, so an element that uses url(#plot-clip) cannot
    // paint outside the frame.
    out += "<defs><clipPath id=\"plot-clip\">";
    SvgElement(out, "rect")
        .number("x", layout.plot.left)
        .number("y", layout.plot.top)
        .number("width", layout.plot.width)
        .number("height", layout.plot.height)
        .close();
    out += "</clipPath></defs>\n";
    // White, so that the page reads the same on a screen with a dark background.
    SvgElement(out, "rect")
        .raw("width", "100%")
        .raw("height", "100%")
        .raw("fill", "#ffffff")
        .close();
}

void writeGrid(std::string& out, const SvgLayout& layout) {
    out += "<g id=\"grid\">\n";
    // The limit of 1000 passed here is far above the maxLabels values the axes pass, so the grid
    // gets a line at every power of ten in the range.
    for (const Tick& tick : powerTicks(layout.xRange, 10, 1000)) {
        const double x = layout.pageX(powerOfTen(tick.exponent));
        line(out, x, layout.plot.top, x, layout.plot.bottom(), gridColor, 1);
    }
    for (const Tick& tick : powerTicks(layout.yRange, 10, 1000)) {
        const double y = layout.yScale.position(powerOfTen(tick.exponent));
        line(out, layout.plot.left, y, layout.plot.right(), y, gridColor, 1);
    }
    out += "</g>\n";
}

void writePlateau(std::string& out, const Figure& figure, const SvgLayout& layout) {
    // Without a plateau nothing is written.
    if (!figure.plateau) return;
    // The band is centred on the plateau's value: with a thickness of 12 it spans 6 units above
    // and 6 below.
    const double y = layout.yScale.position(figure.plateau->y);
    SvgElement(out, "rect")
        .raw("id", "plateau")
        .number("x", layout.plot.left)
        .number("y", y - plateauThickness / 2)
        .number("width", layout.plot.width)
        .number("height", plateauThickness)
        .raw("fill", plateauColor)
        .raw("clip-path", "url(#plot-clip)")
        .close();
}

// A guide is y = coefficient * x^exponent, which is straight on log-log axes: log y = log c + e *
// log x. Its height at the two ends of the x range is therefore enough to draw it. With c = 1e-16,
// e = 1 and x from 1 to 1e3, log y runs from -16 to -13.
void writeGuides(std::string& out, const Figure& figure, const SvgLayout& layout) {
    out += "<g id=\"guides\" clip-path=\"url(#plot-clip)\" fill=\"none\">\n";
    const double logLow = std::log10(layout.xRange.low);
    const double logHigh = std::log10(layout.xRange.high);
    for (const GuideLine& guide : figure.guides) {
        // A coefficient that is zero, negative or NaN has no logarithm; the negated comparison
        // also skips NaN.
        if (!(guide.coefficient > 0)) continue;
        const double logCoefficient = std::log10(guide.coefficient);
        const double leftY = layout.yScale.positionOfLog(logCoefficient + guide.exponent * logLow);
        const double rightY =
            layout.yScale.positionOfLog(logCoefficient + guide.exponent * logHigh);
        SvgElement path(out, "path");
        path.raw("d", 'M' + coordinates(layout.plot.left, leftY) + 'L' +
                          coordinates(layout.plot.right(), rightY))
            .raw("stroke", colorText(guide.color))
            .number("stroke-width", guideStrokeWidth);
        // The dash attribute is written only when the line style gives a non-empty dash array.
        if (!dashArray(guide.line).empty()) path.raw("stroke-dasharray", dashArray(guide.line));
        path.close();
    }
    out += "</g>\n";
}

// The data-* attributes record both ranges as text, so a program reading the figure can map values
// to page positions with the formula in the header.
void writeFrame(std::string& out, const SvgLayout& layout) {
    SvgElement(out, "rect")
        .raw("id", "plot-area")
        .number("x", layout.plot.left)
        .number("y", layout.plot.top)
        .number("width", layout.plot.width)
        .number("height", layout.plot.height)
        .raw("data-x-scale", "log")
        .raw("data-x-min", shortest(layout.xRange.low))
        .raw("data-x-max", shortest(layout.xRange.high))
        .raw("data-y-scale", "log")
        .raw("data-y-min", shortest(layout.yRange.low))
        .raw("data-y-max", shortest(layout.yRange.high))
        .raw("fill", "none")
        .raw("stroke", frameColor)
        .number("stroke-width", 1.2)
        .close();
}

// The curve through the points on the plane, broken where a point is exact or left out;
// a point with no neighbour on the plane gets the series' mark, as a curve through one
// point draws nothing. The exact points are short strokes across the series' lane.
void writeSeries(std::string& out, const Series& series, std::size_t index,
                 const SvgLayout& layout) {
    // The group carries the series' column, its colour and its lane centre as attributes, so a
    // checking program can find the series and its exact points.
    const std::string color = colorText(series.color);
    SvgElement(out, "g")
        .raw("id", xmlId("series-", series.column))
        .text("data-column", series.column)
        .raw("data-color", color)
        .number("data-exact-y", layout.laneCentre(index))
        .open();
    std::string curve;
    std::string rug;
    std::vector<std::array<double, 2>> loners;
    // runLength counts the consecutive plane points in the current run, and runStart holds the
    // first of them. A run that ends with a single point becomes a loner. For example, plane,
    // exact, plane, plane gives one loner and then a two-point subpath.
    std::size_t runLength = 0;
    std::array<double, 2> runStart{};
    const double laneY = layout.laneCentre(index);
    for (const Point& point : series.points) {
        const Placement placement = placementOf(point);
        // An exact or omitted point ends the current run, so the curve is never drawn across it.
        if (placement != Placement::plane) {
            if (runLength == 1) loners.push_back(runStart);
            runLength = 0;
        }
        if (placement == Placement::omitted) continue;
        const double x = layout.pageX(point.x);
        if (placement == Placement::exactFloor) {
            // Each exact point adds a vertical stroke 1.5 units short of both lane edges: a lane
            // of 11 gives strokes 8 units tall.
            rug += 'M' + coordinates(x, laneY - layout.laneHeight / 2 + 1.5) + 'V' +
                   compactFixed(laneY + layout.laneHeight / 2 - 1.5, 2);
            continue;
        }
        // The dereference is safe at this point: for a plane placement pageY always returns a
        // value.
        const double y = *layout.pageY(index, point);
        // M starts a new subpath after any break, so separate runs are not joined.
        curve += (runLength == 0 ? 'M' : 'L') + coordinates(x, y);
        // The post-increment records runStart only for the first point of each run.
        if (runLength++ == 0) runStart = {x, y};
    }
    // The last run has no later point to close it, so a single trailing point is checked here.
    if (runLength == 1) loners.push_back(runStart);
    if (!curve.empty()) {
        SvgElement path(out, "path");
        path.raw("d", curve)
            .raw("fill", "none")
            .raw("stroke", color)
            .number("stroke-width", seriesStrokeWidth)
            .raw("stroke-linejoin", "round")
            .raw("stroke-linecap", "round");
        if (!dashArray(series.line).empty()) path.raw("stroke-dasharray", dashArray(series.line));
        path.close();
    }
    // A single point gives the path nothing visible to draw, so each loner gets the series' marker
    // instead.
    for (const auto& loner : loners)
        marker(out, series.marker, loner[0], loner[1], 3, series.color);
    if (!rug.empty()) {
        SvgElement(out, "path")
            .raw("d", rug)
            .raw("stroke", color)
            .number("stroke-width", 1.6)
            .close();
    }
    out += "</g>\n";
}

// The band under the plane where exact results lie, one lane per series, its name on
// the left and each lane's mark on the right.
void writeExactBand(std::string& out, const Figure& figure, const SvgLayout& layout) {
    // The layout makes a band only when the figure has exact points.
    if (!layout.exactBand) return;
    const Box& band = *layout.exactBand;
    SvgElement(out, "rect")
        .raw("id", "exact-band")
        .number("x", band.left)
        .number("y", band.top)
        .number("width", band.width)
        .number("height", band.height)
        .raw("fill", "none")
        .raw("stroke", frameColor)
        .number("stroke-width", 1.2)
        .close();
    SvgElement(out, "text")
        .number("x", band.left - 8)
        .number("y", band.top + band.height / 2 + font::tickLabel * 0.35)
        .raw("text-anchor", "end")
        .number("font-size", font::tickLabel)
        .enclose(figure.exactLabel);
    for (std::size_t index = 0; index < figure.series.size(); ++index) {
        const Series& series = figure.series[index];
        // Each marker sits 12 units right of the band, at the same lane centre the series group
        // reports as data-exact-y.
        marker(out, series.marker, band.right() + 12, layout.laneCentre(index), 3.5, series.color);
    }
}

void writeXAxis(std::string& out, const Figure& figure, const SvgLayout& layout) {
    out += "<g id=\"x-axis\" font-size=\"" + compactFixed(font::tickLabel, 2) + "\">\n";
    const double y = layout.axisBottom;
    // Dividing the width by 1.6 widens the spacing to 48 units: the plane's 795 units give 795 /
    // 1.6 / 30 = 16.6, so 16 labels.
    const auto ticks = powerTicks(layout.xRange, 10, maxLabels(layout.plot.width / 1.6));
    for (const Tick& tick : ticks) {
        const double x = layout.pageX(powerOfTen(tick.exponent));
        line(out, x, y, x, y + (tick.labelled ? 7 : 4), frameColor, 1.2);
        if (tick.labelled)
            powerOfTenLabel(out, x, layout.xTickLabelBaseline, "middle", tick.exponent);
    }
    // The 2..9 multiples of each decade, where a decade is wide enough to show them.
    if (ticks.size() > 1 && layout.plot.width / static_cast<double>(ticks.size() - 1) >= 45) {
        for (const Tick& tick : ticks) {
            for (int multiple = 2; multiple <= 9; ++multiple) {
                const double value = multiple * powerOfTen(tick.exponent);
                // The multiples rise, so the first one at or past the top of the range ends that
                // decade.
                if (value >= layout.xRange.high) break;
                const double x = layout.pageX(value);
                line(out, x, y, x, y + 3.5, frameColor, 1);
            }
        }
    }
    SvgElement(out, "text")
        .number("x", layout.plot.left + layout.plot.width / 2)
        .number("y", layout.xTitleBaseline)
        .raw("text-anchor", "middle")
        .number("font-size", font::axisTitle)
        .enclose(figure.x.title);
    out += "</g>\n";
}

// The text is rotated a quarter turn counter-clockwise about (x, y), so it reads upwards and is
// centred on that point.
void uprightTitle(std::string& out, double x, double y, std::string_view title) {
    SvgElement(out, "text")
        .raw("transform",
             "translate(" + compactFixed(x, 2) + ',' + compactFixed(y, 2) + ") rotate(-90)")
        .raw("text-anchor", "middle")
        .number("font-size", font::axisTitle)
        .enclose(title);
}

void writeYAxis(std::string& out, const Figure& figure, const SvgLayout& layout) {
    out += "<g id=\"y-axis\" font-size=\"" + compactFixed(font::tickLabel, 2) + "\">\n";
    const double x = layout.plot.left;
    for (const Tick& tick : powerTicks(layout.yRange, 10, maxLabels(layout.plot.height))) {
        const double y = layout.yScale.position(powerOfTen(tick.exponent));
        line(out, x - (tick.labelled ? 7 : 4), y, x, y, frameColor, 1.2);
        if (tick.labelled)
            powerOfTenLabel(out, x - 10, y + font::tickLabel * 0.35, "end", tick.exponent);
    }
    // x = 30 places the title inside the 110-unit left margin, to the left of the tick labels.
    uprightTitle(out, 30, layout.plot.top + layout.plot.height / 2, figure.y.title);
    out += "</g>\n";
}

// The right-hand scale: for an error e, -log10(e) correct decimal digits or -log2(e)
// correct bits, marked where e is a power of ten or of two.
void writeSecondScale(std::string& out, const Figure& figure, const SvgLayout& layout) {
    if (figure.secondScale == SecondScale::none) return;
    const bool digits = figure.secondScale == SecondScale::correctDigits;
    out += "<g id=\"second-scale\" font-size=\"" + compactFixed(font::tickLabel, 2) + "\">\n";
    const double x = layout.plot.right();
    const int base = digits ? 10 : 2;
    for (const Tick& tick : powerTicks(layout.yRange, base, maxLabels(layout.plot.height))) {
        // Only labelled ticks at or below 1 are used. An error above 1 would give a negative
        // count. For example, e = 1e-6 has exponent -6 and is labelled 6.
        if (!tick.labelled || tick.exponent > 0) continue;
        // ldexp gives powers of two exactly, for the bits scale.
        const double value = digits ? powerOfTen(tick.exponent) : std::ldexp(1.0, tick.exponent);
        const double y = layout.yScale.position(value);
        line(out, x, y, x + 7, y, frameColor, 1.2);
        SvgElement(out, "text")
            .number("x", x + 10)
            .number("y", y + font::tickLabel * 0.35)
            .enclose(std::to_string(-tick.exponent));
    }
    // The title sits 22 units inside the right edge, within the 95-unit right margin.
    uprightTitle(out, layout.width - 22, layout.plot.top + layout.plot.height / 2,
                 digits ? "correct decimal digits" : "correct bits");
    out += "</g>\n";
}

// The point ringed, and its label set off it where it covers the least of the curves.
void writeAnnotation(std::string& out, const Figure& figure, std::size_t index,
                     const SvgLayout& layout) {
    const Annotation& annotation = figure.annotations[index];
    const double x = layout.pageX(annotation.x);
    const double magnitude = std::fabs(annotation.y);
    // The ring marks the magnitude, as the plane does. Zero has no logarithm, so it goes to the
    // bottom of the y range.
    const double y = layout.yScale.position(magnitude > 0 ? magnitude : layout.yRange.low);
    std::vector<std::string_view> lines;
    double widest = 0;
    // Splits the label at newlines, and the widest line sets the box width. A trailing newline
    // adds no empty line, because the loop stops once nothing is left; an empty label gives no
    // lines and a box 0 high.
    for (std::string_view rest = annotation.label; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        widest = std::max(widest, approximateTextWidth(lines.back(), font::annotation));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    const double lineHeight = font::annotation * 1.25;
    const LabelPlacement placement =
        placeLabel(figure, layout, x, y, widest, lineHeight * static_cast<double>(lines.size()));
    // Annotation ids count from 1.
    out += "<g id=\"annotation-" + std::to_string(index + 1) + "\">\n";
    // The leader starts at the ring, so that the point itself stays clear.
    const double leader = std::hypot(placement.leaderX - x, placement.leaderY - y);
    // When the box edge falls inside the ring, no leader is drawn.
    if (leader > ringRadius) {
        // The fraction of the leader hidden by the ring: a leader 35 long starts 7 / 35 = 1/5 of
        // the way out.
        const double start = ringRadius / leader;
        line(out, x + (placement.leaderX - x) * start, y + (placement.leaderY - y) * start,
             placement.leaderX, placement.leaderY, frameColor, 1);
    }
    SvgElement(out, "circle")
        .number("cx", x)
        .number("cy", y)
        .number("r", ringRadius)
        .raw("fill", "none")
        .raw("stroke", frameColor)
        .number("stroke-width", 2)
        .close();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A white halo keeps the label legible over the grid.
        SvgElement(out, "text")
            .number("x", placement.rightAligned ? placement.box.right() : placement.box.left)
            .number("y", placement.box.top + font::annotation + lineHeight * static_cast<double>(i))
            .raw("text-anchor", placement.rightAligned ? "end" : "start")
            .number("font-size", font::annotation)
            .raw("stroke", "#ffffff")
            .number("stroke-width", 4)
            .raw("stroke-linejoin", "round")
            .raw("paint-order", "stroke")
            .enclose(lines[i]);
    }
    out += "</g>\n";
}

void writeLegend(std::string& out, const Figure& figure, const SvgLayout& layout) {
    out += "<g id=\"legend\" font-size=\"" + compactFixed(font::legend, 2) + "\">\n";
    std::size_t entry = 0;
    // Entries fill down each column, then move across: with 3 rows, entry 4 lands in column 1, row
    // 1. The entries come in the order the layout counted them (series, labelled guides, plateau).
    // legendRows is zero only when there are no entries, and then place is never called.
    const auto place = [&](std::string_view label) {
        const auto column =
            static_cast<double>(entry / static_cast<std::size_t>(layout.legendRows));
        const auto row = static_cast<double>(entry % static_cast<std::size_t>(layout.legendRows));
        ++entry;
        const double left = layout.plot.left + column * layout.legendColumnWidth;
        const double middle = layout.legendTop + layout.legendRowHeight * (row + 0.5);
        SvgElement(out, "text")
            .number("x", left + 54)
            .number("y", middle + font::legend * 0.35)
            .enclose(label);
        return std::array<double, 2>{left, middle};
    };
    const auto sample = [&](std::array<double, 2> at, Color color, LineStyle style, double width) {
        SvgElement path(out, "path");
        // A 44-unit line sample; the label starts at 54, leaving a 10-unit gap.
        path.raw("d", 'M' + coordinates(at[0], at[1]) + "h44")
            .raw("fill", "none")
            .raw("stroke", colorText(color))
            .number("stroke-width", width)
            .raw("stroke-linecap", "round");
        if (!dashArray(style).empty()) path.raw("stroke-dasharray", dashArray(style));
        path.close();
    };
    for (const Series& series : figure.series) {
        const auto at = place(series.label);
        sample(at, series.color, series.line, seriesStrokeWidth);
        // The marker sits at the middle of the 44-unit sample.
        marker(out, series.marker, at[0] + 22, at[1], 4, series.color);
    }
    for (const GuideLine& guide : figure.guides) {
        if (!guide.label.empty())
            sample(place(guide.label), guide.color, guide.line, guideStrokeWidth);
    }
    if (figure.plateau) {
        const auto at = place(figure.plateau->label);
        SvgElement(out, "rect")
            .number("x", at[0])
            .number("y", at[1] - plateauThickness / 2)
            .number("width", 44)
            .number("height", plateauThickness)
            .raw("fill", plateauColor)
            .close();
    }
    out += "</g>\n";
}

}  // namespace

std::string svg(const Figure& figure) {
    // Every later position comes from this one layout; the writers only read it.
    const SvgLayout layout = layOutSvg(figure);
    std::string out;
    writeHeader(out, figure, layout);
    SvgElement(out, "text")
        .number("x", layout.plot.left + layout.plot.width / 2)
        .number("y", layout.titleBaseline)
        .raw("text-anchor", "middle")
        .number("font-size", font::title)
        .raw("font-weight", "bold")
        .enclose(figure.title);
    writeGrid(out, layout);
    writePlateau(out, figure, layout);
    writeGuides(out, figure, layout);
    writeFrame(out, layout);
    // Series are painted in index order, so a later series lies over an earlier one, and their
    // lane indices match the exact band's lanes.
    for (std::size_t index = 0; index < figure.series.size(); ++index) {
        writeSeries(out, figure.series[index], index, layout);
    }
    writeExactBand(out, figure, layout);
    writeXAxis(out, figure, layout);
    writeYAxis(out, figure, layout);
    writeSecondScale(out, figure, layout);
    for (std::size_t index = 0; index < figure.annotations.size(); ++index) {
        writeAnnotation(out, figure, index, layout);
    }
    writeLegend(out, figure, layout);
    out += "</svg>\n";
    return out;
}

}  // namespace root_sweep::figure

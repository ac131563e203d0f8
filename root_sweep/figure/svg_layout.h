// Where each part of the SVG figure goes, in the units of its viewBox: a page 1000 wide,
// printed 170 mm wide (A4 and letter alike), about 1.5 px a unit on a screen.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "root_sweep/figure/figure.h"
#include "root_sweep/figure/log_scale.h"

namespace root_sweep::figure {

struct Box {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// Font sizes: at 170 mm a unit is 0.17 mm, so tick labels (18) print at 8.7 pt.
namespace font {
inline constexpr double title = 26;
inline constexpr double axisTitle = 20;
inline constexpr double tickLabel = 18;
inline constexpr double exponent = 13;
inline constexpr double legend = 17;
inline constexpr double annotation = 16;
}  // namespace font

// The width a line of text takes in a sans-serif font of the given size, estimated from
// its characters (code points, not bytes): enough to keep text apart and inside the page.
double approximateTextWidth(std::string_view text, double fontSize);

struct SvgLayout {
    double width = 1000;
    double height = 0;
    double printedWidthMillimetres = 170;
    double titleBaseline = 0;
    Box plot;  // the log plane
    std::optional<Box> exactBand;
    double laneHeight = 11;  // one lane of the exact band per series
    double axisBottom = 0;   // where the x axis' ticks hang from: the band's bottom, or the plane's
    double xTickLabelBaseline = 0;
    double xTitleBaseline = 0;
    double legendTop = 0;
    double legendRowHeight = 26;
    int legendColumns = 1;
    int legendRows = 0;
    double legendColumnWidth = 0;
    LogRange xRange;
    LogRange yRange;
    LogScale xScale{{}, 0, 1};
    LogScale yScale{{}, 0, 1};

    // The page position of a point of the given series; nothing for an omitted point.
    // Points on the plane are clamped to its frame; exact ones go to the series' lane.
    std::optional<double> pageY(std::size_t seriesIndex, Point point) const;
    double pageX(double x) const { return xScale.position(x); }
    double laneCentre(std::size_t seriesIndex) const;
};

SvgLayout layOutSvg(const Figure& figure);

// Where an annotation's label goes: a box `width` by `height` above or below the marked
// point (x, y), on the plane, where it covers the fewest marks (points of the curves,
// of the guide lines, the plateau's band), and of those the nearest. The leader runs
// from the point to the box's edge.
struct LabelPlacement {
    Box box;
    bool rightAligned = false;  // the text ends at box.right(), else starts at box.left
    double leaderX = 0;
    double leaderY = 0;
};
LabelPlacement placeLabel(const Figure& figure, const SvgLayout& layout, double x, double y,
                          double width, double height);

}  // namespace root_sweep::figure

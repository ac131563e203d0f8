#include "root_sweep/figure/svg_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace root_sweep::figure {

double approximateTextWidth(std::string_view text, double fontSize) {
    // Advances in em of DejaVu Sans, the widest of the common sans-serif faces: narrow
    // punctuation and spaces, digits, lower and upper case; any other character as wide
    // as a capital.
    double ems = 0;
    for (const char c : text) {
        if ((static_cast<std::uint8_t>(c) & 0xC0) == 0x80) continue;  // inside a character
        if (std::string_view(" .,:;'!|il()[]").find(c) != std::string_view::npos) {
            ems += 0.34;
        } else if (c >= '0' && c <= '9') {
            ems += 0.64;
        } else if (c >= 'a' && c <= 'z') {
            ems += 0.6;
        } else {
            ems += 0.72;
        }
    }
    return ems * fontSize;
}

namespace {

// The margins hold, on the left, the y tick labels and the axis title turned upright; on
// the right, the second scale's labels and its title.
constexpr double leftMargin = 110;
constexpr double rightMargin = 95;
constexpr double planeHeight = 460;
constexpr double bandGap = 10;
constexpr double legendSampleWidth = 54;  // the line sample and the space after it
constexpr double legendColumnGap = 36;

std::vector<std::string_view> legendLabels(const Figure& figure) {
    std::vector<std::string_view> labels;
    for (const Series& series : figure.series) labels.push_back(series.label);
    for (const GuideLine& guide : figure.guides) {
        if (!guide.label.empty()) labels.push_back(guide.label);
    }
    if (figure.plateau) labels.push_back(figure.plateau->label);
    return labels;
}

double widestOf(const std::vector<std::string_view>& labels, std::size_t first, std::size_t end) {
    double widest = 0;
    for (std::size_t i = first; i < end; ++i) {
        widest = std::max(widest, approximateTextWidth(labels[i], font::legend));
    }
    return widest;
}

// Two columns, filled down, when there are more than three entries and the second
// column's labels still end on the page; the first column is as wide as its labels.
void layOutLegend(SvgLayout& layout, const Figure& figure) {
    const std::vector<std::string_view> labels = legendLabels(figure);
    const std::size_t entries = labels.size();
    const std::size_t rows = (entries + 1) / 2;
    const double firstColumn = legendSampleWidth + widestOf(labels, 0, rows) + legendColumnGap;
    const double secondEnd =
        layout.plot.left + firstColumn + legendSampleWidth + widestOf(labels, rows, entries);
    const bool twoColumns = entries > 3 && secondEnd <= layout.width - 10;
    layout.legendColumns = twoColumns ? 2 : 1;
    layout.legendColumnWidth = twoColumns ? firstColumn : layout.plot.width;
    layout.legendRows = static_cast<int>(twoColumns ? rows : entries);
}

}  // namespace

SvgLayout layOutSvg(const Figure& figure) {
    SvgLayout layout;
    layout.titleBaseline = 42;
    const double planeTop = figure.title.empty() ? 30 : 70;
    layout.plot = {leftMargin, planeTop, layout.width - leftMargin - rightMargin, planeHeight};
    layout.axisBottom = layout.plot.bottom();
    if (hasExactPoints(figure)) {
        const double height = layout.laneHeight * static_cast<double>(figure.series.size()) + 6;
        layout.exactBand =
            Box{layout.plot.left, layout.plot.bottom() + bandGap, layout.plot.width, height};
        layout.axisBottom = layout.exactBand->bottom();
    }
    layout.xTickLabelBaseline = layout.axisBottom + 30;
    layout.xTitleBaseline = layout.axisBottom + 62;
    layout.legendTop = layout.axisBottom + 84;

    layOutLegend(layout, figure);
    layout.height = layout.legendTop + layout.legendRowHeight * layout.legendRows + 12;

    layout.xRange = xRangeOf(figure);
    layout.yRange = yRangeOf(figure);
    layout.xScale = LogScale(layout.xRange, layout.plot.left, layout.plot.right());
    layout.yScale = LogScale(layout.yRange, layout.plot.bottom(), layout.plot.top);
    return layout;
}

double SvgLayout::laneCentre(std::size_t seriesIndex) const {
    const double bandTop = exactBand ? exactBand->top : plot.bottom();
    return bandTop + 3 + laneHeight * (static_cast<double>(seriesIndex) + 0.5);
}

std::optional<double> SvgLayout::pageY(std::size_t seriesIndex, Point point) const {
    switch (placementOf(point)) {
        case Placement::plane:
            return yScale.position(std::fabs(point.y));
        case Placement::exactFloor:
            return laneCentre(seriesIndex);
        case Placement::omitted:
            break;
    }
    return std::nullopt;
}

}  // namespace root_sweep::figure

namespace root_sweep::figure {

namespace {

struct PagePoint {
    double x;
    double y;
};

// What a label should not cover: the points of the curves, and the guide lines sampled
// every 4 units across the plane.
std::vector<PagePoint> marksOf(const Figure& figure, const SvgLayout& layout) {
    std::vector<PagePoint> marks;
    for (std::size_t index = 0; index < figure.series.size(); ++index) {
        for (const Point& point : figure.series[index].points) {
            const std::optional<double> y = layout.pageY(index, point);
            if (y) marks.push_back({layout.pageX(point.x), *y});
        }
    }
    const double logLow = std::log10(layout.xRange.low);
    const double logSpan = std::log10(layout.xRange.high) - logLow;
    for (const GuideLine& guide : figure.guides) {
        if (!(guide.coefficient > 0)) continue;
        for (double x = layout.plot.left; x <= layout.plot.right(); x += 4) {
            const double logX = logLow + logSpan * (x - layout.plot.left) / layout.plot.width;
            marks.push_back({x, layout.yScale.positionOfLog(std::log10(guide.coefficient) +
                                                            guide.exponent * logX)});
        }
    }
    return marks;
}

// The marks within 4 units of the box, the plateau's band counting as many.
int coveredMarks(const Figure& figure, const SvgLayout& layout, const std::vector<PagePoint>& marks,
                 const Box& box) {
    constexpr double margin = 4;
    int covered = 0;
    for (const PagePoint& mark : marks) {
        if (mark.x >= box.left - margin && mark.x <= box.right() + margin &&
            mark.y >= box.top - margin && mark.y <= box.bottom() + margin) {
            ++covered;
        }
    }
    if (figure.plateau) {
        const double plateau = layout.yScale.position(figure.plateau->y);
        if (plateau >= box.top - margin - 6 && plateau <= box.bottom() + margin + 6) covered += 20;
    }
    return covered;
}

// The marks within 3 units of the leader from (x1, y1) to (x2, y2).
int crossedMarks(const std::vector<PagePoint>& marks, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double lengthSquared = dx * dx + dy * dy;
    int crossed = 0;
    for (const PagePoint& mark : marks) {
        const double along =
            lengthSquared > 0
                ? std::clamp(((mark.x - x1) * dx + (mark.y - y1) * dy) / lengthSquared, 0.0, 1.0)
                : 0.0;
        if (std::hypot(mark.x - x1 - along * dx, mark.y - y1 - along * dy) <= 3) ++crossed;
    }
    return crossed;
}

bool onPlane(const Box& box, const Box& plane) {
    return box.left >= plane.left + 4 && box.right() <= plane.right() - 4 &&
           box.top >= plane.top + 4 && box.bottom() <= plane.bottom() - 4;
}

}  // namespace

LabelPlacement placeLabel(const Figure& figure, const SvgLayout& layout, double x, double y,
                          double width, double height) {
    // Boxes above and below the point at growing distances, each slid from the point's
    // left to its right; the best covers the fewest marks, its leader crosses the
    // fewest, and it is the nearest. The first few units of the leader are inside the
    // point's ring.
    const std::vector<PagePoint> marks = marksOf(figure, layout);
    std::optional<LabelPlacement> best;
    double bestScore = 0;
    for (double gap = 20; gap <= 160; gap += 20) {
        for (const bool above : {true, false}) {
            for (double left = x - width - 30; left <= x + 30; left += 10) {
                LabelPlacement placement;
                placement.box = {left, above ? y - gap - height : y + gap, width, height};
                if (!onPlane(placement.box, layout.plot)) continue;
                placement.rightAligned = left + width / 2 < x;
                placement.leaderX = std::clamp(x, left, left + width);
                placement.leaderY = above ? placement.box.bottom() : placement.box.top;
                const double leader = std::hypot(placement.leaderX - x, placement.leaderY - y);
                const double ringEdge = std::min(1.0, 10 / std::max(leader, 10.0));
                const double score =
                    1000.0 * coveredMarks(figure, layout, marks, placement.box) +
                    100.0 * crossedMarks(marks, x + (placement.leaderX - x) * ringEdge,
                                         y + (placement.leaderY - y) * ringEdge, placement.leaderX,
                                         placement.leaderY) +
                    leader;
                if (!best || score < bestScore) {
                    best = placement;
                    bestScore = score;
                }
            }
        }
    }
    if (best) return *best;
    // No place on the plane: above and to the right, whatever it covers.
    return {{x + 30, y - 30 - height, width, height}, false, x + 30, y - 30};
}

}  // namespace root_sweep::figure

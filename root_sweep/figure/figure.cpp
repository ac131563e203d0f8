/*
 * Decides where each point of a figure goes and derives the axis ranges. An axis keeps its own
 * range when that is valid. Otherwise Extent gathers the positive finite magnitudes of the points
 * on the plane and of the other drawn levels, and rounds them out to whole decades, clamped to
 * where doubles are normal. hasExactPoints tells the drawing whether the floor band is needed.
 */
#include "root_sweep/figure/figure.h"

#include <algorithm>
#include <cmath>

#include "root_sweep/figure/decade_ticks.h"

namespace root_sweep::figure {

Placement placementOf(Point point) {
    // The negated comparison also rejects a NaN x.
    if (!(point.x > 0) || std::isinf(point.x) || std::isnan(point.y)) return Placement::omitted;
    return point.y == 0 ? Placement::exactFloor : Placement::plane;
}

namespace {

bool isValid(const std::optional<LogRange>& range) {
    return range && range->low > 0 && range->low < range->high && std::isfinite(range->high);
}

// The smallest and largest of the positive finite values offered to it.
class Extent {
  public:
    void include(double value) {
        value = std::fabs(value);
        // Zeros, NaNs (the comparison fails) and infinities are skipped, so a figure with none of
        // these values reaches decades() with seen_ still false.
        if (!(value > 0) || std::isinf(value)) return;
        smallest_ = seen_ ? std::min(smallest_, value) : value;
        largest_ = seen_ ? std::max(largest_, value) : value;
        seen_ = true;
    }
    // Whole decades around the values; a largest value that is a whole decade gets one
    // more above it when headroom is asked for.
    LogRange decades(bool headroom) const {
        // Nothing seen: the default range of 1 to 10.
        if (!seen_) return {};
        // Within the decades a double holds as normal numbers, with room for one above.
        const int low = std::clamp(decadeAtOrBelow(smallest_), -307, 307);
        int high = headroom ? decadeAtOrBelow(largest_) + 1 : decadeAtOrAbove(largest_);
        // At least one decade wide, and at most 1e308, the top power of ten a double holds. Values
        // 3e-8 to 1 with headroom give low -8 and high 1, so the range is 1e-8 to 10.
        high = std::clamp(high, low + 1, 308);
        return {powerOfTen(low), powerOfTen(high)};
    }

  private:
    bool seen_ = false;
    double smallest_ = 0;
    double largest_ = 0;
};

}  // namespace

LogRange xRangeOf(const Figure& figure) {
    if (isValid(figure.x.range)) return *figure.x.range;
    Extent extent;
    for (const Series& series : figure.series) {
        for (const Point& point : series.points) {
            // Exact-floor points still count for x, since they sit at their own b.
            if (placementOf(point) != Placement::omitted) extent.include(point.x);
        }
    }
    for (const Annotation& annotation : figure.annotations) extent.include(annotation.x);
    return extent.decades(false);
}

LogRange yRangeOf(const Figure& figure) {
    if (isValid(figure.y.range)) return *figure.y.range;
    Extent extent;
    for (const Series& series : figure.series) {
        for (const Point& point : series.points) {
            if (placementOf(point) == Placement::plane) extent.include(point.y);
        }
    }
    for (const GuideLine& guide : figure.guides) {
        // Only level guides have a fixed y; sloped ones do not set the range.
        if (guide.exponent == 0) extent.include(guide.coefficient);
    }
    if (figure.plateau) extent.include(figure.plateau->y);
    for (const Annotation& annotation : figure.annotations) extent.include(annotation.y);
    return extent.decades(true);
}

bool hasExactPoints(const Figure& figure) {
    return std::any_of(figure.series.begin(), figure.series.end(), [](const Series& series) {
        return std::any_of(series.points.begin(), series.points.end(),
                           [](Point point) { return placementOf(point) == Placement::exactFloor; });
    });
}

}  // namespace root_sweep::figure

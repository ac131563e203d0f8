/*
 * Checks how the figure sorts its points and picks its axes. It covers where each point is drawn,
 * the whole-decade ranges set by series, guides, plateau and annotations, when a given y range is
 * kept, and when the band for exact results appears.
 */
#include "root_sweep/figure/figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace root_sweep::figure {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Figure, PointsGoOnThePlaneOnTheExactFloorOrNowhere) {
    const struct {
        Point point;
        Placement placement;
    } cases[] = {
        {{40, 3.0677194e-05}, Placement::plane},
        {{40, -3.0677194e-05}, Placement::plane},  // a signed error: its magnitude is drawn
        {{40, 1}, Placement::plane},               // the small root computed as 0
        {{40, infinity}, Placement::plane},        // clamped to the top
        {{40, 0}, Placement::exactFloor},
        {{40, -0.0}, Placement::exactFloor},
        {{40, nan}, Placement::omitted},
        {{0, 1e-8}, Placement::omitted},
        {{-3, 1e-8}, Placement::omitted},
        {{infinity, 1e-8}, Placement::omitted},
        {{nan, 1e-8}, Placement::omitted},
    };
    // A NaN error, or an x that is not positive and finite, leaves a point out. An error of zero
    // of either sign goes to the exact floor; any other error is drawn.
    for (const auto& c : cases) {
        EXPECT_EQ(placementOf(c.point), c.placement) << c.point.x << ", " << c.point.y;
    }
}

// Builds a figure of one series holding just the given points, so each range test sees only those.
Figure withPoints(std::vector<Point> points) {
    Figure figure;
    figure.series.push_back(
        {"s", "relerr_s", {}, LineStyle::solid, MarkerShape::circle, '*', points});
    return figure;
}

void expectRange(LogRange range, double low, double high, const char* name) {
    EXPECT_EQ(range.low, low) << name;
    EXPECT_EQ(range.high, high) << name;
}

TEST(Figure, RangesAreWholeDecadesAroundTheData) {
    const struct {
        const char* name;
        std::vector<Point> points;
        double xLow, xHigh, yLow, yHigh;
    } cases[] = {
        {"a sweep", {{3, 6e-8}, {40, 3.07e-5}, {1e10, 1}}, 1, 1e10, 1e-8, 10},
        {"a top at a whole decade gets headroom", {{10, 1e-16}, {100, 1e-8}}, 10, 100, 1e-16, 1e-7},
        {"exact and left-out points do not set y",
         {{3, 0}, {5, 2e-3}, {7, nan}, {0, 1e-30}},
         1,
         10,
         1e-3,
         1e-2},
        {"one point", {{40, 3e-5}}, 10, 100, 1e-5, 1e-4},
        {"no points", {}, 1, 10, 1, 10},
    };
    // Ranges round out to whole decades, and a top already on a decade moves up one. In the sweep,
    // the largest error 1 gives a high of 10, while 6e-8 floors to 1e-8 and b = 3 to 1.
    for (const auto& c : cases) {
        const Figure figure = withPoints(c.points);
        expectRange(xRangeOf(figure), c.xLow, c.xHigh, c.name);
        expectRange(yRangeOf(figure), c.yLow, c.yHigh, c.name);
    }
}

TEST(Figure, LevelsOfGuidesPlateauAndAnnotationsSetTheYRange) {
    Figure figure = withPoints({{3, 1e-7}, {1e4, 1e-3}});
    figure.guides.push_back({"u", std::ldexp(1.0, -53), 0});  // 1.1e-16, horizontal
    figure.guides.push_back({"growth", 1e-30, 2});            // sloped: ignored
    figure.plateau = Plateau{"computed as 0", 1};
    figure.annotations.push_back({40, 5e-2, "b = 40"});
    // The horizontal guide floors the low end to 1e-16. The plateau at 1, a whole decade, lifts
    // the top to 10. The sloped guide's 1e-30 would otherwise set the low end.
    expectRange(yRangeOf(figure), 1e-16, 10, "guides and plateau");
}

TEST(Figure, AGivenRangeIsKeptWhenValid) {
    const struct {
        const char* name;
        std::optional<LogRange> given;
        double low, high;
    } cases[] = {
        {"valid", LogRange{1e-18, 10}, 1e-18, 10},
        {"reversed", LogRange{10, 1e-18}, 1e-8, 1e-2},
        {"zero low", LogRange{0, 10}, 1e-8, 1e-2},
        {"infinite high", LogRange{1, infinity}, 1e-8, 1e-2},
        {"absent", std::nullopt, 1e-8, 1e-2},
    };
    for (const auto& c : cases) {
        Figure figure = withPoints({{3, 6e-8}, {1e3, 2e-3}});
        figure.y.range = c.given;
        // Each rejected range falls back to the data's decades: 6e-8 to 2e-3 gives 1e-8 to 1e-2.
        expectRange(yRangeOf(figure), c.low, c.high, c.name);
    }
}

TEST(Figure, TheExactBandIsThereOnlyForExactResults) {
    EXPECT_FALSE(hasExactPoints(withPoints({{3, 6e-8}, {4, nan}})));
    EXPECT_TRUE(hasExactPoints(withPoints({{3, 6e-8}, {4, 0}})));
    EXPECT_FALSE(hasExactPoints(withPoints({{-1, 0}})));  // left out, not exact
}

}  // namespace
}  // namespace root_sweep::figure

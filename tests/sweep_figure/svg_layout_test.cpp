/*
 * Checks the geometry that layOutSvg computes for a figure, and the box placeLabel picks on top of
 * it. Each test builds a layout from a changed sample figure and compares lanes, boxes and legend
 * counts in page coordinates, where y grows downward.
 */
#include "root_sweep/figure/svg_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sweep_figure/sample_figures.h"

namespace root_sweep::figure {
namespace {

using testing::sampleFigure;
using testing::sampleSeries;

TEST(SvgLayout, ExactResultsOfEachSeriesHaveALaneOfTheirOwnInTheBand) {
    Figure figure = sampleFigure();
    figure.series.push_back(sampleSeries("relerr_f64_textbook", {204, 121, 167}, '+', {{3, 0}}));
    const SvgLayout layout = layOutSvg(figure);
    ASSERT_TRUE(layout.exactBand);
    double previous = layout.exactBand->top;
    // Lanes are walked in series order, starting from the band's top. Each lane must begin at or
    // below where the previous one ended, and the last must end inside the band.
    for (std::size_t index = 0; index < figure.series.size(); ++index) {
        const double lane = *layout.pageY(index, {3, 0});
        EXPECT_GE(lane - layout.laneHeight / 2, previous) << index;
        previous = lane + layout.laneHeight / 2;
    }
    EXPECT_LE(previous, layout.exactBand->bottom());
    EXPECT_GT(layout.exactBand->top, layout.plot.bottom());
    // An exact result at b = -1 gets no page position.
    EXPECT_FALSE(layout.pageY(0, {-1, 0}));
}

TEST(SvgLayout, NoBandWithoutExactResults) {
    Figure figure = sampleFigure();
    figure.series.pop_back();  // the one with exact results
    const SvgLayout layout = layOutSvg(figure);
    EXPECT_FALSE(layout.exactBand);
    // Without exact results no band is laid out, and the axis sits directly on the plot's bottom
    // edge.
    EXPECT_EQ(layout.axisBottom, layout.plot.bottom());
}

// A cloud of points filling a region of the plane, as a series.
Series cloud(double bLow, double bHigh, double errorLow, double errorHigh) {
    // This makes a 41 by 41 grid, both ends included, spaced evenly in the logarithm: from 1 to
    // 1e10, b steps by a quarter of a decade.
    std::vector<Point> points;
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            points.push_back({bLow * std::pow(bHigh / bLow, i / 40.0),
                              errorLow * std::pow(errorHigh / errorLow, j / 40.0)});
        }
    }
    return sampleSeries("relerr_cloud", {0, 0, 0}, '#', points);
}

TEST(SvgLayout, ALabelGoesWhereItCoversNoCurve) {
    const struct {
        const char* name;
        Series occupied;
        bool above;
    } cases[] = {
        {"curves above the point", cloud(1, 1e10, 1e-3, 10), false},
        {"curves below the point", cloud(1, 1e10, 1e-18, 1e-7), true},
    };
    for (const auto& c : cases) {
        Figure figure = sampleFigure();
        figure.series = {c.occupied};
        // Guides and the plateau are removed, so the cloud is the only thing the label must avoid.
        figure.guides.clear();
        figure.plateau.reset();
        const SvgLayout layout = layOutSvg(figure);
        const double x = layout.pageX(1e5), y = layout.yScale.position(1e-5);
        const LabelPlacement placement = placeLabel(figure, layout, x, y, 150, 40);
        const Box& box = placement.box;
        // Page y grows downward, so a box whose bottom is above the point's y lies wholly above
        // it.
        EXPECT_EQ(box.bottom() < y, c.above) << c.name;
        EXPECT_GE(box.left, layout.plot.left) << c.name;
        EXPECT_LE(box.right(), layout.plot.right()) << c.name;
        // No cloud point may fall strictly inside the box; points on its edges are allowed.
        for (const Point& point : c.occupied.points) {
            const double px = layout.pageX(point.x), py = *layout.pageY(0, point);
            EXPECT_FALSE(px > box.left && px < box.right() && py > box.top && py < box.bottom())
                << c.name << ": covers " << point.x << ", " << point.y;
        }
    }
}

TEST(SvgLayout, TheLegendTakesTwoColumnsWhenTheyFit) {
    const struct {
        const char* name;
        std::size_t labelLength;
        int columns, rows;
    } cases[] = {
        {"short labels", 20, 2, 3},  // two series, two guides, the plateau
        {"labels too long for two columns", 80, 1, 5},
    };
    for (const auto& c : cases) {
        Figure figure = sampleFigure();
        for (Series& series : figure.series) series.label = std::string(c.labelLength, 'x');
        const SvgLayout layout = layOutSvg(figure);
        // There are five legend entries: two columns give three rows and one column gives five,
        // and the page must be tall enough for every row.
        EXPECT_EQ(layout.legendColumns, c.columns) << c.name;
        EXPECT_EQ(layout.legendRows, c.rows) << c.name;
        EXPECT_GE(layout.height, layout.legendTop + layout.legendRowHeight * c.rows) << c.name;
    }
}

}  // namespace
}  // namespace root_sweep::figure

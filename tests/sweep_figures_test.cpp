// The figures of the sweeps: b = 40 labelled with what roots' report prints there, the
// equation swept in the titles, --every-float's curves at real points of the sweep, and
// --near-double's predicted growth held against the errors computed.
#include "root_sweep/sweep_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "root_comparison/root_comparison.h"
#include "root_sweep/sweep_tables.h"
#include "tests/support/expected_report.h"

namespace root_sweep {
namespace {

// The first relative error of the report's last line of numbers, x1a's: the text a
// student reads in roots' report.
std::string reportsRelativeErrorOfX1a() {
    const std::string& report = zolvex::testing::expectedReport();
    const std::size_t heading = report.find("Erori relative");
    std::istringstream numbers(report.substr(report.find('\n', heading) + 1));
    std::string first;
    numbers >> first;
    return first;
}

TEST(SweepFigure, ReportPointIsLabelledAsTheReportPrintsIt) {
    const std::string printed = reportsRelativeErrorOfX1a();
    ASSERT_EQ(printed.size(), 13u) << printed;
    const root_comparison::RootQuantities report = root_comparison::computeRootQuantities();
    EXPECT_EQ(reportedRelativeError(report.x1a, report.x1T), printed);

    const SweepResults results = computeSweep(SweepSettings{}, 1);
    const figure::Figure figure = sweepFigure(results);
    ASSERT_EQ(figure.annotations.size(), 1u);
    const figure::Annotation& mark = figure.annotations[0];
    EXPECT_EQ(mark.label, "roots at b = 40:\n" + printed);
    EXPECT_EQ(mark.x, 40);
    // The ring sits on the binary32 textbook curve, whose error against the exact root
    // differs from the report's (against the root rounded to binary32, in binary32)
    // by far less than a line's width.
    const SweepPoint& point = results.points[*results.reportPoint];
    EXPECT_EQ(mark.y, point.errors.relativeError[std::size_t(Series::f32Textbook)]);
    EXPECT_NEAR(std::fabs(mark.y) / std::stod(printed), 1, 1e-3);
}

// The label speaks of roots' report: only its equation, x^2 + 40x + 1 = 0, gets it,
// in the figure and in the table's last line.
TEST(SweepFigure, OnlyTheReportsEquationIsLabelled) {
    const struct {
        float a, c, from, to;
        std::size_t labels;
    } cases[] = {
        {1, 1, 3, 1e10f, 1},    {1, 1, 40, 41, 1},    {2, 1, 3, 1e10f, 0},
        {1, 0.5f, 3, 1e10f, 0}, {1, 1, 41, 1e10f, 0}, {1, 1, 3, 39, 0},
    };
    for (const auto& c : cases) {
        SweepSettings settings;
        settings.a = c.a, settings.c = c.c, settings.from = c.from, settings.to = c.to;
        settings.perDecade = 8;
        const SweepResults results = computeSweep(settings, 1);
        EXPECT_EQ(sweepFigure(results).annotations.size(), c.labels)
            << "a = " << c.a << ", c = " << c.c << ", b from " << c.from << " to " << c.to;
        EXPECT_EQ(sweepTable(results).find("At b = 40, the equation of roots' report") !=
                      std::string::npos,
                  c.labels == 1)
            << "a = " << c.a << ", c = " << c.c << ", b from " << c.from << " to " << c.to;
    }
}

TEST(SweepFigure, TitlesNameTheEquationSwept) {
    const struct {
        float a, c;
        const char* equation;
    } cases[] = {
        {1, 1, "x\u00B2 + bx + 1 = 0"},
        {2, -0.5f, "2x\u00B2 + bx \u2212 0.5 = 0"},
        {-1, 3, "\u2212x\u00B2 + bx + 3 = 0"},
        {-2.5f, -1, "\u22122.5x\u00B2 + bx \u2212 1 = 0"},
        {0.1f, 1e-5f, "0.1x\u00B2 + bx + 1e-05 = 0"},  // the binary32 values' shortest texts
    };
    for (const auto& c : cases) EXPECT_EQ(equationText(c.a, c.c), c.equation);

    SweepSettings settings;
    settings.a = 2, settings.c = -0.5f, settings.from = 3, settings.to = 30;
    EXPECT_EQ(sweepFigure(computeSweep(settings, 1)).title,
              "Cancellation in the small root of 2x\u00B2 + bx \u2212 0.5 = 0");
    NearDoubleSettings near;
    near.from = 1e-3;
    EXPECT_NE(nearDoubleFigure(computeNearDouble(near, 1)).title.find("x\u00B2 + bx + 2 = 0"),
              std::string::npos);
}

// Each bin's largest error is drawn where it occurs, a b whose own error it is; its
// median lies inside the bin and beneath it.
TEST(SweepFigure, EveryFloatCurvesLieOnRealPoints) {
    SweepSettings settings;
    settings.from = 39, settings.to = 41, settings.perDecade = 256;
    const EveryFloatResults results = computeEveryFloat(settings, 2);
    const figure::Figure figure = everyFloatFigure(results);
    ASSERT_EQ(figure.series.size(), 2 * seriesCount);
    for (std::size_t s = 0; s < seriesCount; ++s) {
        const figure::Series& largest = figure.series[2 * s];
        const figure::Series& median = figure.series[2 * s + 1];
        ASSERT_EQ(largest.points.size(), results.bins.size());
        for (std::size_t i = 0; i < results.bins.size(); ++i) {
            const BinSummary& bin = results.bins[i];
            const auto b = static_cast<float>(largest.points[i].x);
            EXPECT_GE(b, bin.low);
            EXPECT_LE(b, bin.high);
            const ReferenceRoot reference = referenceSmallRoot(settings.a, b, settings.c);
            const RootErrors errors = rootErrors(settings.a, b, settings.c, reference);
            EXPECT_EQ(std::fabs(errors.relativeError[s]), largest.points[i].y)
                << largest.column << " at b = " << b;
            EXPECT_GT(median.points[i].x, bin.low);
            EXPECT_LT(median.points[i].x, bin.high);
            EXPECT_LE(median.points[i].y, largest.points[i].y) << median.column;
        }
    }
}

// The figure's guide lines of predicted growth, one a format, give the order of the
// textbook and rearranged errors (their largest within a factor of two of the line),
// and Kahan's discriminant stays far beneath them, over deltas well above u.
TEST(SweepFigure, NearDoublePredictedGrowthIsTheErrorsOrder) {
    NearDoubleSettings settings;
    settings.from = 1e-12, settings.to = 1e-2, settings.perDecade = 16;
    const figure::Figure figure = nearDoubleFigure(computeNearDouble(settings, 2));
    ASSERT_EQ(figure.series.size(), 2 * nearDoubleSeriesCount);
    ASSERT_EQ(figure.guides.size(), 4u);
    for (std::size_t index = 0; index < figure.series.size(); ++index) {
        const figure::Series& series = figure.series[index];
        // The binary32 series come first, as the binary32 line (2) before binary64's (3).
        const figure::GuideLine& growth = figure.guides[index < nearDoubleSeriesCount ? 2 : 3];
        ASSERT_EQ(growth.exponent, -0.5);
        double largestRatio = 0;
        for (const figure::Point& point : series.points) {
            const double predicted = growth.coefficient * std::pow(point.x, growth.exponent);
            largestRatio = std::max(largestRatio, std::fabs(point.y) / predicted);
        }
        const bool kahan = index % nearDoubleSeriesCount == std::size_t(NearDoubleSeries::kahan);
        if (kahan) {
            EXPECT_LT(largestRatio, 0.3) << series.label;
        } else {
            EXPECT_GT(largestRatio, 0.5) << series.label;
            EXPECT_LT(largestRatio, 2) << series.label;
        }
    }
}

}  // namespace
}  // namespace root_sweep

/*
 * Tests how textPlot draws a figure in a terminal and how asciiText turns its text into ASCII.
 * Plots are split into lines and read by row and cell. frameOf fixes a frame of nine decade rows
 * in 80 columns, so the tests can predict where each glyph lands.
 */
#include "root_sweep/figure/text_plot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/sweep_figure/sample_figures.h"

namespace root_sweep::figure {
namespace {

using testing::sampleFigure;
using testing::sampleSeries;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline, and a final newline leaves no empty last line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(TextPlot, NoLineIsWiderThanTheTerminal) {
    Figure longLabels = sampleFigure();
    longLabels.title = std::string(300, 'T');
    longLabels.x.title = std::string(250, 'x');
    longLabels.series[0].label =
        "a label of many words " + std::string(200, 'w') + " and more words";
    longLabels.exactLabel = "exact results, error 0";
    Figure empty;
    const struct {
        const char* name;
        const Figure* figure;
    } figures[] = {{"sample", nullptr}, {"long labels", &longLabels}, {"empty", &empty}};
    const Figure sample = sampleFigure();
    for (const auto& f : figures) {
        const Figure& figure = f.figure ? *f.figure : sample;
        for (const int columns : {20, 40, 41, 79, 80, 100, 132, 200, 300}) {
            const std::string plot = textPlot(figure, columns, 12);
            ASSERT_EQ(plot.back(), '\n');
            // Widths under minimumPlotColumns are raised to it, so the limit is the larger of the
            // two, even for labels hundreds of characters long.
            const auto width = static_cast<std::size_t>(std::max(columns, minimumPlotColumns));
            for (const std::string& line : linesOf(plot)) {
                EXPECT_LE(line.size(), width) << f.name << " at " << columns << ": " << line;
            }
        }
    }
}

// Nine rows from 1 down to 1e-8, one a decade, b from 1 to 1e10, in 80 columns: the
// labels ("1e-8", "zero") take 4, then " |"; the plane is 74 cells wide.
Figure frameOf(std::vector<Series> series) {
    Figure figure;
    figure.x.range = LogRange{1, 1e10};
    figure.y.range = LogRange{1e-8, 1};
    figure.exactLabel = "zero";
    figure.series = std::move(series);
    return figure;
}

char glyphAt(const std::string& plot, std::size_t row, std::size_t cell) {
    const std::vector<std::string> lines = linesOf(plot);
    // Cell 0 sits at index 6, past the four label characters and " |". Anything beyond the text
    // reads as a blank.
    if (row >= lines.size() || 6 + cell >= lines[row].size()) return ' ';
    return lines[row][6 + cell];
}

// The 74 cells span ten decades, so b = 1e5, halfway from 0 to 73, lands on cell 37, and 1e10
// lands on 73. Each decade of error is one row down from 1 at row 0, and an error of 0 goes on row
// 9.
TEST(TextPlot, PointsLandOnTheirRowAndColumn) {
    const struct {
        Point point;
        std::size_t row, cell;
    } cases[] = {
        {{1, 1}, 0, 0},        {{1e10, 1e-8}, 8, 73},
        {{1e10, 1e-4}, 4, 73}, {{1e10, 1e-30}, 8, 73},  // clamped to the bottom row
        {{1e12, 10}, 0, 73},                            // and to the top right corner
        {{1, 1e-4}, 4, 0},     {{1, -1e-4}, 4, 0},      // the magnitude
        {{1e5, 1e-2}, 2, 37},  {{1e10, 0}, 9, 73},      // the row of exact results, under the plane
    };
    for (const auto& c : cases) {
        const std::string plot =
            textPlot(frameOf({sampleSeries("relerr_s", {}, '*', {c.point})}), 80, 9);
        EXPECT_EQ(glyphAt(plot, c.row, c.cell), '*') << c.point.x << ", " << c.point.y << ":\n"
                                                     << plot;
    }
}

TEST(TextPlot, LaterSeriesAreDrawnOverEarlierOnes) {
    const std::string plot =
        textPlot(frameOf({sampleSeries("relerr_a", {}, 'a', {{1e5, 1e-2}, {1, 0}}),
                          sampleSeries("relerr_b", {}, 'b', {{1e5, 1e-2}, {1, 0}})}),
                 80, 9);
    // Both series mark the same cells, and b, drawn second, is what shows.
    EXPECT_EQ(glyphAt(plot, 2, 37), 'b') << plot;
    EXPECT_EQ(glyphAt(plot, 9, 0), 'b') << plot;
}

TEST(TextPlot, AxesAreLabelledByDecades) {
    Figure figure;
    figure.x = {"b", LogRange{1, 1e10}};
    figure.y = {"", LogRange{1e-8, 1}};
    figure.exactLabel = "zero";
    figure.series = {sampleSeries("relerr_s", {}, '*', {{1, 0}})};
    const std::vector<std::string> lines = linesOf(textPlot(figure, 80, 9));
    // The row of exact results is marked ':' rather than '|', and a '+' tick stands at each
    // decade. Powers of ten from 100 upward are written as 1e2 and onward.
    const std::vector<std::string> expectedStarts = {
        "   1 +",
        "     |",
        "1e-2 +",
        "     |",
        "1e-4 +",
        "     |",
        "1e-6 +",
        "     |",
        "1e-8 +",
        "zero :*",
        "     ++------+-------+------+------+-------+------+------+------+-------+------+",
        "      1     10      1e2    1e3    1e4     1e5    1e6    1e7    1e8     1e9  1e10",
        "                                           b",
    };
    ASSERT_GE(lines.size(), expectedStarts.size());
    for (std::size_t i = 0; i < expectedStarts.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, expectedStarts[i].size()), expectedStarts[i]) << i;
    }
}

TEST(TextPlot, TheLegendNamesEachGlyph) {
    Figure figure = sampleFigure();
    // This guide repeats the '-' glyph of the unit roundoff line, with an empty label, and the
    // legend still lists '-' once.
    figure.guides.push_back({"", 1e-16, 0, {}, LineStyle::solid, '-'});  // listed once already
    const std::string plot = textPlot(figure, 80, 19);
    // The legend starts at the first series' glyph and runs to the end of the plot, so nothing
    // follows it.
    const std::string legend = plot.substr(plot.find("\n  * "));
    EXPECT_EQ(legend,
              "\n  * label of relerr_f32_textbook\n"
              "  o label of relerr_f32_rearranged\n"
              "  - unit roundoff\n"
              "  / predicted growth\n"
              "  = computed as 0\n"
              "  @ b = 40 3.0677194E-05\n");
}

TEST(TextPlot, IsPlainAsciiAndTheSameEveryTime) {
    Figure figure = sampleFigure();
    figure.series[1].glyph = '\xB2';  // half of a UTF-8 character: drawn as '?'
    const std::string plot = textPlot(figure, 80, 20);
    for (const char c : plot) {
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F))
            << static_cast<int>(static_cast<unsigned char>(c));
    }
    EXPECT_NE(plot.find("Cancellation in the small root of x^2 + bx + 1 = 0\n"), std::string::npos);
    EXPECT_NE(plot.find("  ? label of relerr_f32_rearranged\n"), std::string::npos);
    EXPECT_EQ(textPlot(figure, 80, 20), plot);
}

TEST(TextPlot, AsciiSpellsOutMathematicalSigns) {
    const struct {
        const char* text;
        const char* ascii;
    } cases[] = {
        {"(\u2212b + \u221AD) / 2a", "(-b + sqrtD) / 2a"},
        {"u = 2\u207B\u00B2\u2074", "u = 2^-24"},
        {"u\u00B7b\u00B2/(2ac)", "u*b^2/(2ac)"},
        {"c / (a\u00B7x\u2082)", "c / (a*x2)"},
        {"\u03B4 \u2248 1e\u22125", "delta ~ 1e-5"},
        {"two\nlines\tand a tab", "two lines and a tab"},
        {"\x1B[31m\xFF\u4E2D", "?[31m??"},
    };
    // Each sign becomes ASCII letters or symbols: raised groups get '^' and subscripts become
    // plain digits. Newline and tab become a space. Every other character becomes one '?', whether
    // it is an escape byte, an invalid byte or a three-byte character.
    for (const auto& c : cases) EXPECT_EQ(asciiText(c.text), c.ascii) << c.text;
}

}  // namespace
}  // namespace root_sweep::figure

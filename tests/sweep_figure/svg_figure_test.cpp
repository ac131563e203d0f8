/*
 * Renders sample figures to SVG and checks the output as text, by string search rather than by
 * parsing XML. The helpers attributeOf and pathOfSeries cut attribute values out of the raw
 * document. The tests cover repeatability under another locale, the plot area's ranges, the series
 * markers, curve paths, escaping, and a document that refers to nothing outside itself. In the
 * sample frame the plot spans 110 to 905 across and 70 to 530 down, so a decade of b is 79.5 wide
 * and a decade of error is 460 / 19 high.
 */
#include "root_sweep/figure/svg_figure.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>

#include "tests/sweep_figure/sample_figures.h"

namespace root_sweep::figure {
namespace {

using testing::sampleFigure;
using testing::sampleSeries;

// The value of the attribute in the first element that has the marker in its start tag.
std::string attributeOf(const std::string& svg, const std::string& marker,
                        const std::string& name) {
    // The tag is found by going back from the marker to the nearest '<', so the marker may sit
    // anywhere in the start tag.
    const std::size_t tag = svg.rfind('<', svg.find(marker));
    const std::size_t end = svg.find('>', tag);
    const std::size_t start = svg.find(' ' + name + "=\"", tag);
    // An attribute found past the tag's '>' belongs to a later element, so it counts as absent.
    if (tag == std::string::npos || start == std::string::npos || start > end) return "(none)";
    // This skips the space, the name, '=' and the quote: for "x" the value starts four characters
    // after the space.
    const std::size_t value = start + name.size() + 3;
    return svg.substr(value, svg.find('"', value) - value);
}

std::string pathOfSeries(const std::string& svg, const std::string& column) {
    const std::size_t group = svg.find("<g id=\"series-" + column + '"');
    const std::size_t path = svg.find("<path", group);
    // A path past the first "</g>" after the group belongs to a later group, not to this series.
    if (group == std::string::npos || path > svg.find("</g>", group)) return "(none)";
    return attributeOf(svg.substr(path), "<path", "d");
}

struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(SvgFigure, TheSameFigureGivesTheSameBytes) {
    const std::string first = svg(sampleFigure());
    EXPECT_EQ(svg(sampleFigure()), first);
    // The replaced locale is restored before comparing, so the tests that follow run under it
    // again.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    const std::string underComma = svg(sampleFigure());
    std::locale::global(previous);
    EXPECT_EQ(underComma, first);
}

TEST(SvgFigure, ThePlotAreaCarriesItsRanges) {
    const std::string document = svg(sampleFigure());
    const struct {
        const char* name;
        const char* value;
    } attributes[] = {
        {"x", "110"},
        {"y", "70"},
        {"width", "795"},
        {"height", "460"},
        {"data-x-scale", "log"},
        {"data-x-min", "1"},
        {"data-x-max", "1e+10"},
        {"data-y-scale", "log"},
        {"data-y-min", "1e-18"},
        {"data-y-max", "10"},
    };
    // Values are compared as text, so "1e+10" fixes the form a range is written in, not only its
    // value.
    for (const auto& a : attributes) {
        EXPECT_EQ(attributeOf(document, "id=\"plot-area\"", a.name), a.value) << a.name;
    }
}

TEST(SvgFigure, EachSeriesIsMarkedWithItsColumnColourAndLane) {
    const std::string document = svg(sampleFigure());
    const struct {
        const char* column;
        const char* color;
        const char* laneCentre;  // the band starts 10 under the plane; lanes are 11 high
    } series[] = {
        {"relerr_f32_textbook", "#d55e00", "548.5"},
        {"relerr_f32_rearranged", "#0072b2", "559.5"},
    };
    for (const auto& s : series) {
        const std::string marker = std::string("id=\"series-") + s.column + '"';
        EXPECT_EQ(attributeOf(document, marker, "data-column"), s.column);
        EXPECT_EQ(attributeOf(document, marker, "data-color"), s.color);
        EXPECT_EQ(attributeOf(document, marker, "data-exact-y"), s.laneCentre);
    }
}

// In the sample frame, b = 1e5 is five decades of 79.5 past 110, giving 507.5. An error of 1e-8 is
// nine decades of 460 / 19 below 70, giving 287.89. Out-of-range values sit on the frame. An error
// of 0 or NaN ends a subpath, so the next one starts with M. A negative error is drawn by its
// magnitude.
TEST(SvgFigure, CurvesBreakAtExactAndLeftOutPointsAndClampToTheFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<Point> points;
        const char* path;
    } cases[] = {
        {"decades", {{1, 1e-18}, {1e5, 1e-8}, {1e10, 10}}, "M110,530L507.5,287.89L905,70"},
        {"clamped", {{0.01, 1e-30}, {1e12, 1e3}}, "M110,530L905,70"},
        {"broken at an exact point",
         {{1, 1e-8}, {10, 1e-8}, {100, 0}, {1e3, 1e-8}, {1e4, 1e-8}},
         "M110,287.89L189.5,287.89M348.5,287.89L428,287.89"},
        {"broken at a left-out point",
         {{1, 1e-8}, {10, 1e-8}, {100, nan}, {1e3, 1e-8}, {1e4, 1e-8}},
         "M110,287.89L189.5,287.89M348.5,287.89L428,287.89"},
        {"signed errors", {{1, -1e-8}, {10, 1e-8}}, "M110,287.89L189.5,287.89"},
    };
    for (const auto& c : cases) {
        Figure figure = sampleFigure();
        figure.series = {sampleSeries("relerr_s", {0, 0, 255}, '*', c.points)};
        EXPECT_EQ(pathOfSeries(svg(figure), "relerr_s"), c.path) << c.name;
    }
}

// The exact point at b = 1 is a stroke at x = 110, inset 1.5 inside lane 543 to 554. The second
// series strokes its lane at 507.5 and 905 in one path. Its plane point at 1e10 lies between two
// exact ones, so it becomes a 5.4-wide square centred on 905, 287.89.
TEST(SvgFigure, ExactResultsAreStrokesInTheSeriesLaneAndLonePointsAreMarked) {
    Figure figure = sampleFigure();
    figure.series = {sampleSeries("relerr_a", {1, 2, 3}, 'a', {{1, 0}}),
                     sampleSeries("relerr_b", {4, 5, 6}, 'b', {{1e5, 0}, {1e10, 1e-8}, {1e10, 0}})};
    const std::string document = svg(figure);
    // Searches that start from the second series' group match only what is drawn after it.
    const std::size_t second = document.find("id=\"series-relerr_b\"");
    // Lanes: 543 to 554 for the first series, 554 to 565 for the second.
    EXPECT_NE(document.find("d=\"M110,544.5V552.5\" stroke=\"#010203\""), std::string::npos);
    EXPECT_NE(document.find("d=\"M507.5,555.5V563.5M905,555.5V563.5\" stroke=\"#040506\"", second),
              std::string::npos);
    // The lone point on the plane, with no neighbour to join, is a square of the series.
    EXPECT_NE(
        document.find("<polygon points=\"902.3,285.19 907.7,285.19 907.7,290.59 902.3,290.59\" "
                      "fill=\"#040506\"/>",
                      second),
        std::string::npos);
}

// The column also feeds the group's id, where the quote, '<' and '>' each become '-'.
TEST(SvgFigure, TextIsEscaped) {
    Figure figure = sampleFigure();
    figure.title = "a<b & \"c\"";
    figure.series[0].label = "</text><script>alert(1)</script>";
    figure.series[0].column = "relerr\"<x>";
    figure.annotations[0].label = "x & y";
    const std::string document = svg(figure);
    EXPECT_NE(document.find(">a&lt;b &amp; &quot;c&quot;</text>"), std::string::npos);
    EXPECT_NE(document.find("&lt;/text&gt;&lt;script&gt;alert(1)&lt;/script&gt;"),
              std::string::npos);
    EXPECT_NE(document.find("id=\"series-relerr--x-\" data-column=\"relerr&quot;&lt;x&gt;\""),
              std::string::npos);
    EXPECT_NE(document.find(">x &amp; y</text>"), std::string::npos);
    EXPECT_EQ(document.find("<script"), std::string::npos);
}

TEST(SvgFigure, TheDocumentNeedsNothingOutsideIt) {
    const std::string document = svg(sampleFigure());
    // rfind from position 0 can only match at the start, so the document must begin with the
    // declaration and the root element.
    EXPECT_EQ(
        document.rfind(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "version=\"1.1\" width=\"170mm\"",
            0),
        0u);
    EXPECT_EQ(document.substr(document.size() - 7), "</svg>\n");
    for (const char* outside :
         {"href", "<image", "<script", "@import", "@font-face", "<style", "<foreignObject"}) {
        EXPECT_EQ(document.find(outside), std::string::npos) << outside;
    }
    // The one address is the SVG namespace; every url() names an element of the document.
    EXPECT_EQ(document.find("http", document.find("http") + 1), std::string::npos);
    for (std::size_t at = document.find("url("); at != std::string::npos;
         at = document.find("url(", at + 1)) {
        // A '#' after "url(" refers to an id inside the document.
        EXPECT_EQ(document[at + 4], '#');
    }
    EXPECT_NE(document.find("font-family=\"sans-serif\""), std::string::npos);
}

TEST(SvgFigure, TheSecondScaleReadsDigitsOrBits) {
    const struct {
        SecondScale scale;
        const char* title;
        const char* firstLabel;  // from the bottom: 10^-18, or 2^-56
    } cases[] = {
        {SecondScale::correctDigits, ">correct decimal digits</text>", ">18</text>"},
        {SecondScale::correctBits, ">correct bits</text>", ">56</text>"},
    };
    for (const auto& c : cases) {
        Figure figure = sampleFigure();
        figure.secondScale = c.scale;
        const std::string document = svg(figure);
        // The title and label are searched for from the scale's group, so matching text before it
        // does not count.
        const std::size_t scale = document.find("<g id=\"second-scale\"");
        ASSERT_NE(scale, std::string::npos);
        EXPECT_NE(document.find(c.title, scale), std::string::npos);
        EXPECT_NE(document.find(c.firstLabel, scale), std::string::npos);
    }
    Figure figure = sampleFigure();
    figure.secondScale = SecondScale::none;
    EXPECT_EQ(svg(figure).find("second-scale"), std::string::npos);
}

TEST(SvgFigure, DecadeLabelsArePowersOfTen) {
    // Y labels are right-aligned and x labels centred. Each exponent is a tspan shifted up by 8 at
    // size 13, and 1e10 reads as 10 with the exponent 10.
    const std::string document = svg(sampleFigure());
    // 10^-8 on the y axis: "10" with the exponent raised, a true minus sign.
    EXPECT_NE(document.find(
                  "text-anchor=\"end\">10<tspan dy=\"-8\" font-size=\"13\">\u22128</tspan></text>"),
              std::string::npos);
    EXPECT_NE(document.find(
                  "text-anchor=\"middle\">10<tspan dy=\"-8\" font-size=\"13\">10</tspan></text>"),
              std::string::npos);
}

}  // namespace
}  // namespace root_sweep::figure

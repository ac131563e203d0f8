/*
 * Turns the results of the three sweeps into figure::Figure values. Each builder sets the titles
 * and then adds curves, each naming the TSV column it draws. It then adds guide lines and the 100%
 * plateau, and the sampled figure also labels b = 40 with the error as the report prints it. A
 * curve's label, colour, line, marker and text-plot glyph come from sweepLooks in Series order, so
 * one index s picks both the look and the data. The near-double figure instead gives each format
 * its own colours and glyphs, and gives each formula its own line style and marker.
 */
#include "root_sweep/sweep_figures.h"

#include <array>
#include <charconv>
#include <cmath>

#include "report_output/free_form_field.h"

namespace root_sweep {
namespace {

using figure::Color;
using figure::Figure;
using figure::GuideLine;
using figure::LineStyle;
using figure::MarkerShape;
using figure::Plateau;
using figure::Point;

// Colours of Okabe and Ito's palette, told apart with any colour vision; the line
// styles tell them apart in greyscale too.
constexpr Color vermillion{213, 94, 0};
constexpr Color blue{0, 114, 178};
constexpr Color reddishPurple{204, 121, 167};
constexpr Color bluishGreen{0, 158, 115};
constexpr Color orange{230, 159, 0};
constexpr Color skyBlue{86, 180, 233};
// One grey for every guide line, apart from all the series colours.
constexpr Color guideGrey{102, 102, 102};

// How each of the sweep's four series is drawn, in the order of Series.
struct SeriesLook {
    const char* label;
    Color color;
    LineStyle line;
    MarkerShape marker;
    // The character that marks this curve in the text plot.
    char glyph;
};
// Indexed by Series, so its order must match the enum and seriesNames.
constexpr std::array<SeriesLook, seriesCount> sweepLooks = {{
    {"binary32 (single), textbook (\u2212b + \u221AD) / 2a", vermillion, LineStyle::solid,
     MarkerShape::circle, '*'},
    {"binary32 (single), rearranged c / (a\u00B7x\u2082)", blue, LineStyle::dashed,
     MarkerShape::square, 'o'},
    {"binary64 (double), textbook", reddishPurple, LineStyle::dashDot, MarkerShape::triangle, '+'},
    {"binary64 (double), rearranged", bluishGreen, LineStyle::dotted, MarkerShape::diamond, 'x'},
}};

// The series' colour mixed with the page's white: the lighter twin of a curve. 40% white
// keeps the four twins apart from each other and from the full colours.
Color lighter(Color color) {
    // Moves each channel 40% of the way to 255: 0 becomes 102, and 213 becomes 229.8, rounded to
    // 230.
    const auto mix = [](std::uint8_t channel) {
        return static_cast<std::uint8_t>(std::lround(channel + (255 - channel) * 0.4));
    };
    return {mix(color.red), mix(color.green), mix(color.blue)};
}

figure::Series seriesOf(const SeriesLook& look, std::string column) {
    // The callers append the points afterwards.
    return {look.label, std::move(column), look.color, look.line, look.marker, look.glyph, {}};
}

// 1 -> "1", 0.1f -> "0.1", 1e-5f -> "1e-05": the binary32 value's shortest text.
std::string coefficientText(float value) {
    // 32 characters hold any binary32 value's shortest text; the string ends at the pointer
    // to_chars returns, with no terminator needed.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The unit roundoff of each format as a level, and the textbook small root's predicted
// error u b^2 / (2ac) for each; one legend entry for each kind.
std::vector<GuideLine> roundoffAndGrowth(const SweepSettings& settings) {
    const double u32 = binary32UnitRoundoff, u64 = binary64UnitRoundoff;
    // Each kind has two lines, one per format; the second has an empty label, so the legend lists
    // each kind once. The number after the coefficient is the power of b: 0 makes a level, and 2
    // makes the coefficient scale b^2.
    return {
        {"unit roundoff u: 2\u207B\u00B2\u2074 and 2\u207B\u2075\u00B3", u32, 0, guideGrey,
         LineStyle::solid, '-'},
        {"", u64, 0, guideGrey, LineStyle::solid, '-'},
        {"predicted growth u\u00B7b\u00B2/(2ac)", predictedGrowth(settings, u32), 2, guideGrey,
         LineStyle::dashed, '/'},
        {"", predictedGrowth(settings, u64), 2, guideGrey, LineStyle::dashed, '/'},
    };
}

Plateau zeroPlateau() {
    // A root computed as 0 has relative error -1, so the plateau sits at magnitude 1.
    return {"small root computed as 0 (100% error)", 1};
}

std::string smallRootTitle(float a, float c) {
    return "Cancellation in the small root of " + equationText(a, c);
}

}  // namespace

std::string equationText(float a, float c) {
    // A coefficient of 1 is left out, and -1 becomes a bare minus sign; any other a is given as
    // its shortest text.
    std::string text = a == 1 ? "" : a == -1 ? "\u2212" : coefficientText(a);
    // Swaps the ASCII hyphen of a negative a for the typographic minus.
    if (text.starts_with('-')) text.replace(0, 1, "\u2212");
    text += "x\u00B2 + bx ";
    // A negative c is printed as a minus sign and |c|: c = -0.5 gives "− 0.5".
    text += c < 0 ? "\u2212 " + coefficientText(-c) : "+ " + coefficientText(c);
    return text + " = 0";
}

std::string reportedRelativeError(float x1a, double x1T) {
    // x1T is narrowed to binary32 first, and the error is then computed in binary32 arithmetic, as
    // the report does.
    const auto exact = static_cast<float>(x1T);
    const float error = (exact - x1a) / exact;
    using zolvex::report_output::singleFieldShape;
    // Exactly the field's width with no terminator, so the string below takes sizeof field
    // characters.
    char field[singleFieldShape.width];
    zolvex::report_output::formatGeneralField(error, singleFieldShape.width,
                                              singleFieldShape.digits,
                                              singleFieldShape.exponentDigits, field);
    const std::string text(field, sizeof field);
    // Drops the field's leading blanks, as the report's right-aligned field would show them.
    return text.substr(text.find_first_not_of(' '));
}

Figure sweepFigure(const SweepResults& results) {
    const SweepSettings& settings = results.settings;
    Figure figure;
    figure.title = smallRootTitle(settings.a, settings.c);
    figure.x.title = "b";
    figure.y.title = "relative error of the small root";
    for (std::size_t s = 0; s < seriesCount; ++s) {
        // The column is "relerr_" plus the series name, matching the TSV file.
        figure.series.push_back(seriesOf(sweepLooks[s], std::string("relerr_") + seriesNames[s]));
        for (const SweepPoint& point : results.points) {
            figure.series[s].points.push_back({point.b, point.errors.relativeError[s]});
        }
    }
    figure.guides = roundoffAndGrowth(settings);
    figure.plateau = zeroPlateau();
    if (results.reportPoint) {
        const SweepPoint& point = results.points[*results.reportPoint];
        const RootErrors& errors = point.errors;
        // The label compares the binary32 textbook root with the binary64 textbook root taken as
        // x1T, as the report does.
        const auto textbook = std::size_t(Series::f32Textbook);
        figure.annotations.push_back(
            {point.b, errors.relativeError[textbook],
             "roots at b = 40:\n" +
                 reportedRelativeError(float(errors.smallRoot[textbook]),
                                       errors.smallRoot[std::size_t(Series::f64Textbook)])});
    }
    return figure;
}

Figure everyFloatFigure(const EveryFloatResults& results) {
    const SweepSettings& settings = results.settings;
    Figure figure;
    figure.title = "Every binary32 b: cancellation in " + equationText(settings.a, settings.c);
    figure.x.title = "b";
    figure.y.title = "relative error in each bin";
    // These differ from sweepLooks' glyphs, so in the text plot a series' median never looks like
    // its largest error.
    constexpr std::array<char, seriesCount> medianGlyphs = {'#', 'c', ':', 'v'};
    for (std::size_t s = 0; s < seriesCount; ++s) {
        figure::Series largest =
            seriesOf(sweepLooks[s], std::string("max_relerr_") + seriesNames[s]);
        largest.label += ": largest";
        figure::Series median =
            seriesOf(sweepLooks[s], std::string("median_relerr_") + seriesNames[s]);
        median.label += ": median";
        median.color = lighter(median.color);
        median.glyph = medianGlyphs[s];
        for (const BinSummary& bin : results.bins) {
            const SeriesSummary& summary = bin.series[s];
            largest.points.push_back({summary.worstB, summary.largestRelativeError});
            // The median has no single b, so it sits at the bin's geometric middle, the midpoint
            // on a log axis: a bin from 10 to 1000 puts it at 100.
            median.points.push_back(
                {std::sqrt(double(bin.low) * bin.high), summary.medianRelativeError});
        }
        figure.series.push_back(std::move(largest));
        figure.series.push_back(std::move(median));
    }
    figure.guides = roundoffAndGrowth(settings);
    figure.plateau = zeroPlateau();
    return figure;
}

Figure nearDoubleFigure(const NearDoubleResults& results) {
    const NearDoubleSettings& settings = results.settings;
    Figure figure;
    figure.title = "Nearly equal roots of " + equationText(settings.a, settings.c) +
                   ", b = 2\u221A(ac)\u00B7(1 + \u03B4)";
    figure.x.title = "\u03B4";
    figure.y.title = "relative error of the small root";
    // Six curves share this figure, two formats times three formulas.
    struct FormatLook {
        const NearDoubleFormat* format;
        const char* name;
        std::array<Color, nearDoubleSeriesCount> colors;
        std::array<char, nearDoubleSeriesCount> glyphs;
    };
    const FormatLook formats[] = {
        {&results.binary32, "binary32", {vermillion, blue, bluishGreen}, {'*', 'o', 'k'}},
        {&results.binary64, "binary64", {reddishPurple, skyBlue, orange}, {'+', 'x', 'K'}},
    };
    constexpr std::array<const char*, nearDoubleSeriesCount> formulas = {"textbook", "rearranged",
                                                                         "Kahan's discriminant"};
    constexpr std::array<LineStyle, nearDoubleSeriesCount> lines = {
        LineStyle::solid, LineStyle::dashed, LineStyle::dotted};
    constexpr std::array<MarkerShape, nearDoubleSeriesCount> markers = {
        MarkerShape::circle, MarkerShape::square, MarkerShape::diamond};
    for (const FormatLook& look : formats) {
        for (std::size_t s = 0; s < nearDoubleSeriesCount; ++s) {
            figure::Series series{std::string(look.name) + ", " + formulas[s],
                                  std::string("relerr_") + nearDoubleSeriesNames[s],
                                  look.colors[s],
                                  lines[s],
                                  markers[s],
                                  look.glyphs[s],
                                  {}};
            for (const NearDoublePoint& point : look.format->points) {
                // Plotted against heldDelta.
                series.points.push_back({point.heldDelta, point.relativeError[s]});
            }
            figure.series.push_back(std::move(series));
        }
    }
    // The discriminant's rounding error, about u b^2, is u / (2 delta) of D; the root
    // takes half of that through the square root and keeps it over its distance from
    // -b/2a: u / sqrt(8 delta) of the root.
    const double u32 = binary32UnitRoundoff, u64 = binary64UnitRoundoff;
    // Here the growth lines have power -0.5, so the coefficient u/√8 is scaled by δ^-0.5. For
    // binary32 at δ = 1e-6 that gives about 2.1e-5.
    figure.guides = {
        {"unit roundoff u: 2\u207B\u00B2\u2074 and 2\u207B\u2075\u00B3", u32, 0, guideGrey,
         LineStyle::solid, '-'},
        {"", u64, 0, guideGrey, LineStyle::solid, '-'},
        {"predicted error u/\u221A(8\u00B7\u03B4)", u32 / std::sqrt(8.0), -0.5, guideGrey,
         LineStyle::dashed, '\\'},
        {"", u64 / std::sqrt(8.0), -0.5, guideGrey, LineStyle::dashed, '\\'},
    };
    return figure;
}

}  // namespace root_sweep

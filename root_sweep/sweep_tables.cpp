/*
 * Turns sweep results into the terminal's text tables. Each table prints a header, one row group
 * for every point or bin whose grid index is a multiple of perDecade, and a closing summary;
 * sweepTable and nearDoubleTable put a binary32 table above a binary64 one. Widths are fixed
 * constants, so a header cell and its row cells must share a width to stay aligned.
 */
#include "root_sweep/sweep_tables.h"

#include <cmath>

#include "root_sweep/number_text.h"

namespace root_sweep {
namespace {

// "abc", 6 -> "   abc": right-aligned in a column.
std::string right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
// As with right, text already at or past width comes back uncut, so an overlong cell pushes the
// rest of its row over rather than being truncated.
std::string left(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Enough significant digits to tell every value of the format apart.
int digitsOf(bool binary32) {
    return binary32 ? 9 : 17;
}

std::string equationLine(float a, float c) {
    return "a x^2 + b x + c = 0 with a = " + shortest(a) + ", c = " + shortest(c);
}

std::string rootLine(const std::string& b, const std::string& ratio, const char* formula,
                     double root, double error, const std::string& bits, bool binary32) {
    // The 15 and 23 root widths match the header row written in formatTable; change both together.
    const std::size_t rootWidth = binary32 ? 15 : 23;
    return right(b, 10) + "  " + right(ratio, 10) + "  " + left(formula, 10) + "  " +
           right(scientific(root, digitsOf(binary32)), rootWidth) + "  " +
           right(scientific(error, 3), 10) + "  " + right(bits, 5) + "\n";
}

std::string formatTable(const SweepResults& results, bool binary32) {
    const FormatFacts& facts = binary32 ? results.binary32 : results.binary64;
    // Series are indexed binary32 textbook 0, binary32 rearranged 1, binary64 textbook 2, binary64
    // rearranged 3.
    const std::size_t textbook = binary32 ? 0 : 2, rearranged = textbook + 1;
    std::string text = std::string(binary32 ? "binary32" : "binary64") +
                       " (unit roundoff u = " + scientific(facts.unitRoundoff, 3) +
                       "): the small root x1, and the large root x2 as the control\n";
    text += right("b", 10) + "  " + right("b^2/4ac", 10) + "  " + left("formula", 10) + "  " +
            right("computed", binary32 ? 15 : 23) + "  " + right("rel. error", 10) + "  " +
            right("bits", 5) + "\n";
    const std::int64_t n = results.settings.perDecade;
    for (std::size_t i = 0; i < results.points.size(); ++i) {
        // Rows only where the grid index firstIndex + i is a multiple of perDecade, b near 40
        // times a power of ten: with perDecade 10 and firstIndex -23, i = 3 gives -20 (b near
        // 0.4). A negative non-multiple such as -23 leaves remainder -3, still nonzero, so it is
        // skipped.
        if ((results.firstIndex + std::int64_t(i)) % n != 0) continue;
        const SweepPoint& p = results.points[i];
        const RootErrors& e = p.errors;
        // Three rows per kept point: both small-root formulas, then the large root as a control;
        // empty strings blank b and the ratio on the later two.
        text +=
            rootLine(scientific(p.b, 3), scientific(p.ratio, 3), "textbook", e.smallRoot[textbook],
                     e.relativeError[textbook], fixed(e.bitsOfError[textbook], 1), binary32);
        text += rootLine("", "", "rearranged", e.smallRoot[rearranged], e.relativeError[rearranged],
                         fixed(e.bitsOfError[rearranged], 1), binary32);
        text += rootLine("", "", "x2 control", binary32 ? e.f32LargeRoot : e.f64LargeRoot,
                         binary32 ? e.f32LargeRootError : e.f64LargeRootError, "", binary32);
    }
    text += "The textbook x1's error grows like u b^2 / (2ac)";
    // Present only when the results found a b from which the textbook x1 is 0; otherwise the
    // clause is left out.
    if (facts.zeroPlateauFrom) {
        text += "; x1 comes out as 0 (relative error -1) from b = " +
                scientific(*facts.zeroPlateauFrom, 3) + " on";
    }
    return text + ".\n\n";
}

}  // namespace

std::string sweepTable(const SweepResults& results) {
    const SweepSettings& s = results.settings;
    // The count covers every swept point, not only the one-a-decade rows shown.
    std::string text = equationLine(s.a, s.c) + ": " + std::to_string(results.points.size()) +
                       " values of b from " + scientific(s.from, 3) + " to " + scientific(s.to, 3) +
                       ", " + std::to_string(s.perDecade) +
                       " a decade; one row a decade below.\n\n";
    text += formatTable(results, true);
    text += formatTable(results, false);
    if (results.reportPoint) {
        // reportPoint indexes points; series entries 0 and 1 are the binary32 textbook and
        // rearranged roots, printed with 9 digits as x1a and x1aMod.
        const SweepPoint& p = results.points[*results.reportPoint];
        text += "At b = 40, the equation of roots' report: x1a = " +
                scientific(p.errors.smallRoot[0], 9) + " (" + fixed(p.errors.bitsOfError[0], 1) +
                " bits of error), x1aMod = " + scientific(p.errors.smallRoot[1], 9) + " (" +
                fixed(p.errors.bitsOfError[1], 1) + " bits).\n";
    }
    return text;
}

std::string everyFloatTable(const EveryFloatResults& results) {
    const SweepSettings& s = results.settings;
    std::uint64_t values = 0;
    for (const BinSummary& bin : results.bins) values += bin.count;
    std::string text = equationLine(s.a, s.c) + ": every binary32 b from " + scientific(s.from, 3) +
                       " to " + scientific(s.to, 3) + ", " + std::to_string(values) +
                       " values in " + std::to_string(results.bins.size()) + " bins (" +
                       std::to_string(s.perDecade) + " a decade).\n";
    text += "Bits of error in the small root, largest / median of the bin; one bin a decade.\n\n";
    text += right("bin around", 10) + "  " + right("values", 9);
    for (const char* name : {"f32 textbook", "f32 rearr.", "f64 textbook", "f64 rearr."}) {
        text += "  " + right(name, 12);
    }
    text += "\n";
    SeriesSummary worst[seriesCount];
    // The worst per series is tracked over every bin, before the one-a-decade filter, so the
    // closing list covers bins that get no row. An entry whose worstB is still 0 takes any bin's
    // summary, which seeds it from the first bin.
    for (const BinSummary& bin : results.bins) {
        for (std::size_t i = 0; i < seriesCount; ++i) {
            if (bin.series[i].largestRelativeError > worst[i].largestRelativeError ||
                worst[i].worstB == 0) {
                worst[i] = bin.series[i];
            }
        }
        if (bin.index % s.perDecade != 0) continue;
        // The label is the place 40 * 10^(index / perDecade), exact because only multiples pass
        // the test above: perDecade 100 and index -200 give 40 * 10^-2 = 0.4.
        text += right(scientific(40 * std::pow(10.0, double(bin.index / s.perDecade)), 3), 10) +
                "  " + right(std::to_string(bin.count), 9);
        // Each cell is the bin's largest / median bits of error, in the header's column order.
        for (const SeriesSummary& series : bin.series) {
            text += "  " +
                    right(fixed(series.largestBits, 1) + " / " + fixed(series.medianBits, 1), 12);
        }
        text += "\n";
    }
    text += "\nThe largest error anywhere in the range:\n";
    const char* names[] = {"binary32 textbook", "binary32 rearranged", "binary64 textbook",
                           "binary64 rearranged"};
    for (std::size_t i = 0; i < seriesCount; ++i) {
        text += "  " + left(names[i], 20) + "  relative error " +
                right(scientific(worst[i].largestRelativeError, 3), 9) +
                " at b = " + scientific(worst[i].worstB, 9) + "\n";
    }
    return text;
}

namespace {

// -0.99 -> "delta^-0.99"; a series with fewer than two errors other than 0 has none.
std::string growthText(double exponent) {
    return std::isnan(exponent) ? "no fit (too few errors)" : "delta^" + fixed(exponent, 2);
}

std::string nearDoubleFormatTable(const NearDoubleFormat& format, bool binary32,
                                  std::int64_t perDecade) {
    // The unit roundoffs 2^-24 and 2^-53 are fixed here, not read from the results.
    std::string text = std::string(binary32 ? "binary32" : "binary64") + " (unit roundoff " +
                       scientific(binary32 ? std::ldexp(1.0, -24) : std::ldexp(1.0, -53), 3) +
                       "), " + std::to_string(format.points.size()) + " values of delta it holds\n";
    // The header's first line groups two discriminant columns and three small-root columns; each
    // row prints the two discriminant errors, then every relativeError entry, which must be three
    // to fit.
    text += right("", 10) + "  " + left("  rel. error of D", 22) + "  rel. error of x1\n";
    text += right("delta", 10);
    for (const char* name : {"textbook", "Kahan", "textbook", "rearranged", "Kahan"}) {
        text += "  " + right(name, 10);
    }
    text += "\n";
    for (const NearDoublePoint& p : format.points) {
        if (p.k % perDecade != 0) continue;
        text += right(scientific(p.delta, 3), 10) + "  " +
                right(scientific(p.discriminantError, 3), 10) + "  " +
                right(scientific(p.kahanDiscriminantError, 3), 10);
        for (const double error : p.relativeError) text += "  " + right(scientific(error, 3), 10);
        text += "\n";
    }
    // With fewer than two points no exponent is fitted, so the table ends without the growth
    // sentence.
    if (format.points.size() < 2)
        return text + "Too few values of delta to fit how the errors grow.\n\n";
    const GrowthExponents& g = format.growth;
    // The fit spans every point of the format, not only the printed rows.
    text += "Fitted over every point: the error of D grows like " + growthText(g.discriminant) +
            "; of x1 like " + growthText(g.smallRoot[0]) + " (textbook), " +
            growthText(g.smallRoot[1]) + " (rearranged), " + growthText(g.smallRoot[2]) +
            " (Kahan's D).\n\n";
    return text;
}

}  // namespace

std::string nearDoubleTable(const NearDoubleResults& results) {
    const NearDoubleSettings& s = results.settings;
    std::string text = equationLine(s.a, s.c) + ", b = 2 sqrt(ac) (1 + delta), delta from " +
                       scientific(s.from, 3) + " to " + scientific(s.to, 3) + ", " +
                       std::to_string(s.perDecade) + " a decade; one row a decade below.\n";
    text +=
        "D = b^2 - 4ac cancels: its error grows like 1/delta, the roots' like its square\n"
        "root, and rearranging does not help; Kahan's fma-corrected D does.\n\n";
    text += nearDoubleFormatTable(results.binary32, true, s.perDecade);
    text += nearDoubleFormatTable(results.binary64, false, s.perDecade);
    return text;
}

}  // namespace root_sweep

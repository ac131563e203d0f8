/*
 * Checks the figure's number text: fixed text to a count of places, trimmed of trailing zeros and
 * of a negative zero, and shortest text that reads back to the same double, all unchanged by the
 * global locale.
 */
#include "root_sweep/figure/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

namespace root_sweep::figure {
namespace {

TEST(NumberText, FixedTextDropsTrailingZerosAndNegativeZero) {
    const struct {
        double value;
        int places;
        const char* text;
    } cases[] = {
        {120.0, 2, "120"},  {12.5, 2, "12.5"},   {505.78947368, 2, "505.79"},
        {0.125, 2, "0.12"},                    // ties to even on the exact binary value
        {0.375, 2, "0.38"}, {-0.001, 2, "0"},  // rounds to zero: no "-0"
        {-0.0, 2, "0"},     {-3.456, 1, "-3.5"}, {1e21, 2, "1000000000000000000000"},
        {7, 0, "7"},
    };
    // 0.125 and 0.375 are exact in binary, so both are true ties and round to the even last digit.
    for (const auto& c : cases) EXPECT_EQ(fixedText(c.value, c.places), c.text) << c.value;
}

TEST(NumberText, ShortestTextReadsBackToTheSameDouble) {
    const double values[] = {1e-16,
                             1e10,
                             10,
                             1e-18,
                             5.9604644775390625e-08,
                             3.0677194e-05,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max()};
    for (const double value : values) {
        const std::string text = shortestText(value);
        double back = 0;
        // from_chars ignores the locale, so the round trip checks the digits alone.
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, value) << text;
    }
    EXPECT_EQ(shortestText(1e-16), "1e-16");
    EXPECT_EQ(shortestText(10), "10");
}

// A locale that writes a decimal comma: the figure's numbers must not follow it.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(NumberText, TheLocaleChangesNothing) {
    // The locale owns the new facet. The previous global locale is restored before the checks, so
    // the code that follows runs under it again.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    const std::string fixed = fixedText(505.78947368, 2);
    const std::string shortest = shortestText(3.0677194e-05);
    std::locale::global(previous);
    EXPECT_EQ(fixed, "505.79");
    EXPECT_EQ(shortest, "3.0677194e-05");
}

}  // namespace
}  // namespace root_sweep::figure

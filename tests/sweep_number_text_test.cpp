// How roots-sweep writes its numbers: the table's rounded digits, the figure's compact
// coordinates, the TSV files' shortest texts, each the same in every locale.
#include "root_sweep/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

namespace root_sweep {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(NumberText, ScientificRoundsToItsSignificantDigits) {
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {-0.025014877319335938, 9, "-2.50148773e-02"},
        {4e16, 3, "4.00e+16"},
        {9.9999, 3, "1.00e+01"},  // the carry reaches the exponent
        {5.9604644775390625e-08, 3, "5.96e-08"},
        {1.25, 2, "1.2e+00"},  // ties to even on the exact value
        {1e-100, 1, "1e-100"},
        {0.0, 3, "0"},
        {-infinity, 3, "-inf"},
        {nan, 3, "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(scientific(c.value, c.digits), c.text) << c.value;
}

TEST(NumberText, FixedKeepsItsPlaces) {
    const struct {
        double value;
        int places;
        const char* text;
    } cases[] = {
        {13.5849625, 1, "13.6"}, {0.0, 1, "0.0"},
        {62.0, 1, "62.0"},       {0.05, 1, "0.1"},  // 0.05 is a little above a half in binary
        {0.25, 1, "0.2"},  // ties to even; a result of 0 has no sign  {-0.04, 1, "0.0"}, {infinity,
                           // 1, "inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(fixed(c.value, c.places), c.text) << c.value;
}

TEST(NumberText, CompactFixedDropsTrailingZerosAndNegativeZero) {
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
    for (const auto& c : cases) EXPECT_EQ(compactFixed(c.value, c.places), c.text) << c.value;
}

TEST(NumberText, ShortestReadsBackToTheSameDouble) {
    const double values[] = {1e-16,
                             1e10,
                             10,
                             1e-18,
                             5.9604644775390625e-08,
                             3.0677194e-05,
                             -0.025015644561822369,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max()};
    for (const double value : values) {
        const std::string text = shortest(value);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, value) << text;
    }
    EXPECT_EQ(shortest(1e-16), "1e-16");
    EXPECT_EQ(shortest(40), "40");
    EXPECT_EQ(shortest(-nan), "nan");
}

// A locale that writes a decimal comma: roots-sweep's numbers must not follow it.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(NumberText, TheLocaleChangesNothing) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    const std::string texts[] = {compactFixed(505.78947368, 2), shortest(3.0677194e-05),
                                 scientific(3.0677194e-05, 3), fixed(1.5, 1)};
    std::locale::global(previous);
    EXPECT_EQ(texts[0], "505.79");
    EXPECT_EQ(texts[1], "3.0677194e-05");
    EXPECT_EQ(texts[2], "3.07e-05");
    EXPECT_EQ(texts[3], "1.5");
}

}  // namespace
}  // namespace root_sweep

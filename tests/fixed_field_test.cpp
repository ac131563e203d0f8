#include "report_output/fixed_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/captured_records.h"

namespace zolvex::report_output {
namespace {

struct FixedCase {
    double value;
    bool single;  // the value is taken as a binary32
    unsigned w, d;
    const char* field;
};

std::string fieldOf(const FixedCase& c) {
    if (c.single) return std::string(formatFixed(static_cast<float>(c.value), c.w, c.d).text());
    return std::string(formatFixed(c.value, c.w, c.d).text());
}

void expectFields(const std::vector<FixedCase>& cases) {
    for (const FixedCase& c : cases) {
        EXPECT_EQ(fieldOf(c), c.field)
            << (c.single ? "single " : "double ") << c.value << " F" << c.w << "." << c.d;
    }
}

constexpr bool single = true;
constexpr bool dbl = false;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(FixedField, LeadingZeroOnlyWhenTheFieldHasAPlaceForIt) {
    expectFields({
        {0.125, single, 5, 2, " 0.12"},
        {0.125, single, 4, 2, "0.12"},
        {0.125, single, 3, 2, ".12"},
        {-0.125, single, 5, 2, "-0.12"},
        {-0.125, single, 4, 2, "-.12"},  // the sign takes the zero's place
        {-0.125, single, 3, 2, "***"},
        {0.5, single, 4, 3, ".500"},
        {-0.5, single, 5, 3, "-.500"},
        {-0.5, single, 4, 3, "****"},
        {0.25, single, 2, 0, "0."},
        {0.75, single, 2, 0, "1."},
    });
}

TEST(FixedField, RoundsTiesToEven) {
    expectFields({
        {0.125, single, 5, 2, " 0.12"},
        {0.375, single, 5, 2, " 0.38"},
        {2.5, single, 3, 0, " 2."},
        {1.5, single, 3, 0, " 2."},
        {0.5, single, 3, 0, " 0."},
        {-2.5, dbl, 4, 0, " -2."},
        {0.0625, dbl, 6, 3, " 0.062"},
    });
}

TEST(FixedField, ZeroResultsHaveNoSign) {
    expectFields({
        {-0.0, dbl, 5, 2, " 0.00"},
        {0.0, single, 5, 2, " 0.00"},
        {-0.004, single, 5, 2, " 0.00"},
        {-0.006, single, 5, 2, "-0.01"},
        {0.006, single, 5, 2, " 0.01"},
        {-0.4, dbl, 2, 0, "0."},
        {-0.0, dbl, 3, 2, ".00"},
        {-0.0, dbl, 1, 0, "."},
    });
}

TEST(FixedField, CarryAddsAnIntegerDigit) {
    expectFields({
        {9.996, single, 5, 2, "10.00"},
        {99.996, single, 5, 2, "*****"},  // needs six
        {-9.996, single, 6, 2, "-10.00"},
        {0.996, dbl, 4, 2, "1.00"},
        {9.5, dbl, 3, 0, "10."},
    });
}

TEST(FixedField, TooWideIsAsterisks) {
    expectFields({
        {100.0, dbl, 4, 2, "****"},
        {-1.0, dbl, 3, 1, "***"},
        {1.0, dbl, 1, 1, "*"},
        {12345.0, single, 6, 1, "******"},
        {12345.0, single, 7, 1, "12345.0"},
    });
}

TEST(FixedField, NanAndInfinity) {
    expectFields({
        {inf, dbl, 13, 8, "     Infinity"},
        {-inf, dbl, 13, 8, "    -Infinity"},
        {nan, dbl, 13, 8, "          NaN"},
        {-nan, single, 13, 8, "          NaN"},
        {-inf, dbl, 5, 2, " -Inf"},
        {-inf, single, 8, 1, "    -Inf"},  // "-Infinity" needs nine
        {inf, single, 8, 1, "Infinity"},
        {inf, dbl, 3, 1, "Inf"},
        {-inf, dbl, 3, 1, "***"},
        {nan, dbl, 3, 1, "NaN"},
        {nan, dbl, 2, 1, "**"},
    });
}

TEST(FixedField, ThirtySevenSignificantDigitsAtMost) {
    expectFields({
        {std::numeric_limits<float>::max(), single, 42, 2,
         "340282346638528859811704183484516925400.00"},
        {1.0 / 3.0, dbl, 42, 40, "0.3333333333333333148296162562473909929000"},
    });
}

// A field of the fixed area that the whole numbers do not hold (past 8 integer digits,
// 16 places or 17 digits) takes the digit string's digits in moves of fixed length while
// it has up to 8 integer and 24 fraction digits, all of them generated; just past either
// limit, or with digits past the generated ones, it is laid out one place at a time.
// Every way gives the same field.
TEST(FixedField, FieldsAtTheEdgesOfTheFixedLengthMoves) {
    expectFields({
        {0.1, dbl, 30, 24, "    0.100000000000000005551115"},
        {-0.1, dbl, 27, 25, "-.1000000000000000055511151"},
        {-12345678.125, dbl, 30, 20, "-12345678.12500000000000000000"},
        {12345678.5, dbl, 20, 1, "          12345678.5"},
        {-123456789.25, dbl, 20, 2, "       -123456789.25"},
        {1.5, dbl, 40, 32, "      1.50000000000000000000000000000000"},
        {12345678.5, dbl, 45, 32, "    12345678.50000000000000000000000000000000"},  // 40 digits
        {1.5, dbl, 40, 33, "     1.500000000000000000000000000000000"},
        {-1.5, dbl, 40, 33, "    -1.500000000000000000000000000000000"},
        {1e-10, dbl, 20, 15, "   0.000000000100000"},
        {-1e-30, dbl, 40, 32, "     -0.00000000000000000000000000000100"},
        {-1e-30, dbl, 40, 33, "    -0.000000000000000000000000000001000"},
        {0.0, dbl, 40, 33, "     0.000000000000000000000000000000000"},
        {0.1, dbl, 45, 40, "   0.1000000000000000055511151231257827021000"},  // 37 digits
    });
}

TEST(FixedField, TheReportsFields) {
    expectFields({
        {-0.0250148773193359375, single, 13, 8, "  -0.02501488"},
        {-0.025015644729137420654296875, single, 13, 8, "  -0.02501564"},
        {std::bit_cast<double>(0xBF999DB37D202400), dbl, 13, 9, " -0.025015645"},
        {-39.97498321533203125, single, 13, 5, "    -39.97498"},
        {std::bit_cast<double>(0xC043FCCC49905BFC), dbl, 13, 6, "   -39.974984"},
    });
}

TEST(FixedField, WidthZeroIsEmpty) {
    EXPECT_EQ(formatFixed(1.0, 0, 0).text(), "");
    EXPECT_EQ(formatFixed(1.0f, 0, 5).text(), "");
}

// Fields that snprintf can also write: a nonzero result with a place for the leading zero
// and at most 37 significant digits. Both must agree character for character.
TEST(FixedField, AgreesWithPrintfWhereBothApply) {
    std::mt19937_64 random(20240611);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const bool asSingle = i % 2 == 0;
        const std::uint64_t bits = random();
        const double value = asSingle ? double(std::bit_cast<float>(std::uint32_t(bits)))
                                      : std::bit_cast<double>(bits);
        if (!std::isfinite(value) || std::fabs(value) > 1e30 || std::fabs(value) < 1e-30) continue;
        const unsigned d = static_cast<unsigned>(random() % 20);
        char expected[128];
        // "#": the point is written also when d is 0, as the field writes it.
        std::snprintf(expected, sizeof expected, "%#.*f", int(d), value);
        const std::string text = expected;
        const std::size_t significant = text.find_first_of("123456789");
        if (significant == std::string::npos) continue;  // a zero result: tables cover it
        const std::size_t lastDigit = text.size() - 1;
        const std::size_t digitCount = lastDigit - significant + 1 - (text.find('.') > significant);
        if (digitCount > 37) continue;
        const unsigned w = static_cast<unsigned>(text.size() + random() % 4);
        if (w > FixedField::maxLocalWidth) continue;
        std::snprintf(expected, sizeof expected, "%#*.*f", int(w), int(d), value);
        const FixedCase c{value, asSingle, w, d, expected};
        ASSERT_EQ(fieldOf(c), expected) << std::hexfloat << value << " F" << w << "." << d;
        ++compared;
    }
    EXPECT_GT(compared, 1000);
}

// Fw.d as snprintf's "%#.*f" gives the number, made into the field: a zero result loses
// its sign, a lone "0" before the point goes when the field has no place for it, and a
// number that still does not fit is asterisks.
std::string printfField(double value, unsigned w, unsigned d) {
    char printed[128];
    std::snprintf(printed, sizeof printed, "%#.*f", int(d), value);
    std::string number = printed;
    if (number[0] == '-' && number.find_first_of("123456789") == std::string::npos) {
        number.erase(0, 1);
    }
    const std::size_t zero = number[0] == '-' ? 1 : 0;
    if (number.size() > w && number.compare(zero, 2, "0.") == 0) number.erase(zero, 1);
    if (number.size() > w) return std::string(w, '*');
    return std::string(w - number.size(), ' ') + number;
}

// Fields written from the two whole numbers of the rounded value, binary32 and binary64
// alike: at the edges of that way (the sign in the first place of the integer part's
// word, integer parts of two digits and of three, of eight and of nine, 16 places and 17,
// a fraction of 9 to 16 places whose first digits are two or three, 17 digits in all and
// 18, the largest binary32 value below 2^23, 64 places of binary fraction), then samples
// of values and widths, at the width of the number and around it, against snprintf.
TEST(FixedField, FieldsFromWholeNumbersAgreeWithPrintf) {
    expectFields({
        {-1234567.0, single, 10, 1, "-1234567.0"},
        {-1234567.0, single, 9, 1, "*********"},
        {8388607.5, single, 10, 1, " 8388607.5"},
        {8388607.5, single, 10, 0, "  8388608."},  // a tie, to even
        {0.99999994039535522, single, 10, 6, "  1.000000"},
        {-0.99999994039535522, single, 10, 8, "-.99999994"},
        {0.1, single, 15, 12, " 0.100000001490"},
        {-6e-13, single, 15, 12, "-0.000000000001"},
        {-4e-13, single, 15, 12, " 0.000000000000"},
        {-0.0, single, 2, 0, "0."},
        {99.5, dbl, 6, 1, "  99.5"},
        {-99.996, dbl, 7, 2, "-100.00"},  // the carry makes a third integer digit
        {100.25, dbl, 7, 2, " 100.25"},
        {-99999999.25, dbl, 12, 2, "-99999999.25"},
        {99999999.5, dbl, 10, 0, "100000000."},  // a tie to even, a ninth digit
        {100000000.25, dbl, 13, 2, " 100000000.25"},
        {0.1, dbl, 19, 16, " 0.1000000000000000"},
        {0.1, dbl, 20, 17, " 0.10000000000000001"},
        {0.99, dbl, 13, 10, " 0.9900000000"},
        {-0.999, dbl, 15, 11, " -0.99900000000"},
        {-12.5, dbl, 20, 16, "-12.5000000000000000"},
        {12345678.123456789, dbl, 18, 9, "12345678.123456789"},    // 17 digits
        {123456789.123456789, dbl, 19, 9, "123456789.123456791"},  // 18
        {1e-300, dbl, 8, 6, "0.000000"},
    });

    std::mt19937_64 random(20250117);
    for (int i = 0; i < 200000; ++i) {
        // Binary exponents from -46 up to 22, and every significand.
        const auto bits = static_cast<std::uint32_t>((random() % (69u << 23)) + (81u << 23)) |
                          (random() % 2 == 0 ? 0x80000000u : 0u);
        const float value = std::bit_cast<float>(bits);
        const unsigned d = static_cast<unsigned>(random() % 13);
        char printed[64];
        const int length = std::snprintf(printed, sizeof printed, "%#.*f", int(d), double(value));
        const unsigned w = static_cast<unsigned>(std::clamp(length - 2 + int(random() % 5), 1, 61));
        ASSERT_EQ(std::string(formatFixed(value, w, d).text()), printfField(value, w, d))
            << std::hexfloat << value << " F" << w << "." << d;
    }
    for (int i = 0; i < 200000; ++i) {
        // Binary exponents from -60 up to 29, every significand, and up to 17 places.
        const std::uint64_t biased = 963 + random() % 90;
        const auto bits = (random() & 0x800fffffffffffffu) | (biased << 52);
        const double value = std::bit_cast<double>(bits);
        const unsigned d = static_cast<unsigned>(random() % 18);
        char printed[80];
        const int length = std::snprintf(printed, sizeof printed, "%#.*f", int(d), value);
        const unsigned w = static_cast<unsigned>(std::clamp(length - 2 + int(random() % 5), 1, 61));
        ASSERT_EQ(std::string(formatFixed(value, w, d).text()), printfField(value, w, d))
            << std::hexfloat << value << " F" << w << "." << d;
    }
}

// The per-call area of a wide field: its size, its release, and the field without one.
struct WorkAreaLog {
    static inline std::vector<std::size_t> obtained;
    static inline int released = 0;
    static char* obtain(std::size_t length) {
        obtained.push_back(length);
        return new char[length];
    }
    static void release(char* area) {
        ++released;
        delete[] area;
    }
    static char* refuse(std::size_t length) {
        obtained.push_back(length);
        return nullptr;
    }
};

TEST(FixedField, WideFieldsTakeAPerCallArea) {
    struct Case {
        unsigned w, d;
        std::size_t areaLength;  // 0: the fixed area
    };
    const Case cases[] = {
        {61, 2, 0}, {61, 62, 0}, {62, 2, 132}, {10, 63, 134}, {120, 100, 248},
    };
    for (const Case& c : cases) {
        WorkAreaLog::obtained.clear();
        WorkAreaLog::released = 0;
        {
            const FixedField field =
                formatFixed(1.5, c.w, c.d, {WorkAreaLog::obtain, WorkAreaLog::release});
            EXPECT_EQ(field.text().size(), c.w);
        }
        if (c.areaLength == 0) {
            EXPECT_TRUE(WorkAreaLog::obtained.empty()) << c.w << "." << c.d;
        } else {
            EXPECT_EQ(WorkAreaLog::obtained, std::vector<std::size_t>{c.areaLength});
            EXPECT_EQ(WorkAreaLog::released, 1);
        }
    }
}

TEST(FixedField, WideFieldContentIsExact) {
    // 0.1 is 0.1000000000000000055511151231257827021181583..., cut to 37 digits.
    const std::string field(formatFixed(0.1, 120, 100).text());
    EXPECT_EQ(field, std::string(18, ' ') + "0.1000000000000000055511151231257827021" +
                         std::string(63, '0'));
    EXPECT_EQ(formatFixed(-2.0f, 70, 3).text(), std::string(64, ' ') + "-2.000");
    EXPECT_EQ(formatFixed(1.0, 10, 63).text(), "**********");
    // 1e300: 301 integer digits, of which the first 37 come from the generator; the
    // fraction digits lie past every generated one.
    EXPECT_EQ(formatFixed(1e300, 310, 2).text(), std::string(6, ' ') +
                                                     "1000000000000000052504760255204420249" +
                                                     std::string(264, '0') + ".00");
}

TEST(FixedField, WideFieldWithoutAreaIsBlanks) {
    const FixedField field = formatFixed(1.5, 300, 2, {WorkAreaLog::refuse, WorkAreaLog::release});
    EXPECT_FALSE(field.holdsCharacters());
    EXPECT_EQ(field.width(), 300u);

    testing::CapturedUnit captured;
    Statement statement(captured.unit);
    ASSERT_TRUE(statement.begun().ok());
    ASSERT_TRUE(field.appendTo(statement).ok());
    ASSERT_TRUE(formatFixed(1.5, 5, 2).appendTo(statement).ok());
    ASSERT_TRUE(statement.endStatement().ok());
    EXPECT_EQ(captured.device.records(), std::vector<std::string>{std::string(300, ' ') + " 1.50"});

    char copy[300];
    field.copyTo(copy);
    EXPECT_EQ(std::string(copy, 300), std::string(300, ' '));
}

}  // namespace
}  // namespace zolvex::report_output

#include "report_output/decimal_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "report_output/digits/exact_digits.h"
#include "tools/digits_verification.h"

namespace zolvex::report_output {
namespace {

constexpr DigitsKind finite = DigitsKind::finite;
constexpr DigitsKind zero = DigitsKind::zero;
constexpr DigitRequest sig(int n) {
    return DigitRequest::significant(n);
}
constexpr DigitRequest frac(int d, int cap) {
    return DigitRequest::fraction(d, cap);
}

struct Case {
    bool single;  // asked as binary32 (the value is exactly one)
    double value;
    DigitRequest request;
    DigitsKind kind;
    bool negative;
    const char* digits;  // every digit of the result, past the 37 generated ones too
    int exponent;
};

std::string requestText(DigitRequest r) {
    return r.mode == DigitRequest::Mode::significant
               ? "sig " + std::to_string(r.count)
               : "frac " + std::to_string(r.count) + " cap " + std::to_string(r.cap);
}

void expectDigits(const DecimalDigits& actual, const Case& c, const char* path) {
    SCOPED_TRACE(std::string(path) + (c.single ? " f32 " : " f64 ") + std::to_string(c.value) +
                 " " + requestText(c.request));
    EXPECT_EQ(actual.kind, c.kind);
    EXPECT_EQ(actual.negative, c.negative);
    EXPECT_EQ(actual.exponent, c.exponent);
    std::string all;
    for (int i = 0; i < actual.length; ++i) all += actual.digit(i);
    EXPECT_EQ(all, c.digits);
    EXPECT_EQ(std::strlen(actual.generated), std::min<std::size_t>(std::strlen(c.digits), 37));
}

// |v| = significand * 2^exponent with an odd significand, as the exact path expects
// of a decoded binary64 value: exponent >= -1074.
detail::BinaryValue binaryOf(double value) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int zeros = std::countr_zero(significand);
    return {significand >> zeros, exponent - 53 + zeros, std::signbit(value)};
}

// Both the fast path and the exact one it falls back to must give every row.
void expectTable(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        expectDigits(c.single ? toDecimalDigits(static_cast<float>(c.value), c.request)
                              : toDecimalDigits(c.value, c.request),
                     c, "fast");
        if (c.value != 0)
            expectDigits(detail::exactDecimalDigits(binaryOf(c.value), c.request), c, "exact");
    }
}

TEST(DecimalDigits, WorkedExamples) {
    expectTable({
        {true, 0.125f, frac(2, 13), finite, false, "12", 0},
        {true, 0.375f, frac(2, 13), finite, false, "38", 0},
        {false, 2.5, frac(0, 13), finite, false, "2", 1},
        {false, 1.5, frac(0, 13), finite, false, "2", 1},
        {false, 0.5, frac(0, 13), zero, false, "0", 0},
        {true, 0.006f, frac(2, 13), finite, false, "1", -1},
        {true, -0.004f, frac(2, 13), zero, true, "000", 0},
        {true, 9.996f, frac(2, 13), finite, false, "1000", 2},
        {true, 3.067719444516115e-05f, sig(8), finite, false, "30677194", -4},
        {true, 0.00439453125f, sig(8), finite, false, "43945312", -2},
        {true, 3.4028234663852886e38f, frac(2, 42), finite, false,
         "34028234663852885981170418348451692540000", 39},
        {false, 1.0 / 3, frac(40, 60), finite, false, "3333333333333333148296162562473909929000",
         0},
        {false, -0.0250148773193359375, frac(8, 13), finite, true, "2501488", -1},
        {false, 123456.789, frac(2, 5), finite, false, "12346", 6},
    });
}

TEST(DecimalDigits, ZeroHasTheRequestsLengthAndItsSign) {
    expectTable({
        {false, -0.0, frac(3, 13), zero, true, "0000", 0},
        {false, -0.0, sig(4), zero, true, "0000", 0},
        {false, 0.0, frac(3, 2), zero, false, "00", 0},
        {true, 0.0f, sig(1), zero, false, "0", 0},
        {false, 0x1p-1074, frac(323, 13), zero, false, "0000000000000", 0},
        {false, -0x1p-1074, frac(322, 13), zero, true, "0000000000000", 0},
        {false, 0.04, frac(0, 13), zero, false, "0", 0},
    });
}

TEST(DecimalDigits, RoundsExactHalvesToEven) {
    expectTable({
        {false, 0x1p-20, sig(13), finite, false, "9536743164062", -6},
        {false, 0x3p-20, sig(14), finite, false, "28610229492188", -5},
        {false, 0x1p-25, sig(17), finite, false, "29802322387695312", -7},
        {false, 0x3p-25, sig(17), finite, false, "89406967163085938", -7},
        {false, 0x1p-25, frac(24, 30), finite, false, "29802322387695312", -7},
        {false, 0x1p-30, sig(20), finite, false, "93132257461547851562", -9},
        {false, 0x3p-31, sig(22), finite, false, "1396983861923217773438", -8},
        {false, 0x1p-54, sig(37), finite, false, "5551115123125782702118158340454101562", -16},
        {false, 0x3p-54, sig(37), finite, false, "1665334536937734810635447502136230469", -15},
        {true, 0x3p-54f, sig(37), finite, false, "1665334536937734810635447502136230469", -15},
        {false, 125.0, sig(2), finite, false, "12", 3},
        {false, 135.0, sig(2), finite, false, "14", 3},
        {false, -0.125, frac(2, 13), finite, true, "12", 0},
        {false, 1.5e20, sig(1), finite, false, "2", 21},
        {false, 2.5e21, sig(1), finite, false, "2", 22},
        {false, 1.5e22, sig(1), finite, false, "2", 23},
        {false, 0.25, frac(1, 13), finite, false, "2", 0},
        {false, 0.75, frac(1, 13), finite, false, "8", 0},
        {false, 0.75, frac(0, 13), finite, false, "1", 1},
        {false, 2.5, frac(0, 13), finite, false, "2", 1},
        {false, 1.5, frac(0, 13), finite, false, "2", 1},
        {false, 0.5, frac(0, 13), zero, false, "0", 0},     // a half with no digit shown
        {false, 0.05, frac(1, 13), finite, false, "1", 0},  // just above 0.05
    });
}

TEST(DecimalDigits, CarryAddsADigit) {
    expectTable({
        {false, 1e23, sig(15), finite, false, "100000000000000", 24},
        {false, 1e23, sig(17), finite, false, "99999999999999992", 23},
        {false, 1e-14, sig(17), finite, false, "10000000000000000", -13},
        {false, 1e-14, sig(19), finite, false, "9999999999999999988", -14},
        {false, 1e-14, frac(31, 40), finite, false, "100000000000000000", -13},
        {false, 1e-14, frac(31, 17), finite, false, "10000000000000000", -13},
        {false, 1e153, sig(18), finite, false, "100000000000000000", 154},
        {false, 1e153, sig(19), finite, false, "9999999999999999997", 153},
        {false, 1e153, frac(0, 18), finite, false, "100000000000000000", 154},
        {false, 1 - 0x1p-53, frac(15, 17), finite, false, "1000000000000000", 1},
        {false, 1 - 0x1p-53, frac(16, 17), finite, false, "9999999999999999", 0},
        {false, 99.5, frac(0, 13), finite, false, "100", 3},
        {false, 99.5, frac(0, 2), finite, false, "10", 3},
        {false, 9.5, sig(1), finite, false, "1", 2},
        {false, 0.96, frac(0, 13), finite, false, "1", 1},
    });
}

// No digit kept: zero when the value is at most half a unit of the last place, else a 1
// there. The half is decided from the binades of twice the value and of the power of ten,
// and within one binade by their significands; an exact power can meet a half exactly.
TEST(DecimalDigits, NoDigitKeptRoundsToZeroOrToOneUnit) {
    expectTable({
        {false, 1e-30, frac(8, 13), zero, false, "000000000", 0},
        {false, -1e-20, frac(8, 13), zero, true, "000000000", 0},
        {false, 9.9e-10, frac(8, 13), zero, false, "000000000", 0},
        {false, 4.9999999e-9, frac(8, 13), zero, false, "000000000", 0},
        {false, 5e-9, frac(8, 13), finite, false, "1", -7},  // the double lies above 5e-9
        {false, -5.0000001e-9, frac(8, 13), finite, true, "1", -7},
        {false, 0.0625, frac(1, 13), finite, false, "1", 0},  // twice it: a binade above 0.1
        {false, 0.04, frac(1, 13), zero, false, "00", 0},     // twice it: 0.1's binade, below
        {false, 0.03, frac(1, 13), zero, false, "00", 0},     // twice it: a binade below 0.1
        {false, 50.0, frac(2, 0), zero, false, "", 0},        // exactly half of 10^2: to even
        {false, 50.000000000000007, frac(2, 0), finite, false, "1", 3},
        {false, 0.5000000000000001, frac(0, 13), finite, false, "1", 1},
        {true, 0.0049999999f, frac(2, 13), zero, false, "000", 0},
    });
}

// Where |v| * 10^q is an integer for the q that keeps the request's digits, the digits
// are exact and nothing is rounded: an integer's own digits and zeros after them, or a
// value of few binary places scaled by a power of five.
TEST(DecimalDigits, IntegersAndShortBinaryFractionsAreExact) {
    expectTable({
        {false, 1e20, frac(8, 64), finite, false, "10000000000000000000000000000", 21},
        {false, -0x1p70, frac(8, 64), finite, true, "118059162071741130342400000000", 22},
        {false, 1e30, frac(8, 64), finite, false, "100000000000000001988462483865600000000", 31},
        {false, 123456789012345678901234.0, frac(8, 30), finite, false,
         "123456789012345685803008000000", 24},
        {false, 4503599627370495.5, frac(8, 64), finite, false, "450359962737049550000000", 16},
        {false, 0.5, frac(20, 64), finite, false, "50000000000000000000", 0},
        {false, 0x1p63, sig(19), finite, false, "9223372036854775808", 19},
        {false, 0x1p63, sig(25), finite, false, "9223372036854775808000000", 19},
        // The zeros end at the 37th digit, the last the result has room for.
        {false, 0x1p110, frac(3, 64), finite, false, "1298074214633706907132624082305024000", 34},
        {false, 0x1p110, frac(1, 64), finite, false, "12980742146337069071326240823050240", 34},
    });
}

TEST(DecimalDigits, KeepsAtMost37GeneratedDigits) {
    expectTable({
        {false, 1.0 / 3, sig(40), finite, false, "3333333333333333148296162562473909929000", 0},
        {false, 1.0 / 3, sig(37), finite, false, "3333333333333333148296162562473909929", 0},
        {false, 2.0 / 3, sig(38), finite, false, "66666666666666662965923251249478198590", 0},
        {false, 1e22, sig(37), finite, false, "1000000000000000000000000000000000000", 23},
        {false, 0x1p63, sig(19), finite, false, "9223372036854775808", 19},
        {false, 0x1p63, sig(18), finite, false, "922337203685477581", 19},
    });
}

TEST(DecimalDigits, ExtremesAndSubnormals) {
    expectTable({
        {false, 0x1p-1074, sig(1), finite, false, "5", -323},
        {false, 0x1p-1074, sig(37), finite, false, "4940656458412465441765687928682213724", -323},
        {false, 0x0.fffffffffffffp-1022, sig(17), finite, false, "22250738585072009", -307},
        {false, 0x1p-1022, sig(17), finite, false, "22250738585072014", -307},
        {false, 0x1.fffffffffffffp+1023, sig(17), finite, false, "17976931348623157", 309},
        {false, 0x1.fffffffffffffp+1023, sig(37), finite, false,
         "1797693134862315708145274237317043568", 309},
        {false, -0x1.fffffffffffffp+1023, frac(5, 20), finite, true, "17976931348623157081", 309},
        {true, 0x1p-149f, sig(8), finite, false, "14012985", -44},
        {true, 0x1p-149f, sig(37), finite, false, "1401298464324817070923729583289916131", -44},
        {true, 0x1p-126f, frac(45, 13), finite, false, "11754944", -37},
        {true, 0x1.fffffep+127f, sig(8), finite, false, "34028235", 39},
    });
    const DecimalDigits huge = toDecimalDigits(0x1.fffffffffffffp+1023, frac(0, 400));
    EXPECT_EQ(huge.length, 309);
    EXPECT_STREQ(huge.generated, "1797693134862315708145274237317043568");
    EXPECT_EQ(huge.digit(308), '0');
}

TEST(DecimalDigits, NanAndInfinity) {
    struct Special {
        std::uint64_t bits;
        bool single;
        DigitsKind kind;
        bool negative;
        const char* text;
    };
    constexpr Special specials[] = {
        {0x7fc00000, true, DigitsKind::nan, false, "NaN"},
        {0xffc00001, true, DigitsKind::nan, false, "NaN"},  // sign bit set: still unsigned
        {0xff800001, true, DigitsKind::nan, false, "NaN"},  // signalling
        {0xfff8000000000000, false, DigitsKind::nan, false, "NaN"},
        {0x7ff0000000000001, false, DigitsKind::nan, false, "NaN"},
        {0x7f800000, true, DigitsKind::infinity, false, "Infinity"},
        {0xff800000, true, DigitsKind::infinity, true, "Infinity"},
        {0xfff0000000000000, false, DigitsKind::infinity, true, "Infinity"},
    };
    for (const Special& s : specials) {
        for (const DigitRequest request : {sig(8), frac(9, 15), frac(0, 1)}) {
            const DecimalDigits d =
                s.single ? toDecimalDigits(std::bit_cast<float>(static_cast<std::uint32_t>(s.bits)),
                                           request)
                         : toDecimalDigits(std::bit_cast<double>(s.bits), request);
            SCOPED_TRACE(s.bits);
            EXPECT_EQ(d.kind, s.kind);
            EXPECT_EQ(d.negative, s.negative);
            EXPECT_STREQ(d.generated, s.text);
            EXPECT_EQ(d.length, static_cast<int>(std::strlen(s.text)));
        }
    }
}

// A fraction request of up to 19 places of a value with a binary fraction is rounded
// from the exact product of its significand and 10^d, binary32 and binary64 alike: ties
// to the even last digit, a carry into a new digit, a result past its cap (or past 19
// digits) left to the other paths, and values too small for any digit. verify-digits
// checks every binary32 value at 0 to 19 places.
TEST(DecimalDigits, FractionRequestsOfFewPlacesAreExact) {
    constexpr double largestBelowOne = 0x1.fffffep-1;          // a binary32, 0.999999940395...
    constexpr double halfAboveLargest = 0x1.fffffffffffffp51;  // 2^52 - 0.5
    expectTable({
        {true, -0.0250148773193359375, frac(8, 13), finite, true, "2501488", -1},
        {false, -0.025015644561822369, frac(9, 13), finite, true, "25015645", -1},
        {true, 0.375, frac(2, 13), finite, false, "38", 0},  // a tie, to the even 8
        {false, 2.5, frac(0, 13), finite, false, "2", 1},    // a tie, to the even 2
        {true, 3.5, frac(0, 13), finite, false, "4", 1},
        {true, largestBelowOne, frac(6, 13), finite, false, "1000000", 1},  // the carry
        {true, largestBelowOne, frac(8, 13), finite, false, "99999994", 0},
        {true, 0x1.fffffep22, frac(0, 13), finite, false, "8388608", 7},  // 8388607.5, a tie
        {false, 0.1, frac(19, 37), finite, false, "1000000000000000056", 0},
        {false, 0.1, frac(19, 18), finite, false, "100000000000000006", 0},  // the cap
        {false, halfAboveLargest, frac(1, 37), finite, false, "45035996273704955", 16},
        {false, halfAboveLargest, frac(4, 37), finite, false, "45035996273704955000", 16},
        {false, 39.97498321533203125, frac(5, 6), finite, false, "399750", 2},  // the cap
        {true, -0.004, frac(2, 13), zero, true, "000", 0},    // zero, with the sign bit
        {true, 0.006, frac(2, 13), finite, false, "1", -1},   // no digit kept, past a half
        {false, 0.005, frac(2, 13), finite, false, "1", -1},  // 0.005000000000000000104...
        {true, 6e-13, frac(12, 13), finite, false, "1", -11},
        {true, 4e-13, frac(12, 13), zero, false, "0000000000000", 0},
        {false, 0x1p-130, frac(19, 37), zero, false, "00000000000000000000", 0},
    });
}

// roundToPlaces holds a fraction request's value as the whole numbers either side of the
// point, or leaves it to toDecimalDigits: binary32 by its exact product (ties to even, a
// carry into the integer part, the sign bit of a zero), binary64 and the binary32 values
// past that product by the 64-bit power, up to 17 digits, 19 places and an integer part
// below 2^32. verify-digits checks it wherever it holds, against the oracle.
TEST(DecimalDigits, RoundToPlacesHoldsTheValueEitherSideOfThePoint) {
    struct RoundedCase {
        bool single;
        double value;
        int d;
        bool held;
        std::uint32_t integerPart;
        std::uint64_t fraction;
        bool negative;
    };
    constexpr double largestBelowOne = 0x1.fffffep-1;  // a binary32, 0.999999940395...
    const RoundedCase cases[] = {
        {true, -39.97498321533203125, 5, true, 39, 97498, true},
        {true, -0.0250148773193359375, 8, true, 0, 2501488, true},
        {false, -0.025015644561822369, 9, true, 0, 25015645, true},
        {false, -39.974984286998319, 6, true, 39, 974984, true},
        {true, 0.125, 2, true, 0, 12, false},  // a tie, to the even 2
        {true, 0.375, 2, true, 0, 38, false},  // a tie, to the even 8
        {false, 2.5, 0, true, 2, 0, false},
        {true, 9.996, 2, true, 10, 0, false},  // the carry
        {true, largestBelowOne, 6, true, 1, 0, false},
        {false, 0.996, 2, true, 1, 0, false},
        {true, -0.004, 2, true, 0, 0, true},  // zero, with the sign bit
        {false, -0.0, 3, true, 0, 0, true},
        {false, 0x1p-1074, 19, true, 0, 0, false},   // subnormal: zero at 19 places
        {true, 1e-30, 12, true, 0, 0, false},        // binary32 below 2^-40: the binary64 way
        {true, 1e9, 2, true, 1000000000, 0, false},  // binary32 at 2^23 and above too
        {false, 4294967294.5, 0, true, 4294967294, 0, false},  // a tie, to the even below
        {false, 4294967295.5, 0, false, 0, 0, false},          // to the even 2^32, past 32 bits
        {false, 4294967296.0, 0, false, 0, 0, false},
        {false, 0.1, 16, true, 0, 1000000000000000, false},
        {false, 0.1, 17, true, 0, 10000000000000001, false},  // 17 digits
        {false, 0.1, 18, false, 0, 0, false},                 // 18
        {false, 1e-10, 19, true, 0, 1000000000, false},
        {false, 1e-10, 20, false, 0, 0, false},  // past 19 places
        {false, 0.005, 2, false, 0, 0, false},   // below one unit: left to the digits
        {false, std::numeric_limits<double>::infinity(), 2, false, 0, 0, false},
        {true, std::numeric_limits<float>::quiet_NaN(), 2, false, 0, 0, false},
    };
    for (const RoundedCase& c : cases) {
        const RoundedToPlaces actual = c.single ? roundToPlaces(static_cast<float>(c.value), c.d)
                                                : roundToPlaces(c.value, c.d);
        SCOPED_TRACE((c.single ? "f32 " : "f64 ") + std::to_string(c.value) + " at " +
                     std::to_string(c.d));
        EXPECT_EQ(actual.held, c.held);
        if (!c.held) continue;
        EXPECT_EQ(actual.integerPart, c.integerPart);
        EXPECT_EQ(actual.fraction, c.fraction);
        EXPECT_EQ(actual.negative, c.negative);
    }
}

// A strided sample of what verify-digits checks in full.
TEST(DecimalDigits, AgreesWithTheOracleOnASampleOfBinary32) {
    std::string firstMismatch;
    const auto counts = verification::checkBinary32(
        0, std::uint64_t{1} << 32, 524287,
        [&](const std::string& m) { firstMismatch = firstMismatch.empty() ? m : firstMismatch; });
    EXPECT_EQ(counts.mismatches, 0u) << firstMismatch;
    EXPECT_GT(counts.values, 8000u);
}

TEST(DecimalDigits, AgreesWithTheOracleOnRandomBinary64) {
    std::string firstMismatch;
    const auto counts = verification::checkBinary64(20240601, 1000, [&](const std::string& m) {
        firstMismatch = firstMismatch.empty() ? m : firstMismatch;
    });
    EXPECT_EQ(counts.mismatches, 0u) << firstMismatch;
}

// The fallback decides what the fast path cannot; it must be right on its own.
TEST(DecimalDigits, ExactPathAgreesWithTheOracle) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 300; ++i) {
        const auto value = std::bit_cast<double>(random() & 0x7fefffffffffffff);
        if (value == 0) continue;
        for (const DigitRequest request : {sig(1), sig(17), sig(37), frac(5, 60), frac(0, 13)}) {
            const DecimalDigits expected = verification::expectedDigits(value, request);
            const DecimalDigits actual = detail::exactDecimalDigits(binaryOf(value), request);
            EXPECT_TRUE(verification::sameDigits(expected, actual))
                << verification::describeMismatch("f64", std::bit_cast<std::uint64_t>(value),
                                                  request, expected, actual);
        }
    }
}

}  // namespace
}  // namespace zolvex::report_output

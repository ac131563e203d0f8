// The one digit generator of the run-time: a binary32 or binary64 value to decimal
// digits and a decimal exponent, rounded to nearest with ties to even on the exact
// value. No allocation, no exceptions, no locale.
#pragma once

#include <cstdint>

namespace zolvex::report_output {

enum class DigitsKind : unsigned char { finite, zero, infinity, nan };

struct DigitRequest {
    enum class Mode : unsigned char { significant, fraction };

    Mode mode;
    int count;  // significant: n >= 1; fraction: d >= 0
    int cap;    // fraction only: at most this many digits

    static constexpr DigitRequest significant(int n) { return {Mode::significant, n, 0}; }
    static constexpr DigitRequest fraction(int d, int cap) { return {Mode::fraction, d, cap}; }
};

struct DecimalDigits {
    // At most this many significant digits are generated; later ones are "0".
    static constexpr int maxGeneratedDigits = 37;

    DigitsKind kind = DigitsKind::zero;
    bool negative = false;      // the sign bit; always false for nan
    std::int32_t exponent = 0;  // finite: the rounded value is 0.D1D2... x 10^exponent
    std::int32_t length = 0;    // how many digits the result has (may exceed 37)
    // The first min(length, 37) digits ("NaN" / "Infinity" for the special kinds).
    char generated[maxGeneratedDigits + 3] = {};

    // Digit i (from 0) of the result, which stands for D x 10^(exponent - 1 - i); "0"
    // before the first digit, past the last one and past the generated ones.
    constexpr char digit(std::int64_t i) const {
        // One unsigned comparison sets aside both i < 0 and i >= length.
        const bool inResult = static_cast<std::uint64_t>(i) < static_cast<std::uint32_t>(length);
        return inResult && i < maxGeneratedDigits ? generated[i] : '0';
    }
};

DecimalDigits toDecimalDigits(float value, DigitRequest request) noexcept;
DecimalDigits toDecimalDigits(double value, DigitRequest request) noexcept;

// A binary32 value rounded to d fraction digits, to nearest with ties to even on the
// exact value, as two whole numbers: for a field that writes the digits itself.
//   -0.0250148773193359375f, 8 -> negative, 0 and 2501488;  9.996f, 2 -> 10 and 0
struct RoundedToPlaces {
    static constexpr int maxPlaces = 12;

    std::uint64_t fractionDigits;  // the d digits after the point, as a number below 10^d
    std::uint32_t integerPart;
    bool negative;  // the sign bit
    // False for NaN, infinity, |v| >= 2^23 and d outside 0 to maxPlaces: ask
    // toDecimalDigits. The numbers are then 0.
    bool inRange;
};

RoundedToPlaces roundToPlaces(float value, int d) noexcept;

// Rounds `digits`, the digits of some v to more places, to what toDecimalDigits(v,
// request) gives: rounding them again is rounding v once, except where the digits
// dropped now are exactly a half, which the first rounding may have made from either
// side. False then, and when `digits` hold no digit past the request's last place; the
// digits are left as they were.
//   "123456750" (0.123456750), fraction 8 -> "12345675"; fraction 7 -> false
bool roundToFewerPlaces(DecimalDigits& digits, DigitRequest request) noexcept;

}  // namespace zolvex::report_output

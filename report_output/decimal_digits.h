// The one digit generator of the run-time: a binary32 or binary64 value to decimal
// digits and a decimal exponent, or, for the fixed-point field, to the two whole numbers
// either side of the point, rounded to nearest with ties to even on the exact value. No
// allocation, no exceptions, no locale.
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

namespace detail {
// The generator, with the request's fields passed apart. A DigitRequest passed whole
// travels in a register that the caller fills from two stores to memory, and the load of
// it waits for both to land; its fields apart are ready at once.
DecimalDigits decimalDigits(double value, DigitRequest::Mode mode, int count, int cap) noexcept;
DecimalDigits decimalDigits(float value, DigitRequest::Mode mode, int count, int cap) noexcept;
}  // namespace detail

inline DecimalDigits toDecimalDigits(double value, DigitRequest request) noexcept {
    return detail::decimalDigits(value, request.mode, request.count, request.cap);
}

// A fraction request's value as the fixed-point field writes it, with no digit string
// between: |v| rounded to d places, ties to even on the exact value, is integerPart +
// fraction / 10^d. Held where one exact product settles the rounding: up to 19 places
// (10^d is exact in 64 bits) and an integer part below 2^32; a binary32 value of
// 2^-40 <= |v| < 2^23 at up to 12 places always, any other value whose |v| * 10^d lies
// from about 1 up to 10^17. Zero, and a
// value that rounds to zero by far, are held too. The rest (NaN, infinity, a
// longer or undecided value) is left to toDecimalDigits. Sixteen bytes, which the usual
// calling conventions hand back in two registers.
//   -39.97498321533203125f, 5 places -> 39 and 97498, negative
//   0.996f, 2 places -> 1 and 0;  -0.004f, 2 places -> 0 and 0, negative
struct RoundedToPlaces {
    std::uint64_t fraction = 0;  // below 10^d
    std::uint32_t integerPart = 0;
    bool negative = false;  // the sign bit
    bool held = false;
};

RoundedToPlaces roundToPlaces(double value, int d) noexcept;
RoundedToPlaces roundToPlaces(float value, int d) noexcept;

// Every binary32 value is exactly a binary64 value, with the same expansion: a
// significant-digit request takes the binary64 way; a fraction request first tries a
// product that only a binary32 significand keeps in 64 bits.
inline DecimalDigits toDecimalDigits(float value, DigitRequest request) noexcept {
    if (request.mode == DigitRequest::Mode::significant) {
        return detail::decimalDigits(static_cast<double>(value), request.mode, request.count,
                                     request.cap);
    }
    return detail::decimalDigits(value, request.mode, request.count, request.cap);
}

}  // namespace zolvex::report_output

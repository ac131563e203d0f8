// The exact way to the digits: certain for every value, the fallback wherever the fast
// way cannot decide a rounding, and the reference that tests hold the fast way against;
// and what both ways build alike: the number of digits a request asks for, the zero
// result, the carried result, and the rounding up of kept digits.
#pragma once

#include <algorithm>
#include <cstdint>

#include "report_output/decimal_digits.h"

namespace zolvex::report_output::detail {

// |v| = significand * 2^binaryExponent, significand > 0.
struct BinaryValue {
    std::uint64_t significand;
    int binaryExponent;
    bool negative;
};

// The digits of |v| from its whole decimal expansion.
DecimalDigits exactDecimalDigits(BinaryValue value, DigitRequest request) noexcept;

// How many digits the request asks of a value with 10^(E-1) <= |v| < 10^E. Kept in 64
// bits: d + E overflows an int for extreme fraction requests.
constexpr std::int64_t requestedDigitCount(DigitRequest request, int decimalExponent) {
    if (request.mode == DigitRequest::Mode::significant) return std::max(request.count, 1);
    return std::min<std::int64_t>(std::int64_t{request.count} + decimalExponent, request.cap);
}

// A zero value, or a value that rounds to zero: "0" as many times as the request shows.
constexpr DecimalDigits zeroDigits(bool negative, DigitRequest request) {
    DecimalDigits result;
    result.kind = DigitsKind::zero;
    result.negative = negative;
    std::int64_t length = std::max(request.count, 1);
    if (request.mode == DigitRequest::Mode::fraction) {
        length =
            std::max<std::int64_t>(std::min<std::int64_t>(request.count + 1LL, request.cap), 0);
    }
    result.length = static_cast<std::int32_t>(length);
    std::fill_n(result.generated, std::min(result.length, DecimalDigits::maxGeneratedDigits), '0');
    return result;
}

// The rounded digits carried out of the first one: "1" and zeros, one place higher. A
// fraction request then shows one digit more (the point moved), never more than its cap;
// the "1" itself is always shown, even under a cap of 0.
constexpr DecimalDigits carriedDigits(bool negative, DigitRequest request, int decimalExponent,
                                      std::int64_t count) {
    DecimalDigits result;
    result.kind = DigitsKind::finite;
    result.negative = negative;
    result.exponent = decimalExponent + 1;
    if (request.mode == DigitRequest::Mode::fraction) {
        count = std::min<std::int64_t>(count + 1, std::max(request.cap, 1));
    }
    result.length = static_cast<std::int32_t>(count);
    std::fill_n(result.generated, std::min(result.length, DecimalDigits::maxGeneratedDigits), '0');
    result.generated[0] = '1';
    return result;
}

// Adds one unit in the last of the `count` digits, 1299 -> 1300; false when they were
// all 9s, which are then all 0s: the sum carries out of the first digit.
constexpr bool incrementedLastDigit(char* digits, int count) {
    for (int i = count - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    return false;
}

}  // namespace zolvex::report_output::detail

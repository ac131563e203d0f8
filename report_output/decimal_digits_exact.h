// The exact way to the digits: certain for every value, the fallback wherever the fast
// way cannot decide a rounding, and the reference that tests hold the fast way against.
#pragma once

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

}  // namespace zolvex::report_output::detail

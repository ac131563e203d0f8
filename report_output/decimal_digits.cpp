// toDecimalDigits: special kinds first, then the digits of |v|.
#include "report_output/decimal_digits.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "report_output/decimal_digits_result.h"

namespace zolvex {
namespace {

DecimalDigits specialDigits(DigitsKind kind, bool negative, const char* text) {
    DecimalDigits result;
    result.kind = kind;
    result.negative = negative;
    result.length = static_cast<std::int32_t>(std::strlen(text));
    std::memcpy(result.generated, text, static_cast<std::size_t>(result.length));
    return result;
}

}  // namespace

DecimalDigits toDecimalDigits(double value, DigitRequest request) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biasedExponent == 0x7ff) {
        if (fraction != 0) return specialDigits(DigitsKind::nan, false, "NaN");
        return specialDigits(DigitsKind::infinity, negative, "Infinity");
    }
    if (biasedExponent == 0 && fraction == 0) return detail::zeroDigits(negative, request);
    detail::BinaryValue binary{fraction, -1074, negative};
    if (biasedExponent != 0) {
        binary.significand |= std::uint64_t{1} << 52;
        binary.binaryExponent = biasedExponent - 1075;
    }
    return detail::exactDecimalDigits(binary, request);
}

// Every binary32 value is exactly a binary64 value: the same exact expansion.
DecimalDigits toDecimalDigits(float value, DigitRequest request) noexcept {
    return toDecimalDigits(static_cast<double>(value), request);
}

}  // namespace zolvex

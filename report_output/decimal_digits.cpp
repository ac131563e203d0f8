// toDecimalDigits: special kinds first, then the digits of |v| from one product of its
// significand with a power of ten rounded up. The product's integer part carries 18 or
// 19 digits (38 or 39 for requests beyond 17 digits), so every rounding position lies
// inside it; the product's fraction only says whether anything nonzero follows. When
// the product cannot prove its integer part exact, an exact test for integers decides,
// and the rare case left over goes to big-integer arithmetic.
#include "report_output/decimal_digits.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "report_output/decimal_digits_result.h"
#include "report_output/decimal_digits_scaling.h"
#include "report_output/decimal_digits_tables.h"

namespace zolvex {
namespace {

using detail::BinaryValue;
using UInt128 = unsigned __int128;

constexpr int shortRequestDigits = 17;  // requests up to here use the 128-bit table

constexpr std::uint64_t pow10U64[20] = {1ull,
                                        10ull,
                                        100ull,
                                        1000ull,
                                        10000ull,
                                        100000ull,
                                        1000000ull,
                                        10000000ull,
                                        100000000ull,
                                        1000000000ull,
                                        10000000000ull,
                                        100000000000ull,
                                        1000000000000ull,
                                        10000000000000ull,
                                        100000000000000ull,
                                        1000000000000000ull,
                                        10000000000000000ull,
                                        100000000000000000ull,
                                        1000000000000000000ull,
                                        10000000000000000000ull};

constexpr UInt128 pow10U128(int exponent) {
    return exponent < 20 ? UInt128{pow10U64[exponent]}
                         : UInt128{pow10U64[exponent - 19]} * pow10U64[19];
}

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The `count` low digits of n, zero-padded on the left: 7, 3 -> "007".
void writeDigits(std::uint64_t n, int count, char* out) {
    while (count >= 2) {
        const auto pair = static_cast<std::size_t>(n % 100) * 2;
        n /= 100;
        count -= 2;
        std::memcpy(out + count, digitPairs + pair, 2);
    }
    if (count == 1) out[0] = static_cast<char>('0' + n % 10);
}

// Whether |v| * 10^q is an integer: for q >= 0 the factors of 2 of |v| must be paid
// for, and for q < 0 its significand must hold both 2^-q and 5^-q.
bool scalesToInteger(BinaryValue value, int q) {
    const int twos = std::countr_zero(value.significand) + value.binaryExponent;
    if (q >= 0) return twos + q >= 0;
    if (-q > 27 || twos < -q) return false;  // 5^28 > 2^64
    std::uint64_t fives = 1;
    for (int i = 0; i < -q; ++i) fives *= 5;
    return value.significand % fives == 0;
}

// 0 = keep; 1 = round up. `rest` is the discarded part of the integer in units of its
// lowest digit; a nonzero fraction below it makes an exact half more than half.
constexpr bool roundsUp(UInt128 rest, UInt128 unit, bool fractionNonZero, bool lastOdd) {
    const UInt128 half = unit / 2;
    return rest > half || (rest == half && (fractionNonZero || lastOdd));
}

DecimalDigits finiteDigits(bool negative, int exponent, std::int64_t count) {
    DecimalDigits result;
    result.kind = DigitsKind::finite;
    result.negative = negative;
    result.exponent = exponent;
    result.length = static_cast<std::int32_t>(count);
    return result;
}

// |v| * 10^q, q = 18 - estimate, has 18 or 19 integer digits; requests up to 17 digits.
DecimalDigits shortDigits(BinaryValue value, std::uint64_t normalised, int binaryExponent,
                          int estimate, DigitRequest request) {
    const int q = 18 - estimate;
    const std::uint64_t* power = detail::pow10Table128[q - detail::pow10Table128Lowest];
    const UInt128 low = UInt128{normalised} * power[1];
    const UInt128 high = UInt128{normalised} * power[0];
    const UInt128 middle = (low >> 64) + static_cast<std::uint64_t>(high);
    const auto word1 = static_cast<std::uint64_t>(middle);
    const auto word2 = static_cast<std::uint64_t>((high >> 64) + (middle >> 64));
    // The product is |v| * 10^q * 2^(shift + 128), its integer part in the top word.
    const int shift = -(binaryExponent + detail::floorLog2Pow10(q) - 127) - 128;
    const std::uint64_t integer = word2 >> shift;
    const std::uint64_t fractionTop = word2 & ((std::uint64_t{1} << shift) - 1);

    // The power's error times the significand is below 2^64, the weight of word1.
    bool fractionNonZero = true;
    if ((fractionTop | word1) == 0) {
        const bool exactPower = q >= 0 && q <= 55;  // 5^55 < 2^128
        fractionNonZero = !scalesToInteger(value, q);
        if (fractionNonZero && !exactPower) return detail::exactDecimalDigits(value, request);
    }

    const int integerDigits = integer >= pow10U64[18] ? 19 : 18;
    const int exponent = estimate + integerDigits - 18;
    const std::int64_t count = detail::requestedDigitCount(request, exponent);
    if (count < 0) return detail::zeroDigits(value.negative, request);
    const std::uint64_t unit = pow10U64[integerDigits - count];
    std::uint64_t kept = integer / unit;
    if (roundsUp(integer % unit, unit, fractionNonZero, (kept & 1) != 0)) ++kept;
    if (count == 0) {
        // Nothing kept: above half a unit becomes "1" one place higher; a half stays 0.
        if (kept == 0) return detail::zeroDigits(value.negative, request);
        return detail::carriedDigits(value.negative, request, exponent, 0);
    }
    if (kept == pow10U64[count]) {
        return detail::carriedDigits(value.negative, request, exponent, count);
    }
    DecimalDigits result = finiteDigits(value.negative, exponent, count);
    writeDigits(kept, static_cast<int>(count), result.generated);
    return result;
}

// |v| * 10^q, q = 38 - estimate, has 38 or 39 integer digits; requests of any length,
// rounded at the 37th digit at most.
DecimalDigits longDigits(BinaryValue value, std::uint64_t normalised, int binaryExponent,
                         int estimate, DigitRequest request) {
    const int q = 38 - estimate;
    const std::uint64_t* power = detail::pow10Table256[q - detail::pow10Table256Lowest];
    const UInt128 product3 = UInt128{normalised} * power[3];
    const UInt128 product2 = UInt128{normalised} * power[2];
    const UInt128 product1 = UInt128{normalised} * power[1];
    const UInt128 product0 = UInt128{normalised} * power[0];
    UInt128 sum = (product3 >> 64) + static_cast<std::uint64_t>(product2);
    const auto word1 = static_cast<std::uint64_t>(sum);
    sum = (sum >> 64) + (product2 >> 64) + static_cast<std::uint64_t>(product1);
    const auto word2 = static_cast<std::uint64_t>(sum);
    sum = (sum >> 64) + (product1 >> 64) + static_cast<std::uint64_t>(product0);
    const auto word3 = static_cast<std::uint64_t>(sum);
    const auto word4 = static_cast<std::uint64_t>((sum >> 64) + (product0 >> 64));
    // The product is |v| * 10^q * 2^(shift + 192), its integer part in the top two words.
    const int shift = -(binaryExponent + detail::floorLog2Pow10(q) - 255) - 192;
    const UInt128 integer = ((UInt128{word4} << 64) | word3) >> shift;
    const std::uint64_t fractionTop = word3 & ((std::uint64_t{1} << shift) - 1);

    bool fractionNonZero = true;
    if ((fractionTop | word2 | word1) == 0) {
        const bool exactPower = q >= 0 && q <= 110;  // 5^110 < 2^256
        fractionNonZero = !scalesToInteger(value, q);
        if (fractionNonZero && !exactPower) return detail::exactDecimalDigits(value, request);
    }

    const int integerDigits = integer >= pow10U128(38) ? 39 : 38;
    const int exponent = estimate + integerDigits - 38;
    const std::int64_t count = detail::requestedDigitCount(request, exponent);
    if (count < 0) return detail::zeroDigits(value.negative, request);
    const int keptCount = static_cast<int>(std::min<std::int64_t>(count, 37));
    const UInt128 unit = pow10U128(integerDigits - keptCount);
    UInt128 kept = integer / unit;
    if (roundsUp(integer % unit, unit, fractionNonZero, (kept & 1) != 0)) ++kept;
    if (count == 0) {
        if (kept == 0) return detail::zeroDigits(value.negative, request);
        return detail::carriedDigits(value.negative, request, exponent, 0);
    }
    if (kept == pow10U128(keptCount)) {
        return detail::carriedDigits(value.negative, request, exponent, count);
    }
    DecimalDigits result = finiteDigits(value.negative, exponent, count);
    std::fill_n(result.generated, keptCount, '0');
    const int lowCount = std::min(keptCount, 19);
    writeDigits(static_cast<std::uint64_t>(kept % pow10U64[19]), lowCount,
                result.generated + keptCount - lowCount);
    if (keptCount > 19) {
        writeDigits(static_cast<std::uint64_t>(kept / pow10U64[19]), keptCount - 19,
                    result.generated);
    }
    return result;
}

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
    BinaryValue binary{fraction, -1074, negative};
    if (biasedExponent != 0) {
        binary.significand |= std::uint64_t{1} << 52;
        binary.binaryExponent = biasedExponent - 1075;
    }

    // |v| = normalised * 2^binaryExponent, in [2^(x-1), 2^x) for x = binaryExponent + 64.
    const int leadingZeros = std::countl_zero(binary.significand);
    const std::uint64_t normalised = binary.significand << leadingZeros;
    const int binaryExponent = binary.binaryExponent - leadingZeros;
    // 10^(estimate-1) <= 2^(x-1) < 10^estimate, so E is estimate or estimate + 1.
    const int estimate = detail::floorLog10Pow2(binaryExponent + 63) + 1;
    const std::int64_t mostDigits = detail::requestedDigitCount(request, estimate + 1);
    if (mostDigits < 0) return detail::zeroDigits(negative, request);
    if (mostDigits <= shortRequestDigits) {
        return shortDigits(binary, normalised, binaryExponent, estimate, request);
    }
    return longDigits(binary, normalised, binaryExponent, estimate, request);
}

// Every binary32 value is exactly a binary64 value: the same exact expansion.
DecimalDigits toDecimalDigits(float value, DigitRequest request) noexcept {
    return toDecimalDigits(static_cast<double>(value), request);
}

}  // namespace zolvex

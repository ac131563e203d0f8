// toDecimalDigits: special kinds first, then the digits of |v| from one product of its
// significand with a power of ten rounded up. The product's integer part carries 18 or
// 19 digits (37 or 38 for requests beyond 17 digits), so a rounding position lies inside
// it and the product's fraction only says whether anything nonzero follows; only at the
// 37th digit of a 37-digit integer is the fraction itself weighed against one half. When
// the product cannot prove its integer part exact, an exact test for integers decides,
// and the rare case left over goes to big-integer arithmetic.
#include "report_output/decimal_digits.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "report_output/decimal_digits_result.h"
#include "report_output/decimal_digits_scaling.h"
#include "report_output/decimal_digits_tables.h"
#include "report_output/uint128.h"

namespace zolvex {
namespace {

using detail::BinaryValue;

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

// floor(n / 10^r) by a product with m = ceil(2^(k + L) / 10^r), 2^L <= 10^r < 2^(L+1),
// for n < 2^(k-1): the product's excess n * (m * 10^r - 2^(k+L)) / 2^(k+L) stays below
// one unit of n / 10^r, so the floor is exact. k = 64 or 128.
constexpr UInt128 ceilPowerOfTwoOver(int exponent, UInt128 divisor) {
    UInt128 quotient = 0;
    UInt128 remainder = 1;  // long division of 1 followed by `exponent` zeros
    for (int i = 0; i < exponent; ++i) {
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    return quotient + (remainder != 0 ? 1 : 0);
}

struct Reciprocal {
    UInt128 multiplier;
    int shift;  // L
};

template <int bits, int count>
constexpr auto reciprocalsOfPowersOfTen() {
    std::array<Reciprocal, count> table{};
    for (int r = 1; r < count; ++r) {
        const int shift = detail::floorLog2Pow10(r);
        table[r] = {ceilPowerOfTwoOver(bits + shift, pow10U128(r)), shift};
    }
    return table;
}

constexpr auto reciprocals128 = reciprocalsOfPowersOfTen<128, 39>();

struct Reciprocal64 {
    std::uint64_t multiplier;
    int shift;
};

constexpr auto reciprocals64 = [] {
    std::array<Reciprocal64, 20> table{};
    for (int r = 1; r < 20; ++r) {
        const int shift = detail::floorLog2Pow10(r);
        const UInt128 multiplier = ceilPowerOfTwoOver(64 + shift, pow10U128(r));
        if ((multiplier >> 64) != 0) throw "a reciprocal must fit 64 bits";
        table[r] = {static_cast<std::uint64_t>(multiplier), shift};
    }
    return table;
}();

// n / 10^r for n < 2^63, 1 <= r <= 19.
inline std::uint64_t dividePow10(std::uint64_t n, int r) {
    const Reciprocal64 reciprocal = reciprocals64[r];
    const auto high = static_cast<std::uint64_t>((UInt128{n} * reciprocal.multiplier) >> 64);
    return high >> reciprocal.shift;
}

// The high 128 bits of a * b.
inline UInt128 multiplyHigh(UInt128 a, UInt128 b) {
    const auto a0 = static_cast<std::uint64_t>(a);
    const auto a1 = static_cast<std::uint64_t>(a >> 64);
    const auto b0 = static_cast<std::uint64_t>(b);
    const auto b1 = static_cast<std::uint64_t>(b >> 64);
    const UInt128 low = UInt128{a0} * b0;
    const UInt128 cross1 = UInt128{a0} * b1;
    const UInt128 cross2 = UInt128{a1} * b0;
    const UInt128 middle =
        (low >> 64) + static_cast<std::uint64_t>(cross1) + static_cast<std::uint64_t>(cross2);
    return UInt128{a1} * b1 + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
}

// n / 10^r for n < 2^127, 1 <= r <= 38.
inline UInt128 dividePow10(UInt128 n, int r) {
    const Reciprocal& reciprocal = reciprocals128[r];
    return multiplyHigh(n, reciprocal.multiplier) >> reciprocal.shift;
}

static_assert(std::endian::native == std::endian::little, "digit bytes are stored in order");

// 12345678 -> the bytes "12345678", first digit lowest: x < 10^8 split into lanes of 4,
// then 2, then 1 digit, each lane divided by a product (exact for lanes this small).
inline std::uint64_t eightDigits(std::uint64_t x) {
    const std::uint64_t high = x / 10000;
    std::uint64_t lanes = high | ((x - high * 10000) << 32);
    const std::uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007f0000007fu;
    lanes = hundreds | ((lanes - hundreds * 100) << 16);
    const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000f000f000f000fu;
    lanes = tens | ((lanes - tens * 10) << 8);
    return lanes + 0x3030303030303030u;
}

inline void storeEight(char* out, std::uint64_t digits) {
    std::memcpy(out, &digits, 8);
}

// n < 10^count as exactly `count` digits, 7, 3 -> "007", for count <= 19. Whole blocks
// of eight are stored and the bytes past the digits cleared: `out` needs room for
// count + 16 bytes. Fixed-size stores only: no call to copy a variable length. Inline:
// a call would cost the short path as much as the stores.
[[gnu::always_inline]] inline void writeDigits(std::uint64_t n, int count, char* out) {
    if (count <= 16) {
        // Padded on the right to 8 or 16 digits; the padding is then cleared.
        if (count <= 8) {
            storeEight(out, eightDigits(n * pow10U64[8 - count]));
        } else {
            const std::uint64_t padded = n * pow10U64[16 - count];
            const std::uint64_t high = padded / 100000000;
            storeEight(out, eightDigits(high));
            storeEight(out + 8, eightDigits(padded - high * 100000000));
        }
        std::memset(out + count, 0, 16);
        return;
    }
    // The first count - 16 digits, then the last 16 over the first block's padding.
    const std::uint64_t top = n / 10000000000000000u;
    const std::uint64_t rest = n - top * 10000000000000000u;
    const std::uint64_t middle = rest / 100000000;
    storeEight(out, eightDigits(top * pow10U64[24 - count]));
    storeEight(out + count - 16, eightDigits(middle));
    storeEight(out + count - 8, eightDigits(rest - middle * 100000000));
}

// Whether |v| * 10^q * 2^extraTwos is an integer: for q >= 0 the factors of 2 of |v|
// must be paid for, and for q < 0 its significand must hold both 2^-q and 5^-q.
bool scalesToInteger(BinaryValue value, int q, int extraTwos) {
    const int twos = std::countr_zero(value.significand) + value.binaryExponent + extraTwos;
    if (q >= 0) return twos + q >= 0;
    if (-q > 27 || twos < -q) return false;  // 5^28 > 2^64
    std::uint64_t fives = 1;
    for (int i = 0; i < -q; ++i) fives *= 5;
    return value.significand % fives == 0;
}

// 0 = keep; 1 = round up. `rest` is the discarded part of the integer in units of its
// lowest digit; a nonzero fraction below it makes an exact half more than half.
template <typename Integer>
constexpr bool roundsUp(Integer rest, Integer unit, bool fractionNonZero, bool lastOdd) {
    const Integer half = unit >> 1;
    return rest > half || (rest == half && (fractionNonZero || lastOdd));
}

void setFinite(DecimalDigits& result, bool negative, int exponent, std::int64_t count) {
    result.kind = DigitsKind::finite;
    result.negative = negative;
    result.exponent = exponent;
    result.length = static_cast<std::int32_t>(count);
}

// The rare results, out of line: the common path then keeps its values in registers.
[[gnu::noinline]] void setZero(DecimalDigits& result, bool negative, DigitRequest request) {
    result = detail::zeroDigits(negative, request);
}

[[gnu::noinline]] void setCarried(DecimalDigits& result, bool negative, DigitRequest request,
                                  int exponent, std::int64_t count) {
    result = detail::carriedDigits(negative, request, exponent, count);
}

[[gnu::noinline]] void setExact(DecimalDigits& result, BinaryValue value, DigitRequest request) {
    result = detail::exactDecimalDigits(value, request);
}

// |v| * 10^q, q = 18 - estimate, has 18 or 19 integer digits; requests up to 17 digits.
void shortDigits(BinaryValue value, std::uint64_t normalised, int binaryExponent, int estimate,
                 DigitRequest request, DecimalDigits& result) {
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
        fractionNonZero = !scalesToInteger(value, q, 0);
        if (fractionNonZero && !exactPower) {
            setExact(result, value, request);
            return;
        }
    }

    const int integerDigits = integer >= pow10U64[18] ? 19 : 18;
    const int exponent = estimate + integerDigits - 18;
    const std::int64_t count = detail::requestedDigitCount(request, exponent);
    if (count < 0) {
        setZero(result, value.negative, request);
        return;
    }
    const int dropped = integerDigits - static_cast<int>(count);
    const std::uint64_t unit = pow10U64[dropped];
    std::uint64_t kept = dividePow10(integer, dropped);
    if (roundsUp(integer - kept * unit, unit, fractionNonZero, (kept & 1) != 0)) ++kept;
    if (count == 0) {
        // Nothing kept: above half a unit becomes "1" one place higher; a half stays 0.
        if (kept == 0) {
            setZero(result, value.negative, request);
            return;
        }
        setCarried(result, value.negative, request, exponent, 0);
        return;
    }
    if (kept == pow10U64[count]) {
        setCarried(result, value.negative, request, exponent, count);
        return;
    }
    setFinite(result, value.negative, exponent, count);
    writeDigits(kept, static_cast<int>(count), result.generated);
}

// |v| * 10^q, q = 37 - estimate, has 37 or 38 integer digits; requests of any length,
// rounded at the 37th digit at most. Out of line, as the rarer path.
[[gnu::noinline]] void longDigits(BinaryValue value, std::uint64_t normalised, int binaryExponent,
                                  int estimate, DigitRequest request, DecimalDigits& result) {
    const int q = 37 - estimate;
    const std::uint64_t* power = detail::pow10Table256[q - detail::pow10Table256Lowest];
    const UInt128 product3 = UInt128{normalised} * power[3];
    const UInt128 product2 = UInt128{normalised} * power[2];
    const UInt128 product1 = UInt128{normalised} * power[1];
    const UInt128 product0 = UInt128{normalised} * power[0];
    const auto word0 = static_cast<std::uint64_t>(product3);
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

    const bool exactPower = q >= 0 && q <= 110;  // 5^110 < 2^256
    bool fractionNonZero = true;
    if ((fractionTop | word2 | word1) == 0) {
        fractionNonZero = !scalesToInteger(value, q, 0);
        if (fractionNonZero && !exactPower) {
            setExact(result, value, request);
            return;
        }
    }

    const int integerDigits = integer >= pow10U128(37) ? 38 : 37;
    const int exponent = estimate + integerDigits - 37;
    const std::int64_t count = detail::requestedDigitCount(request, exponent);
    if (count < 0) {
        setZero(result, value.negative, request);
        return;
    }
    const int keptCount =
        static_cast<int>(std::min<std::int64_t>(count, DecimalDigits::maxGeneratedDigits));
    const int dropped = integerDigits - keptCount;
    UInt128 kept = integer;
    bool up = false;
    if (dropped > 0) {
        const UInt128 unit = pow10U128(dropped);
        kept = dividePow10(integer, dropped);
        up = roundsUp(integer - kept * unit, unit, fractionNonZero, (kept & 1) != 0);
    } else if (fractionNonZero) {
        // Rounding at the integer's last digit: the fraction itself against one half,
        // the top bit of the fraction field.
        const std::uint64_t halfBit = std::uint64_t{1} << (shift - 1);
        if ((fractionTop & halfBit) == 0) {
            up = false;  // below half even before the error is taken off
        } else if (((fractionTop & (halfBit - 1)) | word2 | word1) != 0) {
            up = true;  // above half by more than the error
        } else if (exactPower) {
            up = word0 != 0 || (kept & 1) != 0;
        } else if (scalesToInteger(value, q, 1)) {
            up = (kept & 1) != 0;  // an exact half
        } else {
            setExact(result, value, request);
            return;
        }
    }
    if (up) ++kept;
    if (count == 0) {
        if (kept == 0) {
            setZero(result, value.negative, request);
            return;
        }
        setCarried(result, value.negative, request, exponent, 0);
        return;
    }
    if (kept == pow10U128(keptCount)) {
        setCarried(result, value.negative, request, exponent, count);
        return;
    }
    setFinite(result, value.negative, exponent, count);
    if (keptCount <= 19) {
        writeDigits(static_cast<std::uint64_t>(kept), keptCount, result.generated);
        return;
    }
    // The high digits first: the low 19 then overwrite the bytes it cleared.
    const UInt128 high = dividePow10(kept, 19);
    writeDigits(static_cast<std::uint64_t>(high), keptCount - 19, result.generated);
    writeDigits(static_cast<std::uint64_t>(kept - high * pow10U64[19]), 19,
                result.generated + keptCount - 19);
}

[[gnu::noinline]] DecimalDigits specialDigits(DigitsKind kind, bool negative, const char* text) {
    DecimalDigits result;
    result.kind = kind;
    result.negative = negative;
    result.length = static_cast<std::int32_t>(std::strlen(text));
    std::memcpy(result.generated, text, static_cast<std::size_t>(result.length));
    return result;
}

// The result is filled in place: the caller's copy of it is the only one, and its digits
// are read back no sooner than the caller reads them.
void generateDigits(double value, DigitRequest request, DecimalDigits& result) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biasedExponent == 0x7ff) {
        if (fraction != 0) {
            result = specialDigits(DigitsKind::nan, false, "NaN");
            return;
        }
        result = specialDigits(DigitsKind::infinity, negative, "Infinity");
        return;
    }
    if (biasedExponent == 0 && fraction == 0) {
        setZero(result, negative, request);
        return;
    }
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
    if (mostDigits < 0) {
        setZero(result, negative, request);
        return;
    }
    if (mostDigits <= shortRequestDigits) {
        return shortDigits(binary, normalised, binaryExponent, estimate, request, result);
    }
    longDigits(binary, normalised, binaryExponent, estimate, request, result);
}

}  // namespace

DecimalDigits toDecimalDigits(double value, DigitRequest request) noexcept {
    DecimalDigits result;
    generateDigits(value, request, result);
    return result;
}

// Every binary32 value is exactly a binary64 value: the same exact expansion.
DecimalDigits toDecimalDigits(float value, DigitRequest request) noexcept {
    return toDecimalDigits(static_cast<double>(value), request);
}

}  // namespace zolvex

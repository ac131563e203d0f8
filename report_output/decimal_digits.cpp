// toDecimalDigits: special kinds first, then the digits of |v| from one product of its
// significand with a power of ten rounded up. The decimal exponent E of |v| is settled
// first, by one comparison with a power of ten, so that a request of n digits scales |v|
// by 10^(n - E): the product's integer part is then the n digits themselves, and its
// fraction, weighed against one half, rounds them. A power rounded up to 64 bits decides
// almost every request of up to 17 digits; where the product's error leaves the fraction
// too close to 0 or to one half, a 128-bit power decides, then an exact test for
// integers and halves, and the rare case left over goes to big-integer arithmetic.
// Longer requests take a 256-bit power and at most 37 digits.
#include "report_output/decimal_digits.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "report_output/decimal_digits_exact.h"
#include "report_output/decimal_digits_scaling.h"
#include "report_output/decimal_digits_tables.h"
#include "report_output/uint128.h"

namespace zolvex::report_output {
namespace {

using detail::BinaryValue;

constexpr int shortRequestDigits = 17;  // requests up to here use the 64- and 128-bit tables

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

// ceil(2^exponent / divisor), by long division.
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

// floor(n / 10^16) for n < 2^127, by a product with m = ceil(2^(128 + L) / 10^16),
// 2^L <= 10^16 < 2^(L+1): the product's excess n * (m * 10^16 - 2^(128+L)) / 2^(128+L)
// stays below one unit of n / 10^16, so the floor is exact.
inline UInt128 divideByPow10_16(UInt128 n) {
    constexpr int shift = detail::floorLog2Pow10(16);
    constexpr UInt128 multiplier = ceilPowerOfTwoOver(128 + shift, pow10U128(16));
    return multiplyHigh(n, multiplier) >> shift;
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

// n < 10^count as exactly `count` digits, 7, 3 -> "007", for 1 <= count <= 19, in
// blocks of eight: the first block holds the leading digits, shifted down over its
// leading zeros so that zero bytes follow them, and later blocks overlap it. Nothing past
// `count` is written but those zero bytes: the result's digits start zeroed. Fixed-size
// stores only, no call to copy a variable length; inline, as the stores are fewer
// instructions than a call to them and the spills around it.
[[gnu::always_inline]] inline void writeDigits(std::uint64_t n, int count, char* out) {
    if (count <= 8) {
        storeEight(out, eightDigits(n) >> (8 * (8 - count)));
        return;
    }
    if (count <= 16) {
        const std::uint64_t high = n / 100000000;
        storeEight(out, eightDigits(high) >> (8 * (16 - count)));
        storeEight(out + count - 8, eightDigits(n - high * 100000000));
        return;
    }
    const std::uint64_t top = n / 10000000000000000u;
    const std::uint64_t rest = n - top * 10000000000000000u;
    const std::uint64_t middle = rest / 100000000;
    storeEight(out, eightDigits(top) >> (8 * (24 - count)));
    storeEight(out + count - 16, eightDigits(middle));
    storeEight(out + count - 8, eightDigits(rest - middle * 100000000));
}

// n < 10^count as exactly `count` digits, 1 <= count <= 37: beyond 19 digits, the last 16
// apart, and beyond 35 the 16 before them too; the leading digits go first so that later
// blocks overwrite the zero bytes behind them.
inline void writeLongDigits(UInt128 n, int count, char* out) {
    constexpr std::uint64_t pow10_16 = 10000000000000000u;
    if (count <= 19) {
        writeDigits(static_cast<std::uint64_t>(n), count, out);
        return;
    }
    const UInt128 high = divideByPow10_16(n);
    if (count <= 35) {
        writeDigits(static_cast<std::uint64_t>(high), count - 16, out);
    } else {
        const UInt128 top = divideByPow10_16(high);
        writeDigits(static_cast<std::uint64_t>(top), count - 32, out);
        writeDigits(static_cast<std::uint64_t>(high - top * pow10_16), 16, out + count - 32);
    }
    writeDigits(static_cast<std::uint64_t>(n - high * pow10_16), 16, out + count - 16);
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

// A condition as a number the compiler cannot see through, so that it stays an add and
// never becomes a branch: rounding directions and decimal exponents are as random as the
// values, and a branch on them would often be mispredicted.
inline std::uint64_t asData(bool condition) {
    std::uint64_t value = condition ? 1 : 0;
#if defined(__GNUC__)
    asm("" : "+r"(value));
#endif
    return value;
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

// 10^(estimate-1) <= 2^(x-1) < 10^estimate for |v| in [2^(x-1), 2^x), x = binaryExponent
// + 64: the decimal exponent E of |v| is estimate or estimate + 1.
inline int estimatedDecimalExponent(int binaryExponent) {
    return detail::floorLog10Pow2(binaryExponent + 63) + 1;
}

// The power of ten 10^q rounded up to a 64-bit significand.
inline std::uint64_t pow10RoundedUp64(int q) {
    return detail::pow10Table64[q - detail::pow10Table64Lowest][0];
}

// Whether |v| = normalised * 2^binaryExponent reaches 10^estimate, which lies above the
// bottom of its binade 2^(binaryExponent+63). A power in a higher binade is out of reach;
// one in the same binade is compared by significands, the power's rounded up.
inline bool reachesPowerOfTen(std::uint64_t normalised, int binaryExponent, int estimate) {
    const bool sameBinade = detail::floorLog2Pow10(estimate) == binaryExponent + 63;
    const bool notBelow = normalised >= pow10RoundedUp64(estimate);
    return sameBinade & notBelow;
}

// E, with 10^(E-1) <= |v| < 10^E.
inline int decimalExponent(std::uint64_t normalised, int binaryExponent, int estimate) {
    return estimate +
           static_cast<int>(asData(reachesPowerOfTen(normalised, binaryExponent, estimate)));
}

// The integer part of a product rounded to nearest, ties to even, from the word that
// holds it above `shift` bits of fraction. `proven` is the fraction that follows the word
// and lies above the product's error (0 when none does), `rest` what follows that. An
// exact product is rounded as it stands. An inexact one lies above the exact product by
// less than one unit of the last proven bit, so a fraction with a proven bit below its
// half bit is more than that away from 0 and from one half; without one, the rounding is
// undecided: all ones.
template <typename Word>
inline Word roundedInteger(Word word, int shift, std::uint64_t proven, std::uint64_t rest,
                           bool exact) {
    const Word integer = word >> shift;
    const Word halfBit = Word{1} << (shift - 1);
    const bool belowHalfBit = ((word & (halfBit - 1)) != 0) | (proven != 0);
    if (!exact && !belowHalfBit) return ~Word{0};
    const bool aboveHalfBit = (word & halfBit) != 0;
    const bool beyondHalf = belowHalfBit | (exact & (rest != 0));
    return integer + asData(aboveHalfBit & (beyondHalf | ((integer & 1) != 0)));
}

// An undecided rounding: the fraction is within the error of 0 or of one half, so it is
// decided exactly when |v| * 10^q is an integer or a half; all ones when it is neither.
template <typename Word>
Word settledInteger(Word word, int shift, BinaryValue value, int q) {
    const bool nearHalf = ((word >> (shift - 1)) & 1) != 0;
    if (!scalesToInteger(value, q, nearHalf ? 1 : 0)) return ~Word{0};
    const Word integer = word >> shift;
    return integer + (nearHalf && (integer & 1) != 0 ? 1 : 0);
}

// Requests of 1 to 17 digits: |v| * 10^q, q = count - E, has exactly `count` integer
// digits, rounded by the product's fraction. Here by the 128-bit power, and where that
// cannot decide, by whether |v| * 10^q is an integer or a half, or by big integers.
void shortDigits(BinaryValue value, std::uint64_t normalised, int binaryExponent, int exponent,
                 int count, DigitRequest request, DecimalDigits& result) {
    const int q = count - exponent;
    const std::uint64_t* power = detail::pow10Table128[q - detail::pow10Table128Lowest];
    const UInt128 low = UInt128{normalised} * power[1];
    const UInt128 high = UInt128{normalised} * power[0];
    const auto word0 = static_cast<std::uint64_t>(low);
    const auto lowHigh = static_cast<std::uint64_t>(low >> 64);
    const std::uint64_t word1 = static_cast<std::uint64_t>(high) + lowHigh;
    const std::uint64_t word2 = static_cast<std::uint64_t>(high >> 64) + (word1 < lowHigh ? 1 : 0);
    // The product is |v| * 10^q * 2^(shift + 128), and |v| * 10^q < 10^17 < 2^57, so its
    // integer part is in the top word with at least 6 bits of fraction below it.
    const int shift = -(binaryExponent + detail::floorLog2Pow10(q)) - 1;
    const bool exactPower = q >= 0 && q <= 55;  // 5^55 < 2^128
    constexpr std::uint64_t undecided = ~std::uint64_t{0};
    std::uint64_t kept = roundedInteger(word2, shift, word1, word0, exactPower);
    if (kept == undecided) kept = settledInteger(word2, shift, value, q);
    if (kept == undecided) {
        setExact(result, value, request);
        return;
    }
    if (kept == pow10U64[count]) {
        setCarried(result, value.negative, request, exponent, count);
        return;
    }
    setFinite(result, value.negative, exponent, count);
    writeDigits(kept, count, result.generated);
}

// Requests beyond 17 digits, rounded at the 37th at most, and requests of no digit at
// all: |v| * 10^q, q = keptCount - E, has exactly keptCount = min(max(count, 1), 37)
// integer digits. Out of line, as the rarer path.
[[gnu::noinline]] void longDigits(BinaryValue value, std::uint64_t normalised, int binaryExponent,
                                  int exponent, std::int64_t count, DigitRequest request,
                                  DecimalDigits& result) {
    const int keptCount =
        static_cast<int>(std::clamp<std::int64_t>(count, 1, DecimalDigits::maxGeneratedDigits));
    const int q = keptCount - exponent;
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
    const UInt128 top =
        (UInt128{(sum >> 64) + (product0 >> 64)} << 64) | static_cast<std::uint64_t>(sum);
    // The product is |v| * 10^q * 2^(shift + 192), and 1 <= |v| * 10^q < 10^37 < 2^123,
    // so its integer part is in the top two words, 4 <= shift <= 127.
    const int shift = 63 - binaryExponent - detail::floorLog2Pow10(q);
    const bool exactPower = q >= 0 && q <= 110;  // 5^110 < 2^256
    const UInt128 undecided = ~UInt128{0};

    if (count == 0) {
        // No digit shown: the one digit D of |v| * 10^q rounds to 0, or to a 1 one place
        // higher. The product's error can only lower D's fraction by less than the error,
        // so only D = 5 needs to know what follows it exactly: 5 alone is a half, and
        // stays at the even 0.
        const auto digit = static_cast<std::uint64_t>(top >> shift);
        bool up = digit > 5;
        if (digit == 5) {
            const bool fractionProven =
                (top & ((UInt128{1} << shift) - 1)) != 0 || (word2 | word1) != 0;
            if (fractionProven) {
                up = true;
            } else if (exactPower) {
                up = word0 != 0;
            } else if (!scalesToInteger(value, q, 0)) {
                setExact(result, value, request);
                return;
            }
        }
        if (up) {
            setCarried(result, value.negative, request, exponent, 0);
            return;
        }
        setZero(result, value.negative, request);
        return;
    }

    UInt128 kept = roundedInteger(top, shift, word2 | word1, word0, exactPower);
    if (kept == undecided) kept = settledInteger(top, shift, value, q);
    if (kept == undecided) {
        setExact(result, value, request);
        return;
    }
    if (kept == pow10U128(keptCount)) {
        setCarried(result, value.negative, request, exponent, count);
        return;
    }
    setFinite(result, value.negative, exponent, count);
    writeLongDigits(kept, keptCount, result.generated);
}

[[gnu::noinline]] DecimalDigits specialDigits(DigitsKind kind, bool negative, const char* text) {
    DecimalDigits result;
    result.kind = kind;
    result.negative = negative;
    result.length = static_cast<std::int32_t>(std::strlen(text));
    std::memcpy(result.generated, text, static_cast<std::size_t>(result.length));
    return result;
}

// Every value and request. The result is filled in place: the caller's copy of it is the
// only one, and its digits are read back no sooner than the caller reads them.
[[gnu::noinline]] void generateDigits(double value, DigitRequest request, DecimalDigits& result) {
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
    const int exponent =
        decimalExponent(normalised, binaryExponent, estimatedDecimalExponent(binaryExponent));
    const std::int64_t count = detail::requestedDigitCount(request, exponent);
    if (count < 0) {
        setZero(result, negative, request);
        return;
    }
    if (count >= 1 && count <= shortRequestDigits) {
        return shortDigits(binary, normalised, binaryExponent, exponent, static_cast<int>(count),
                           request, result);
    }
    longDigits(binary, normalised, binaryExponent, exponent, count, request, result);
}

// The common case, inline in both public functions: a normal value, a request of 1 to 17
// digits, a rounding that the power rounded up to 64 bits decides (all but about
// 2^(count * log2(10) - 63) of values), and no carry. A normal value with a longer
// request goes straight on to the long path. False leaves it all to generateDigits.
[[gnu::always_inline]] inline bool commonDigits(double value, DigitRequest request,
                                                DecimalDigits& result) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
    if (biasedExponent == 0 || biasedExponent == 0x7ff) return false;
    const std::uint64_t normalised = (bits << 11) | (std::uint64_t{1} << 63);
    const int binaryExponent = biasedExponent - 1075 - 11;
    const int estimate = estimatedDecimalExponent(binaryExponent);
    const int exponent = decimalExponent(normalised, binaryExponent, estimate);
    const std::int64_t count = detail::requestedDigitCount(request, exponent);
    if (count < 1) return false;
    if (count > shortRequestDigits) {
        const BinaryValue binary{(bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52),
                                 biasedExponent - 1075, (bits >> 63) != 0};
        longDigits(binary, normalised, binaryExponent, exponent, count, request, result);
        return true;
    }

    // q = count - E. A fraction request whose cap is out of reach scales by 10^d whatever
    // E is, so its product need not wait for E: the table load and the multiplication
    // start at once instead of behind the comparison that settles E.
    const bool capOutOfReach = request.mode == DigitRequest::Mode::fraction &&
                               std::int64_t{request.count} + estimate + 1 <= request.cap;
    const int q = capOutOfReach ? request.count : static_cast<int>(count) - exponent;
    const UInt128 product = UInt128{normalised} * pow10RoundedUp64(q);
    // The product is |v| * 10^q * 2^(shift + 64): the shift of the 128-bit product.
    const int shift = -(binaryExponent + detail::floorLog2Pow10(q)) - 1;
    const bool exactPower = q >= 0 && q <= 27;  // 5^27 < 2^64
    const std::uint64_t kept = roundedInteger(static_cast<std::uint64_t>(product >> 64), shift, 0,
                                              static_cast<std::uint64_t>(product), exactPower);
    if (kept == ~std::uint64_t{0} || kept == pow10U64[count]) return false;
    setFinite(result, (bits >> 63) != 0, exponent, count);
    writeDigits(kept, static_cast<int>(count), result.generated);
    return true;
}

// Both public functions carry the common case inline, so that the binary32 one does not
// reach it through a call to the binary64 one: the common case is only a few dozen
// instructions, of which a call and the result passed back through memory once more
// would be a large share.
[[gnu::always_inline]] inline DecimalDigits digitsOf(double value, DigitRequest request) {
    DecimalDigits result;
    if (!commonDigits(value, request, result)) generateDigits(value, request, result);
    return result;
}

}  // namespace

DecimalDigits toDecimalDigits(double value, DigitRequest request) noexcept {
    return digitsOf(value, request);
}

// Every binary32 value is exactly a binary64 value: the same exact expansion.
DecimalDigits toDecimalDigits(float value, DigitRequest request) noexcept {
    return digitsOf(static_cast<double>(value), request);
}

// The digits past the request's last place weighed against half a unit there, as the
// exact expansion's would be; only a half is left undecided. In place, with no copy of
// the whole result: rounding again is worth doing only while it costs less than asking
// the generator, and a copy would take most of that margin.
bool roundToFewerPlaces(DecimalDigits& digits, DigitRequest request) noexcept {
    switch (digits.kind) {
        case DigitsKind::nan:
        case DigitsKind::infinity:
            return true;
        case DigitsKind::zero:
            digits = detail::zeroDigits(digits.negative, request);
            return true;
        case DigitsKind::finite:
            break;
    }
    const std::int64_t count = detail::requestedDigitCount(request, digits.exponent);
    if (count >= digits.length) return false;  // no digit past the last place
    if (count < 0) {
        digits = detail::zeroDigits(digits.negative, request);
        return true;
    }

    // Past the generated digits every digit is "0": then nothing is dropped but zeros.
    const int generated = std::min(digits.length, DecimalDigits::maxGeneratedDigits);
    const int kept = static_cast<int>(std::min<std::int64_t>(count, generated));
    bool beyondFirst = false;
    for (int i = kept + 1; i < generated; ++i) beyondFirst |= digits.generated[i] != '0';
    const char first = kept < generated ? digits.generated[kept] : '0';
    if (first == '5' && !beyondFirst) return false;
    const bool up = first >= '5';

    if (kept == 0) {
        digits = up ? detail::carriedDigits(digits.negative, request, digits.exponent, 0)
                    : detail::zeroDigits(digits.negative, request);
        return true;
    }
    for (int i = kept; i < generated; ++i) digits.generated[i] = '\0';
    digits.length = static_cast<std::int32_t>(count);
    if (up && !detail::incrementedLastDigit(digits.generated, kept)) {
        digits = detail::carriedDigits(digits.negative, request, digits.exponent, count);
    }
    return true;
}

}  // namespace zolvex::report_output

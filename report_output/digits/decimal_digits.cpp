// toDecimalDigits: special kinds first, then the digits of |v| from one product of its
// significand with a power of ten rounded up. The decimal exponent E of |v| is settled
// first, by one comparison with a power of ten, so that a request of n digits scales |v|
// by 10^(n - E): the product's integer part is then the n digits themselves, and its
// fraction, weighed against one half, rounds them. A power rounded up to 64 bits decides
// almost every request of up to 17 digits; where the product's error leaves the fraction
// too close to 0 or to one half, a 128-bit power decides, then an exact test for
// integers and halves, and the rare case left over goes to big-integer arithmetic.
// Longer requests take a 256-bit power and at most 37 digits, unless |v| scaled to them
// is an integer, whose digits need no rounding. A fraction request that keeps no digit
// of |v| needs none generated: zero, or a 1 in its last place past a half. A fraction
// request of d <= 27 places that its cap leaves whole scales by 10^d, which 64 bits hold
// exactly: the product is the whole number |v| * 10^d, rounded with no error bound. A
// binary32 value's request of d <= 12 places forms that whole number in 64 bits from its
// own significand, with no power table at all.
//
// roundToPlaces: the same whole number |v| * 10^d, from the same two products, handed
// back as the numbers either side of the point instead of as digits: the integer part of
// |v| is its significand shifted, and the fraction what the rounding adds to it. The
// fixed field writes those two numbers straight into their places, so that its usual
// field builds no digit string only to split it at the point again.
#include "report_output/decimal_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "report_output/digits/digit_writer.h"
#include "report_output/digits/exact_digits.h"
#include "report_output/digits/powers_of_ten.h"
#include "report_output/digits/uint128.h"

namespace zolvex::report_output {
namespace {

using detail::BinaryValue;

constexpr int shortRequestDigits = 17;  // requests up to here use the 64- and 128-bit tables

// A product with a power 10^q, 0 <= q <= these, rounded up to 64, 128 or 256 bits, is exact.
constexpr int exactPowers64 = detail::largestPowerOfFiveBelow(64);
constexpr int exactPowers128 = detail::largestPowerOfFiveBelow(128);
constexpr int exactPowers256 = detail::largestPowerOfFiveBelow(256);
static_assert(exactPowers64 == 27 && exactPowers128 == 55 && exactPowers256 == 110);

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

// 5^0 to 5^exactPowers64: |v| * 10^j = significand * 5^j * 2^(binaryExponent + j).
constexpr auto pow5U64 = [] {
    std::array<std::uint64_t, exactPowers64 + 1> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}();

constexpr UInt128 pow10U128(int exponent) {
    return exponent < 20 ? UInt128{pow10U64[exponent]}
                         : UInt128{pow10U64[exponent - 19]} * pow10U64[19];
}

// Whether |v| * 10^q * 2^extraTwos is an integer: for q >= 0 the factors of 2 of |v|
// must be paid for, and for q < 0 its significand must hold both 2^-q and 5^-q.
bool scalesToInteger(BinaryValue value, int q, int extraTwos) {
    const int twos = std::countr_zero(value.significand) + value.binaryExponent + extraTwos;
    if (q >= 0) return twos + q >= 0;
    if (-q > exactPowers64 || twos < -q) return false;  // no 64-bit significand holds 5^-q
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
[[gnu::noinline]] void setZero(DecimalDigits& result, bool negative, const DigitRequest& request) {
    result = detail::zeroDigits(negative, request);
}

[[gnu::noinline]] void setCarried(DecimalDigits& result, bool negative, const DigitRequest& request,
                                  int exponent, std::int64_t count) {
    result = detail::carriedDigits(negative, request, exponent, count);
}

[[gnu::noinline]] void setExact(DecimalDigits& result, BinaryValue value,
                                const DigitRequest& request) {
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

// Whether |v|, with 10^(E-1) <= |v| < 10^E, is more than half of 10^E: 2|v| > 10^E, from
// the binades of 2|v| and 10^E and, in the same binade, their significands. A power
// rounded up lies above 10^E by less than one unit of its significand, so a significand
// of |v| at or above it is above 10^E; only an exact power can be met by a half.
//   0.6, E = 0 -> true;  0.5, E = 0 -> false (a half);  0.04, E = -1 -> false
inline bool aboveHalfOfPowerOfTen(std::uint64_t normalised, int binaryExponent, int exponent) {
    const int twiceBinade = binaryExponent + 64;  // 2|v| in [2^twiceBinade, 2^(twiceBinade+1))
    const int powerBinade = detail::floorLog2Pow10(exponent);
    if (twiceBinade != powerBinade) return twiceBinade > powerBinade;
    const std::uint64_t power = pow10RoundedUp64(exponent);
    const bool exactPower = exponent >= 0 && exponent <= exactPowers64;
    return normalised > power || (normalised == power && !exactPower);
}

// A fraction request that keeps no digit of |v| and rounds it to zero: "0" as many times
// as the request shows, d + 1 up to its cap. `result` is still as constructed.
//   1e-30 at 8 fraction digits, cap 13 -> "000000000"
[[gnu::always_inline]] inline void setRoundedToZero(DecimalDigits& result, bool negative,
                                                    const DigitRequest& request) {
    result.negative = negative;
    const std::int64_t length = std::max<std::int64_t>(
        std::min<std::int64_t>(std::int64_t{request.count} + 1, request.cap), 0);
    result.length = static_cast<std::int32_t>(length);
    detail::writeZeros(result.generated, static_cast<int>(std::min<std::int64_t>(
                                             length, DecimalDigits::maxGeneratedDigits)));
}

// A fraction request that keeps no digit of |v|, 10^(E-1) <= |v| < 10^E, with E one place
// past its last (count 0): |v| rounds to a 1 in that place when it is more than half of
// it, else to zero. `result` is still as constructed.   0.006 at 2 -> "1", exponent -1
[[gnu::always_inline]] inline void setNoDigitKept(DecimalDigits& result, bool negative,
                                                  const DigitRequest& request,
                                                  std::uint64_t normalised, int binaryExponent,
                                                  int exponent) {
    if (!aboveHalfOfPowerOfTen(normalised, binaryExponent, exponent)) {
        return setRoundedToZero(result, negative, request);
    }
    result.kind = DigitsKind::finite;
    result.negative = negative;
    result.exponent = exponent + 1;
    result.length = 1;
    result.generated[0] = '1';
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
                 int count, const DigitRequest& request, DecimalDigits& result) {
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
    const bool exactPower = q >= 0 && q <= exactPowers128;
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
    detail::writeDigits(kept, count, result.generated);
}

// Requests beyond 17 digits, rounded at the 37th at most, and requests of no digit at
// all: |v| * 10^q, q = keptCount - E, has exactly keptCount = min(max(count, 1), 37)
// integer digits. Out of line, as the rarer path.
[[gnu::noinline]] void longDigits(BinaryValue value, std::uint64_t normalised, int binaryExponent,
                                  int exponent, std::int64_t count, const DigitRequest& request,
                                  DecimalDigits& result) {
    const int keptCount =
        static_cast<int>(std::clamp<std::int64_t>(count, 1, DecimalDigits::maxGeneratedDigits));
    const int q = keptCount - exponent;

    // |v| * 10^q = significand * 5^q * 2^(binaryExponent + q) is an integer when its
    // binary places reach no further than 10^-q: its digits are exact, with no rounding.
    // An integer |v| is its own digits followed by q zeros (1e20 at 8 fraction digits:
    // 21 digits, then 8 zeros); a product of a few binary places, 2^52 - 0.5 at 8 fraction
    // digits, has 24 digits that 5^8 and a shift give.
    if (count >= 1 && q >= 0) {
        if (value.binaryExponent >= 0) {
            setFinite(result, value.negative, exponent, count);
            detail::writeLongDigits(UInt128{value.significand} << value.binaryExponent, exponent,
                                    result.generated);
            detail::writeZeros(result.generated + exponent, q);
            return;
        }
        if (value.binaryExponent + q >= 0 && q <= exactPowers64) {
            setFinite(result, value.negative, exponent, count);
            const UInt128 scaled = UInt128{value.significand} * pow5U64[q];
            detail::writeLongDigits(scaled << (value.binaryExponent + q), keptCount,
                                    result.generated);
            return;
        }
    }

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
    const bool exactPower = q >= 0 && q <= exactPowers256;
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
    detail::writeLongDigits(kept, keptCount, result.generated);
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
[[gnu::noinline]] void generateDigits(double value, const DigitRequest& request,
                                      DecimalDigits& result) {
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

// For each bit width b, 10^floor(b * log10(2)): the one power of ten that an integer of
// b bits may reach or not, and by that have a digit more.
constexpr auto powerOfTenAtBitWidth = [] {
    std::array<std::uint64_t, 65> powers{};
    for (int bits = 0; bits <= 64; ++bits) powers[bits] = pow10U64[detail::floorLog10Pow2(bits)];
    return powers;
}();

// How many digits n has, n >= 1: 1 -> 1, 10 -> 2, 2^64 - 1 -> 20. The power is loaded by
// the bit width itself, beside the count it may add to, not after it.
inline int digitCount(std::uint64_t n) {
    const int bits = std::bit_width(n);
    const int belowOrAt = detail::floorLog10Pow2(bits);  // 10^belowOrAt <= 2^bits
    return belowOrAt + static_cast<int>(n >= powerOfTenAtBitWidth[bits]);
}

// A binary32 |v| = m * 2^-shift.
inline int binary32Shift(std::uint32_t bits) {
    return 150 - static_cast<int>((bits >> 23) & 0xff);
}

// Whether |v| * 10^d of a binary32 |v| = m * 2^-shift is the exact product
// m * 10^d < 2^24 * 10^12 < 2^64 shifted: at most 12 places, and 2^-40 <= |v| < 2^23, a
// normal value (shift <= 63, not NaN or infinity).
inline bool binary32WholeNumber(int shift, int d) {
    constexpr int wholeNumberPlaces = 12;
    return d >= 0 && d <= wholeNumberPlaces && shift >= 1 && shift <= 63;
}

// |v| * 10^d rounded, ties to even on the exact value, by one shift of the exact product,
// with no power of ten rounded.   0.125f = 2^23 * 2^-26, 2 places: 2^23 * 100 >> 26 = 12
inline std::uint64_t binary32TimesPowerOfTen(std::uint32_t bits, int shift, int d) {
    const std::uint64_t significand = (bits & 0x7fffff) | 0x800000;  // normal: shift <= 63
    return roundedInteger(significand * pow10U64[d], shift, 0, 0, true);
}

// A binary32 fraction request of at most 12 places for |v| = m * 2^-shift, 1 <= shift <=
// 63: one shift rounds |v| * 10^d to the whole number R whose digits the result holds,
// with no decimal exponent to settle first: R's own length gives it, a carry included.
// False leaves the request to the other paths: a longer one, |v| >= 2^23 or below 2^-40,
// or an R longer than the cap.
//   39.97498321533203125f, 5 places: R = 3997498, 7 digits, exponent 2
//   0.006f, 2 places: R = 1, exponent -1;  0.004f: R = 0, a zero result
[[gnu::always_inline]] inline bool wholeNumberDigits(std::uint32_t bits,
                                                     const DigitRequest& request,
                                                     DecimalDigits& result) {
    const int shift = binary32Shift(bits);
    const int d = request.count;
    if (request.mode != DigitRequest::Mode::fraction || !binary32WholeNumber(shift, d)) {
        return false;
    }
    const std::uint64_t whole = binary32TimesPowerOfTen(bits, shift, d);
    const bool negative = (bits >> 31) != 0;
    if (whole == 0) {
        setRoundedToZero(result, negative, request);
        return true;
    }
    const int count = digitCount(whole);
    if (count > request.cap) return false;
    setFinite(result, negative, count - d, count);
    detail::writeDigits(whole, count, result.generated);
    return true;
}

// The shift of the product of |v| = normalised * 2^binaryExponent with 10^q rounded up
// to 64 bits: the 128-bit product is |v| * 10^q * 2^(shift + 64).
inline int productShift64(int binaryExponent, int q) {
    return -(binaryExponent + detail::floorLog2Pow10(q)) - 1;
}

// |v| * 10^q rounded to a whole number, ties to even, from that product, for 1 <= shift
// <= 63 and |v| * 10^q below 10^17; all ones where the product's error leaves the rounding
// undecided (all but about 2^(log2(|v| * 10^q) - 63) of values are decided).
inline std::uint64_t roundedProduct64(std::uint64_t normalised, int q, int shift) {
    const UInt128 product = UInt128{normalised} * pow10RoundedUp64(q);
    const bool exactPower = q >= 0 && q <= exactPowers64;
    return roundedInteger(static_cast<std::uint64_t>(product >> 64), shift, 0,
                          static_cast<std::uint64_t>(product), exactPower);
}

// A normal value: |v| = normalised * 2^binaryExponent, the top bit of normalised set.
struct NormalValue {
    std::uint64_t normalised;
    int binaryExponent;
    bool negative;
};

// The common case, inline in both entries: a normal value, a request of 1 to 17
// digits, a rounding that the power rounded up to 64 bits decides (all but about
// 2^(count * log2(10) - 63) of values), and no carry. A normal value with a longer
// request goes straight on to the long path, and one of which a fraction request keeps
// no digit is rounded here. False leaves it all to generateDigits.
[[gnu::always_inline]] inline bool commonDigits(NormalValue value, const DigitRequest& request,
                                                DecimalDigits& result) {
    const std::uint64_t normalised = value.normalised;
    const int binaryExponent = value.binaryExponent;
    const bool negative = value.negative;
    const int estimate = estimatedDecimalExponent(binaryExponent);
    const bool fractionRequest = request.mode == DigitRequest::Mode::fraction;
    // |v| < 10^(estimate + 1): d places with d + estimate + 1 < 0 keep no digit and round
    // |v| to zero, whatever E is. Nothing more of |v| is needed.
    if (fractionRequest && std::int64_t{request.count} + estimate + 1 < 0) {
        setRoundedToZero(result, negative, request);
        return true;
    }
    const int exponent = decimalExponent(normalised, binaryExponent, estimate);
    const std::int64_t count = detail::requestedDigitCount(request, exponent);
    if (count < 0) {
        setRoundedToZero(result, negative, request);
        return true;
    }
    if (count == 0) {
        setNoDigitKept(result, negative, request, normalised, binaryExponent, exponent);
        return true;
    }
    if (count > shortRequestDigits) {
        const BinaryValue binary{normalised >> 11, binaryExponent + 11, negative};
        longDigits(binary, normalised, binaryExponent, exponent, count, request, result);
        return true;
    }

    // q = count - E. A fraction request whose cap is out of reach scales by 10^d whatever
    // E is, so its product need not wait for E: the table load and the multiplication
    // start at once instead of behind the comparison that settles E.
    const bool capOutOfReach =
        fractionRequest && std::int64_t{request.count} + estimate + 1 <= request.cap;
    const int q = capOutOfReach ? request.count : static_cast<int>(count) - exponent;
    const std::uint64_t kept = roundedProduct64(normalised, q, productShift64(binaryExponent, q));
    if (kept == ~std::uint64_t{0} || kept == pow10U64[count]) return false;
    setFinite(result, negative, exponent, count);
    detail::writeDigits(kept, static_cast<int>(count), result.generated);
    return true;
}

}  // namespace

DecimalDigits detail::decimalDigits(double value, DigitRequest::Mode mode, int count,
                                    int cap) noexcept {
    const DigitRequest request{mode, count, cap};
    DecimalDigits result;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
    if (biasedExponent != 0 && biasedExponent != 0x7ff) {
        const NormalValue normal{(bits << 11) | (std::uint64_t{1} << 63),
                                 biasedExponent - 1075 - 11, (bits >> 63) != 0};
        if (commonDigits(normal, request, result)) return result;
    }
    generateDigits(value, request, result);
    return result;
}

// A binary32 value is decoded from its own bits: a conversion to binary64 first would
// lengthen the common path by its latency. Its exact expansion is the binary64 value's.
namespace {

// Every binary32 request that the whole-number product does not serve. Out of line, so
// that the shortcut keeps the few registers it needs and saves none.
[[gnu::noinline]] void binary32Digits(std::uint32_t bits, DigitRequest::Mode mode, int count,
                                      int cap, DecimalDigits& result) {
    const DigitRequest request{mode, count, cap};
    const int biasedExponent = static_cast<int>((bits >> 23) & 0xff);
    if (biasedExponent != 0 && biasedExponent != 0xff) {
        const NormalValue normal{(std::uint64_t{bits} << 40) | (std::uint64_t{1} << 63),
                                 biasedExponent - 150 - 40, (bits >> 31) != 0};
        if (commonDigits(normal, request, result)) return;
    }
    generateDigits(static_cast<double>(std::bit_cast<float>(bits)), request, result);
}

}  // namespace

DecimalDigits detail::decimalDigits(float value, DigitRequest::Mode mode, int count,
                                    int cap) noexcept {
    const DigitRequest request{mode, count, cap};
    DecimalDigits result;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    if (!wholeNumberDigits(bits, request, result)) binary32Digits(bits, mode, count, cap, result);
    return result;
}

namespace {

// |v| rounded to d places, d <= 19, from R, |v| * 10^d rounded, and the integer part of
// |v|, below 2^32: R lies from integerPart * 10^d up to (integerPart + 1) * 10^d, a carry
// into the integer part.   9.996, 2 places: R = 1000, integer part 9 -> 10 and 0
inline RoundedToPlaces splitAtPoint(std::uint64_t rounded, std::uint64_t integerPart, int d,
                                    bool negative) {
    const std::uint64_t scale = pow10U64[d];
    const std::uint64_t fraction = rounded - integerPart * scale;
    const bool carried = fraction == scale;
    const std::uint64_t kept = integerPart + (carried ? 1 : 0);
    return {carried ? 0 : fraction, static_cast<std::uint32_t>(kept), negative, (kept >> 32) == 0};
}

}  // namespace

// |v| * 10^d below 10^17, rounded by the product with 10^d rounded up to 64 bits, as the
// common case of toDecimalDigits rounds it; the integer part of |v| is its significand
// shifted.
RoundedToPlaces roundToPlaces(double value, int d) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
    constexpr int maxPlaces = 19;  // 10^19 < 2^64
    if (d < 0 || d > maxPlaces || biasedExponent == 0x7ff) return {};
    // Zero, or below 2^-1022: zero at up to 19 places.
    const RoundedToPlaces zero{0, 0, negative, true};
    if (biasedExponent == 0) return zero;
    const std::uint64_t normalised = (bits << 11) | (std::uint64_t{1} << 63);
    const int binaryExponent = biasedExponent - 1075 - 11;
    // |v| < 10^(estimate + 1), so |v| * 10^d < 10^reach.
    const int reach = d + estimatedDecimalExponent(binaryExponent) + 1;
    if (reach < 0) return zero;
    if (reach > shortRequestDigits) return {};
    const int shift = productShift64(binaryExponent, d);
    if (shift > 63) return {};  // |v| * 10^d below 1: rounding it to 0 or 1 is left to the digits
    const std::uint64_t rounded = roundedProduct64(normalised, d, shift);
    if (rounded == ~std::uint64_t{0}) return {};  // undecided: never, 10^d being exact here
    const int integerShift = -binaryExponent;     // at least 7: |v| < 10^17 < 2^57
    const std::uint64_t integerPart = integerShift < 64 ? normalised >> integerShift : 0;
    return splitAtPoint(rounded, integerPart, d, negative);
}

// The binary32 whole-number product where it applies, else the binary64 way.
RoundedToPlaces roundToPlaces(float value, int d) noexcept {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const int shift = binary32Shift(bits);
    if (!binary32WholeNumber(shift, d)) return roundToPlaces(static_cast<double>(value), d);
    const std::uint64_t significand = (bits & 0x7fffff) | 0x800000;
    return splitAtPoint(binary32TimesPowerOfTen(bits, shift, d), significand >> shift, d,
                        (bits >> 31) != 0);
}

}  // namespace zolvex::report_output

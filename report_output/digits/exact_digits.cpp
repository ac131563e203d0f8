// The exact way to the digits: the whole decimal expansion of |v| from big-integer
// arithmetic, rounded as a string. Slow but certain; the fast path falls back to it
// when its approximation cannot decide a rounding.
#include "report_output/digits/exact_digits.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cstdint>
#include <limits>

#include "report_output/digits/exact_digits.h"
#include "report_output/digits/powers_of_ten.h"

namespace zolvex::report_output::detail {
namespace {

// The largest n with 10^n below 2^bits, for bits below 64. 32 -> 9.
constexpr int largestPowerOfTenBelow(int bits) {
    assert(bits >= 1 && bits < 64);
    int n = 0;
    for (std::uint64_t power = 10; power < (std::uint64_t{1} << bits); power *= 10) ++n;
    return n;
}

// |v| as an integer: m * 2^e for e >= 0, below 2^DBL_MAX_EXP, or m * 5^-e for e < 0, m
// below 2^DBL_MANT_DIG and -e at most that of the smallest subnormal, 2^-1074.
constexpr int mostFives = DBL_MANT_DIG - DBL_MIN_EXP;
// Bits enough for 5^n: log2(5) < 2.322.
constexpr int powerOfFiveBits(int n) {
    return n * 2322 / 1000 + 1;
}
constexpr int maxIntegerBits = std::max(DBL_MAX_EXP, DBL_MANT_DIG + powerOfFiveBits(mostFives));
static_assert(mostFives == 1074 && maxIntegerBits == 53 + 2494);

constexpr int limbBits = std::numeric_limits<std::uint32_t>::digits;
constexpr int bigLimbCount = (maxIntegerBits + limbBits - 1) / limbBits;
// The largest m * 2^e is placed in the three limbs from e / 32 up.
static_assert((DBL_MAX_EXP - DBL_MANT_DIG) / limbBits + 3 <= bigLimbCount);

// The largest power of five that one limb multiplies by, and of ten that it divides by.
constexpr int fivesPerFactor = largestPowerOfFiveBelow(limbBits);
constexpr int digitsPerGroup = largestPowerOfTenBelow(limbBits);
static_assert(fivesPerFactor == 13 && digitsPerGroup == 9);

constexpr std::uint32_t power(std::uint32_t base, int n) {
    std::uint32_t result = 1;
    for (int i = 0; i < n; ++i) result *= base;
    return result;
}
constexpr std::uint32_t groupDivisor = power(10, digitsPerGroup);

// The digits of an integer below 2^maxIntegerBits (log10(2) < 0.30103), written in whole
// groups: up to digitsPerGroup - 1 more before the leading zeros are dropped.
constexpr int maxExpansionDigits = maxIntegerBits * 30103 / 100000 + 1 + (digitsPerGroup - 1);

// A nonnegative integer in 32-bit limbs, least significant first.
struct BigInteger {
    std::uint32_t limbs[bigLimbCount] = {};
    int size = 0;  // limbs in use; the top one is nonzero unless size is 0

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint64_t product = std::uint64_t{limbs[i]} * factor + carry;
            limbs[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs[size++] = static_cast<std::uint32_t>(carry);
    }

    // Divides in place and returns the remainder.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (int i = size - 1; i >= 0; --i) {
            const std::uint64_t dividend = (remainder << 32) | limbs[i];
            limbs[i] = static_cast<std::uint32_t>(dividend / divisor);
            remainder = dividend % divisor;
        }
        while (size > 0 && limbs[size - 1] == 0) --size;
        return static_cast<std::uint32_t>(remainder);
    }
};

// m * 2^e for e >= 0, or m * 5^-e (= |v| * 10^-e) for e < 0.
BigInteger scaledToInteger(BinaryValue value) {
    BigInteger n;
    const int shift = std::max(value.binaryExponent, 0);
    const std::uint64_t m = value.significand;
    const int low = shift / limbBits;
    const int bits = shift % limbBits;
    // m << bits spans three limbs.
    n.limbs[low] = static_cast<std::uint32_t>(m << bits);
    n.limbs[low + 1] = static_cast<std::uint32_t>(bits == 0 ? m >> 32 : m >> (32 - bits));
    n.limbs[low + 2] = static_cast<std::uint32_t>(bits == 0 ? 0 : m >> (64 - bits));
    n.size = low + 3;
    while (n.size > 0 && n.limbs[n.size - 1] == 0) --n.size;
    for (int fives = -value.binaryExponent; fives > 0; fives -= fivesPerFactor) {
        n.multiply(power(5, std::min(fives, fivesPerFactor)));
    }
    return n;
}

// The decimal digits of n > 0, most significant first, without leading zeros.
int writeDecimal(BigInteger n, char* out) {
    char reversed[maxExpansionDigits];
    int count = 0;
    while (n.size > 0) {
        std::uint32_t group = n.divide(groupDivisor);
        for (int i = 0; i < digitsPerGroup; ++i, group /= 10)
            reversed[count++] = static_cast<char>('0' + group % 10);
    }
    while (count > 0 && reversed[count - 1] == '0') --count;
    std::reverse_copy(reversed, reversed + count, out);
    return count;
}

bool anyNonZero(const char* first, const char* last) {
    return std::any_of(first, last, [](char c) { return c != '0'; });
}

// 0 = keep; 1 = round up. The expansion past `kept` compared with half a unit there;
// an exact half goes to the even neighbour (`previousOdd` says whether that is up).
bool roundsUp(const char* expansion, int length, int kept, bool previousOdd) {
    if (kept >= length) return false;
    const char first = expansion[kept];
    if (first != '5') return first > '5';
    return previousOdd || anyNonZero(expansion + kept + 1, expansion + length);
}

}  // namespace

DecimalDigits exactDecimalDigits(BinaryValue value, DigitRequest request) noexcept {
    char expansion[maxExpansionDigits];
    const int length = writeDecimal(scaledToInteger(value), expansion);
    // 1234e-2 -> 12.34: the integer's digit count, shifted by the powers of ten.
    const int decimalExponent = length + std::min(value.binaryExponent, 0);

    const std::int64_t count = requestedDigitCount(request, decimalExponent);
    if (count < 0) return zeroDigits(value.negative, request);
    if (count == 0) {
        // Nothing kept: above half a unit becomes "1" one place higher; a half stays 0.
        if (!roundsUp(expansion, length, 0, false)) return zeroDigits(value.negative, request);
        return carriedDigits(value.negative, request, decimalExponent, 0);
    }

    const int kept =
        static_cast<int>(std::min<std::int64_t>(count, DecimalDigits::maxGeneratedDigits));
    DecimalDigits result;
    result.kind = DigitsKind::finite;
    result.negative = value.negative;
    result.exponent = decimalExponent;
    result.length = static_cast<std::int32_t>(count);
    const int available = std::min(kept, length);
    std::copy_n(expansion, available, result.generated);
    std::fill(result.generated + available, result.generated + kept, '0');

    const bool lastOdd = (result.generated[kept - 1] - '0') % 2 != 0;
    if (!roundsUp(expansion, length, kept, lastOdd)) return result;
    if (incrementedLastDigit(result.generated, kept)) return result;
    return carriedDigits(value.negative, request, decimalExponent, count);
}

}  // namespace zolvex::report_output::detail

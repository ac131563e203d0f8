// The exact way to the digits: the whole decimal expansion of |v| from big-integer
// arithmetic, rounded as a string. Slow but certain; the fast path falls back to it
// when its approximation cannot decide a rounding.
#include "report_output/decimal_digits_exact.h"

#include <algorithm>
#include <cstdint>

namespace zolvex::report_output::detail {
namespace {

// m * 5^1074 (the smallest subnormal) needs 53 + 2494 bits; m * 2^971 needs 1024.
constexpr int bigLimbCount = 82;
// The expansion of m * 5^1074 has 767 digits; room for whole 9-digit groups beyond it.
constexpr int maxExpansionDigits = bigLimbCount * 32 * 30103 / 100000 + 10;

constexpr std::uint32_t pow10_9 = 1000000000;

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
    const int low = shift / 32;
    const int bits = shift % 32;
    // m << bits spans three limbs.
    n.limbs[low] = static_cast<std::uint32_t>(m << bits);
    n.limbs[low + 1] = static_cast<std::uint32_t>(bits == 0 ? m >> 32 : m >> (32 - bits));
    n.limbs[low + 2] = static_cast<std::uint32_t>(bits == 0 ? 0 : m >> (64 - bits));
    n.size = low + 3;
    while (n.size > 0 && n.limbs[n.size - 1] == 0) --n.size;
    for (int fives = -value.binaryExponent; fives > 0; fives -= 13) {
        std::uint32_t factor = 1;
        for (int i = 0; i < std::min(fives, 13); ++i) factor *= 5;
        n.multiply(factor);
    }
    return n;
}

// The decimal digits of n > 0, most significant first, without leading zeros.
int writeDecimal(BigInteger n, char* out) {
    char reversed[maxExpansionDigits];
    int count = 0;
    while (n.size > 0) {
        std::uint32_t group = n.divide(pow10_9);
        for (int i = 0; i < 9; ++i, group /= 10)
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

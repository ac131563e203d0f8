// The digit generator's powers of ten: where a binary exponent lands in decimal, where a
// power of ten lands in binary, and which powers of ten a product holds exactly (exact
// over every binary64 value; a unit test checks them against exact powers); and the
// powers themselves at 64, 128 and 256 bits, each rounded up: 10^q <= T * 2^b < 10^q +
// 2^b with the top bit of T set, words most significant first. Only the 256-bit powers
// are generated (power_table256.h); the narrower ones are read from them here, when the
// program is compiled.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

#include "report_output/digits/power_table256.h"

namespace zolvex::report_output::detail {

// floor(x * log10(2)) for |x| <= 1650.
constexpr int floorLog10Pow2(int x) {
    assert(x >= -1650 && x <= 1650);
    return (x * 78913) >> 18;
}

// floor(q * log2(10)) for |q| <= 400.
constexpr int floorLog2Pow10(int q) {
    assert(q >= -400 && q <= 400);
    return (q * 1741647) >> 19;
}

// The largest n with 5^n below 2^bits, for 1 <= bits <= 256: a power of ten
// 10^q = 2^q * 5^q rounded up to `bits` bits is exact for 0 <= q <= n.
// 64 -> 27, 128 -> 55, 256 -> 110.
constexpr int largestPowerOfFiveBelow(int bits) {
    assert(bits >= 1 && bits <= 256);
    constexpr int limbCount = 9;           // 5^(n+1) < 2^(bits+3)
    std::uint32_t power[limbCount] = {1};  // 5^n, least significant limb first
    for (int n = 0;; ++n) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : power) {
            const std::uint64_t product = std::uint64_t{limb} * 5 + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        int length = 0;  // the bits of 5^(n+1)
        for (int i = limbCount - 1; i >= 0 && length == 0; --i) {
            if (power[i] != 0) length = 32 * i + std::bit_width(power[i]);
        }
        if (length > bits) return n;
    }
}

// 10^q at 256 bits, pow10Table256BelowLowest <= q <= pow10Table256Highest.
constexpr const std::uint64_t* pow10At256Bits(int q) {
    return q < pow10Table256Lowest ? pow10Table256Below[q - pow10Table256BelowLowest]
                                   : pow10Table256[q - pow10Table256Lowest];
}

// Not constexpr, never defined: a table that calls it does not compile.
void aRoundedUpPowerNeedsAnotherBinaryExponent();

template <int words, int lowest, int highest>
struct PowerRows {
    std::uint64_t rows[highest - lowest + 1][words];
};

// The top `words` words of each 256-bit power, plus one when a word below them is not
// zero. The 256-bit power is already 10^q rounded up, and rounding up twice is rounding
// up once (ceil(ceil(x) / 2^k) = ceil(x / 2^k)), so these are exactly the powers rounded
// up at 64 * words bits: the error bounds of the narrower products still hold.
template <int words, int lowest, int highest>
constexpr PowerRows<words, lowest, highest> roundedUpTopWords() {
    PowerRows<words, lowest, highest> table{};
    for (int q = lowest; q <= highest; ++q) {
        const std::uint64_t* power = pow10At256Bits(q);
        bool wordBelowNotZero = false;
        for (int i = words; i < 4; ++i) wordBelowNotZero = wordBelowNotZero || power[i] != 0;
        std::uint64_t carry = wordBelowNotZero ? 1 : 0;
        for (int i = words - 1; i >= 0; --i) {
            table.rows[q - lowest][i] = power[i] + carry;
            carry = carry != 0 && table.rows[q - lowest][i] == 0 ? 1 : 0;
        }
        // A carry out of the top word would move the power's binary exponent. No power in
        // range has one.
        if (carry != 0) aRoundedUpPowerNeedsAnotherBinaryExponent();
    }
    return table;
}

inline constexpr auto pow10Rows64 = roundedUpTopWords<1, pow10Table64Lowest, pow10Table64Highest>();
inline constexpr auto pow10Rows128 =
    roundedUpTopWords<2, pow10Table128Lowest, pow10Table128Highest>();

inline constexpr const auto& pow10Table64 = pow10Rows64.rows;
inline constexpr const auto& pow10Table128 = pow10Rows128.rows;

}  // namespace zolvex::report_output::detail

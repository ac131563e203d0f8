// The digit generator's powers of ten at 64, 128 and 256 bits, each rounded up:
// 10^q <= T * 2^b < 10^q + 2^b with the top bit of T set, words most significant first.
// Only the 256-bit powers are generated (decimal_digits_table256.h); the narrower ones
// are read from them here, when the program is compiled.
#pragma once

#include <cstdint>

#include "report_output/decimal_digits_table256.h"

namespace zolvex::report_output::detail {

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

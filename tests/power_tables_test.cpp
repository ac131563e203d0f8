// Recomputes every power of ten of the digit generator's tables exactly, and checks the
// exponent arithmetic that picks and places them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "report_output/digits/powers_of_ten.h"

namespace zolvex::report_output::detail {
namespace {

// A nonnegative integer in 32-bit limbs, least significant first; just enough to
// compare powers of two and ten exactly.
struct Big {
    std::vector<std::uint32_t> limbs;

    static Big power(std::uint32_t base, int exponent) {
        Big n{{1}};
        for (int i = 0; i < exponent; ++i) n.multiply(base);
        return n;
    }
    static Big fromWords(const std::uint64_t* words, int count) {  // most significant first
        Big n;
        for (int i = count - 1; i >= 0; --i) {
            n.limbs.push_back(static_cast<std::uint32_t>(words[i]));
            n.limbs.push_back(static_cast<std::uint32_t>(words[i] >> 32));
        }
        return n;
    }
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            carry += std::uint64_t{limb} * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    Big times(const Big& other) const {
        std::vector<std::uint64_t> sums(limbs.size() + other.limbs.size() + 1, 0);
        Big product{std::vector<std::uint32_t>(sums.size(), 0)};
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < other.limbs.size(); ++j) {
                carry += std::uint64_t{limbs[i]} * other.limbs[j] + product.limbs[i + j];
                product.limbs[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
            for (std::size_t k = i + other.limbs.size(); carry != 0; ++k) {
                carry += product.limbs[k];
                product.limbs[k] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
        }
        return product;
    }
    void subtractOne() {
        for (std::uint32_t& limb : limbs) {
            if (limb-- != 0) break;
        }
    }
    // -1, 0 or 1 as *this <, == or > other
    int compare(const Big& other) const {
        const std::size_t size = std::max(limbs.size(), other.limbs.size());
        for (std::size_t i = size; i-- > 0;) {
            const std::uint32_t a = i < limbs.size() ? limbs[i] : 0;
            const std::uint32_t b = i < other.limbs.size() ? other.limbs[i] : 0;
            if (a != b) return a < b ? -1 : 1;
        }
        return 0;
    }
};

// T * 2^b against 10^q without fractions: both sides scaled to integers.
int comparePowers(Big t, int b, int q) {
    Big other{{1}};
    if (b >= 0) {
        t = t.times(Big::power(2, b));
    } else {
        other = other.times(Big::power(2, -b));
    }
    if (q >= 0) {
        other = other.times(Big::power(10, q));
    } else {
        t = t.times(Big::power(10, -q));
    }
    return t.compare(other);
}

// 10^q <= T * 2^b < 10^q + 2^b with the top bit of T set, b from floorLog2Pow10.
template <int words, std::size_t rows>
void expectRoundedUpPowers(const std::uint64_t (&table)[rows][words], int lowest) {
    constexpr int bits = 64 * words;
    for (std::size_t row = 0; row < rows; ++row) {
        const int q = lowest + static_cast<int>(row);
        SCOPED_TRACE(q);
        ASSERT_NE(table[row][0] >> 63, 0u);
        const int b = floorLog2Pow10(q) - (bits - 1);
        Big t = Big::fromWords(table[row], words);
        EXPECT_GE(comparePowers(t, b, q), 0);
        t.subtractOne();
        EXPECT_LT(comparePowers(t, b, q), 0);
    }
}

// The generated 256-bit powers, and the 64- and 128-bit ones read from them.
TEST(PowerTables, EveryEntryIsTheRoundedUpPowerOfTen) {
    expectRoundedUpPowers(pow10Table64, pow10Table64Lowest);
    expectRoundedUpPowers(pow10Table128, pow10Table128Lowest);
    expectRoundedUpPowers(pow10Table256, pow10Table256Lowest);
    expectRoundedUpPowers(pow10Table256Below, pow10Table256BelowLowest);
}

// Every binary64 value lies in [2^(x-1), 2^x) for x from -1073 to 1024, and has the
// decimal exponent E = estimate or estimate + 1, estimate from x. The generator compares
// it with 10^estimate from the 64-bit table and scales it by 10^(n - E): by the 64-bit and
// 128-bit tables for n from 1 to 17 digits, by the 256-bit one for n up to 37.
TEST(PowerTables, CoverEveryBinary64Exponent) {
    const auto estimate = [](int x) { return floorLog10Pow2(x - 1) + 1; };
    EXPECT_EQ(pow10Table64Lowest, estimate(-1073));
    EXPECT_EQ(pow10Table64Highest, 17 - estimate(-1073));
    EXPECT_GE(pow10Table64Highest, estimate(1024));
    EXPECT_EQ(pow10Table128Lowest, 1 - (estimate(1024) + 1));
    EXPECT_EQ(pow10Table128Highest, 17 - estimate(-1073));
    EXPECT_EQ(pow10Table256Lowest, 1 - (estimate(1024) + 1));
    EXPECT_EQ(pow10Table256Highest, 37 - estimate(-1073));
    EXPECT_EQ(std::size(pow10Table64),
              static_cast<std::size_t>(pow10Table64Highest - pow10Table64Lowest + 1));
    EXPECT_EQ(std::size(pow10Table128),
              static_cast<std::size_t>(pow10Table128Highest - pow10Table128Lowest + 1));
    EXPECT_EQ(std::size(pow10Table256),
              static_cast<std::size_t>(pow10Table256Highest - pow10Table256Lowest + 1));
    // The 256-bit powers apart from the table reach down to the 64-bit table's lowest.
    EXPECT_EQ(pow10Table256BelowLowest, pow10Table64Lowest);
    EXPECT_EQ(std::size(pow10Table256Below),
              static_cast<std::size_t>(pow10Table256Lowest - pow10Table256BelowLowest));
}

TEST(PowerTables, ExponentArithmeticIsExact) {
    const Big one{{1}};
    for (int x = -1200; x <= 1200; ++x) {  // 10^k <= 2^x < 10^(k+1)
        SCOPED_TRACE(x);
        const int k = floorLog10Pow2(x);
        EXPECT_GE(comparePowers(one, x, k), 0);
        EXPECT_LT(comparePowers(one, x, k + 1), 0);
    }
    for (int q = -400; q <= 400; ++q) {  // 2^k <= 10^q < 2^(k+1)
        SCOPED_TRACE(q);
        const int k = floorLog2Pow10(q);
        EXPECT_LE(comparePowers(one, k, q), 0);
        EXPECT_GT(comparePowers(one, k + 1, q), 0);
    }
    for (int bits = 1; bits <= 256; ++bits) {  // 5^n < 2^bits <= 5^(n+1)
        SCOPED_TRACE(bits);
        const int n = largestPowerOfFiveBelow(bits);
        EXPECT_LT(Big::power(5, n).compare(Big::power(2, bits)), 0);
        EXPECT_GE(Big::power(5, n + 1).compare(Big::power(2, bits)), 0);
    }
}

}  // namespace
}  // namespace zolvex::report_output::detail

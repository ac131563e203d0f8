/*
 * Checks PortableUInt128 against the compiler's unsigned __int128, which it can only be built
 * beside. Each value is split into the class's two 64-bit words and joined back, so every
 * operation, comparison, shift and conversion is run on both types and the results are held side
 * by side. Values are compared as hex text, so a failure shows both operands and both results.
 * Fixed edge operands and seeded random operands feed the same two checkers, and static_asserts
 * check that the class works at compile time.
 */
#include "report_output/digits/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace zolvex::report_output {
namespace {

#ifndef __SIZEOF_INT128__
#error "the class is checked against the compiler's own 128-bit type"
#endif

using Native = unsigned __int128;

// The high word lands in bits 64 to 127 and the low word fills the rest; high 1 and low 2 give
// 2^64 + 2.
Native toNative(PortableUInt128 x) {
    return (Native{x.high()} << 64) | x.low();
}

// The shift takes the upper word; the cast keeps only the lower 64 bits.
PortableUInt128 fromNative(Native x) {
    return PortableUInt128::fromWords(static_cast<std::uint64_t>(x >> 64),
                                      static_cast<std::uint64_t>(x));
}

// Two zero-padded 16-digit halves make 32 hex digits, which fit in 40 bytes with the terminating
// zero.
std::string hex(Native x) {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(x >> 64),
                  static_cast<unsigned long long>(x));
    return text;
}

constexpr Native one = 1;
// 10^19 is the largest power of ten below 2^64 (about 1.8 * 10^19).
constexpr Native pow10_19 = 10000000000000000000u;

// The words' edges, where carries and borrows cross from one word to the other, and the
// powers of ten the digit generator works with.
const std::vector<Native> edgeOperands = {
    0,
    1,
    2,
    0xffffffffu,
    one << 32,
    (one << 63) - 1,
    one << 63,
    ~std::uint64_t{0},
    one << 64,
    (one << 64) + 1,
    (one << 96) - 1,
    one << 127,
    ~Native{0},
    ~Native{0} - 1,
    pow10_19,
    pow10_19* pow10_19,
    pow10_19* pow10_19 * 10,
    (Native{0x0123456789abcdefu} << 64) | 0xfedcba9876543210u,
};

// The shifts cross the 32- and 64-bit edges and stop at 127, since shifting the built-in type by
// 128 or more is undefined.
const std::vector<int> shifts = {0, 1, 31, 32, 33, 63, 64, 65, 96, 127};

// Every operation of the class on (a, b) against the built-in type.
void expectSameArithmetic(Native a, Native b) {
    SCOPED_TRACE("a = " + hex(a) + ", b = " + hex(b));
    const PortableUInt128 x = fromNative(a);
    const PortableUInt128 y = fromNative(b);
    EXPECT_EQ(hex(toNative(x + y)), hex(a + b));
    EXPECT_EQ(hex(toNative(x - y)), hex(a - b));
    EXPECT_EQ(hex(toNative(x * y)), hex(a * b));
    EXPECT_EQ(hex(toNative(x & y)), hex(a & b));
    EXPECT_EQ(hex(toNative(x | y)), hex(a | b));
    EXPECT_EQ(x == y, a == b);
    EXPECT_EQ(x != y, a != b);
    EXPECT_EQ(x < y, a < b);
    EXPECT_EQ(x <= y, a <= b);
    EXPECT_EQ(x > y, a > b);
    EXPECT_EQ(x >= y, a >= b);
    const auto aLow = static_cast<std::uint64_t>(a);
    const auto bLow = static_cast<std::uint64_t>(b);
    // Only the low words go in, and the full product must fit; (2^64 - 1)^2 = 2^128 - 2^65 + 1
    // does.
    EXPECT_EQ(hex(toNative(PortableUInt128::multiplyWords(aLow, bLow))), hex(Native{aLow} * bLow));
    // Both chains apply the same compound operators in the same order, so each step starts from
    // the previous step's result.
    PortableUInt128 z = x;
    z += y;
    z *= y;
    z -= x;
    z |= x;
    z &= y;
    Native n = a;
    n += b;
    n *= b;
    n -= a;
    n |= a;
    n &= b;
    EXPECT_EQ(hex(toNative(z)), hex(n));
}

void expectSameShiftsAndConversions(Native a) {
    SCOPED_TRACE("a = " + hex(a));
    const PortableUInt128 x = fromNative(a);
    for (const int shift : shifts) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        EXPECT_EQ(hex(toNative(x << shift)), hex(a << shift));
        EXPECT_EQ(hex(toNative(x >> shift)), hex(a >> shift));
        PortableUInt128 left = x;
        left <<= shift;
        PortableUInt128 right = x;
        right >>= shift;
        EXPECT_EQ(hex(toNative(left)), hex(a << shift));
        EXPECT_EQ(hex(toNative(right)), hex(a >> shift));
    }
    EXPECT_EQ(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(a));
    EXPECT_EQ(hex(toNative(~x)), hex(~a));
    PortableUInt128 next = x;
    EXPECT_EQ(hex(toNative(++next)), hex(a + 1));
    // Mixed with plain integers, as the digit code writes `kept & 1` and `n == 0`.
    EXPECT_EQ(hex(toNative(x & 1)), hex(a & 1));
    EXPECT_EQ(hex(toNative(x + 1)), hex(a + 1));
    EXPECT_EQ(x == 0, a == 0);
}

TEST(PortableUInt128, MatchesTheBuiltInTypeOnEdgeOperands) {
    for (const Native a : edgeOperands) {
        expectSameShiftsAndConversions(a);
        for (const Native b : edgeOperands) expectSameArithmetic(a, b);
    }
}

// Operands of random width, so that both words, one of them or neither carry bits.
TEST(PortableUInt128, MatchesTheBuiltInTypeOnRandomOperands) {
    std::mt19937_64 random(128);
    const auto operand = [&random] {
        const Native bits = (Native{random()} << 64) | random();
        // Widths run from 0 to 128; width 0 masks with (1 << 0) - 1 = 0, and 128 skips the mask
        // because 1 << 128 is undefined.
        const int width = static_cast<int>(random() % 129);
        return width == 128 ? bits : bits & ((one << width) - 1);
    };
    for (int i = 0; i < 20000; ++i) {
        const Native a = operand();
        expectSameArithmetic(a, operand());
        // Shifts and conversions run on every sixteenth operand, 1250 of the 20000.
        if (i % 16 == 0) expectSameShiftsAndConversions(a);
        if (::testing::Test::HasFailure()) return;  // one failing pair says enough
    }
}

TEST(PortableUInt128, ConvertsIntegersAsTheBuiltInTypeDoes) {
    // Negative values wrap as in the built-in conversion; -10 becomes 2^128 - 10.
    EXPECT_EQ(hex(toNative(PortableUInt128(-1))), hex(static_cast<Native>(-1)));
    EXPECT_EQ(hex(toNative(PortableUInt128(std::int64_t{-10}))),
              hex(static_cast<Native>(std::int64_t{-10})));
    EXPECT_EQ(hex(toNative(PortableUInt128(~std::uint64_t{0}))), hex(~std::uint64_t{0}));
    EXPECT_EQ(hex(toNative(PortableUInt128(7u))), hex(7));
}

// The digit generator builds its reciprocal tables at compile time.
static_assert(((PortableUInt128{1} << 127) >> 127) == 1);
// Adding 1 to the all-ones low word carries into the high word.
static_assert(PortableUInt128{~std::uint64_t{0}} + 1 == PortableUInt128{1} << 64);
// 0 - 1 wraps to all 128 bits set.
static_assert(PortableUInt128{0} - 1 > PortableUInt128{~std::uint64_t{0}});

}  // namespace
}  // namespace zolvex::report_output

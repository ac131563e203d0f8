// The digit writer of the digit generator: an integer of up to 37 decimal digits as
// exactly that many ASCII digits, 7, 3 -> "007", by fixed-size stores of eight digits at
// a time and products in place of divisions.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "report_output/digits/powers_of_ten.h"
#include "report_output/digits/uint128.h"
#include "report_output/field_characters.h"

namespace zolvex::report_output::detail {
namespace {

inline constexpr std::uint64_t pow10_8 = 100000000u;
inline constexpr std::uint64_t pow10_16 = 10000000000000000u;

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
    assert((n >> 127) == 0);
    constexpr int shift = floorLog2Pow10(16);
    constexpr UInt128 multiplier = ceilPowerOfTwoOver(128 + shift, UInt128{pow10_16});
    return multiplyHigh(n, multiplier) >> shift;
}

// 12345678 -> the bytes "12345678", first digit lowest: x < 10^8 split into lanes of 4,
// then 2, then 1 digit, each lane divided by a product (exact for lanes this small).
inline std::uint64_t eightDigits(std::uint64_t x) {
    assert(x < pow10_8);
    const std::uint64_t high = x / 10000;
    std::uint64_t lanes = high | ((x - high * 10000) << 32);
    const std::uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007f0000007fu;
    lanes = hundreds | ((lanes - hundreds * 100) << 16);
    const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000f000f000f000fu;
    lanes = tens | ((lanes - tens * 10) << 8);
    return lanes + 0x3030303030303030u;
}

inline void storeEight(char* out, std::uint64_t digits) {
    storeWord(out, digits);
}

// n < 10^count as exactly `count` digits, 7, 3 -> "007", for 1 <= count <= 19, as whole
// words of eight at out, out + 8 and out + 16 that do not overlap, the bytes past the
// digits to the end of their word zero bytes (the result's digits start zeroed). The
// fixed field reads the result's digits back by the same words: a load that one store
// holds whole is forwarded from it, where one that spans two waits for both to land.
// Fixed-size stores only, no call to copy a variable length; inline, as the stores are
// fewer instructions than a call to them and the spills around it.
//   123456789012, 12 -> "12345678" "9012\0\0\0\0"
[[gnu::always_inline]] inline void writeDigits(std::uint64_t n, int count, char* out) {
    assert(count >= 1 && count <= 19);
    if (count <= 8) {
        storeEight(out, eightDigits(n) >> (8 * (8 - count)));
        return;
    }
    if (count <= 16) {
        const int lead = count - 8;  // the digits of n / 10^8, 1 to 8
        const std::uint64_t high = n / pow10_8;
        const std::uint64_t low = eightDigits(n - high * pow10_8);
        storeEight(out, movedEarlier(eightDigits(high), 8 - lead) | movedLater(low, lead));
        storeEight(out + 8, movedEarlier(low, 8 - lead));
        return;
    }
    const int lead = count - 16;  // the digits of n / 10^16, 1 to 3
    const std::uint64_t top = n / pow10_16;
    const std::uint64_t rest = n - top * pow10_16;
    const std::uint64_t middleNumber = rest / pow10_8;
    const std::uint64_t middle = eightDigits(middleNumber);
    const std::uint64_t low = eightDigits(rest - middleNumber * pow10_8);
    storeEight(out, movedEarlier(eightDigits(top), 8 - lead) | movedLater(middle, lead));
    storeEight(out + 8, movedEarlier(middle, 8 - lead) | movedLater(low, lead));
    storeEight(out + 16, movedEarlier(low, 8 - lead));
}

// `count` digits "0", 0 <= count <= 37, 3 -> "000", into digits that start zeroed: the
// bytes past them stay zero bytes, and nothing is written past them (the zeros may end
// at the last digit the result holds, so a short run is no eight-byte store).
inline void writeZeros(char* out, int count) {
    assert(count >= 0 && count <= 37);
    constexpr std::uint64_t zeros = 0x3030303030303030u;
    if (count < 8) {
        std::memset(out, '0', static_cast<std::size_t>(count));
        return;
    }
    storeEight(out, zeros);
    for (int i = 8; i < count - 8; i += 8) storeEight(out + i, zeros);
    storeEight(out + count - 8, zeros);
}

// n < 10^count as exactly `count` digits, 1 <= count <= 37: beyond 19 digits, the last 16
// apart, and beyond 35 the 16 before them too; the leading digits go first so that later
// blocks overwrite the zero bytes behind them.
inline void writeLongDigits(UInt128 n, int count, char* out) {
    assert(count >= 1 && count <= 37);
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

}  // namespace
}  // namespace zolvex::report_output::detail

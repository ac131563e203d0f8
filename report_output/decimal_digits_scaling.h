// Exponent arithmetic of the fast digit path: where a binary exponent lands in decimal,
// where a power of ten lands in binary, and which powers of ten a product holds exactly.
// Exact over every binary64 value; a unit test checks them against exact powers.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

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

}  // namespace zolvex::report_output::detail

// Exponent arithmetic of the fast digit path: where a binary exponent lands in decimal
// and where a power of ten lands in binary. Exact over every binary64 value; a unit
// test checks them against exact powers.
#pragma once

namespace zolvex::report_output::detail {

// floor(x * log10(2)) for |x| <= 1650.
constexpr int floorLog10Pow2(int x) {
    return (x * 78913) >> 18;
}

// floor(q * log2(10)) for |q| <= 400.
constexpr int floorLog2Pow10(int q) {
    return (q * 1741647) >> 19;
}

}  // namespace zolvex::report_output::detail

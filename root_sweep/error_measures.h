// How far a computed root is from the reference: relative error, and bits of error as
// Herbie and FPBench count them.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace root_sweep {

// (computed - root) / root, from the root as high + low, rounded to binary64: -1 for a
// computed 0, infinite for an infinite one, NaN for a NaN.
inline double relativeError(double computed, double rootHigh, double rootLow) {
    return ((computed - rootHigh) - rootLow) / rootHigh;
}

namespace detail {

// The position of a value among all values of its format, -0 and +0 both at 0:
// -(2^(w-1) - 1) to 2^(w-1) - 1, so that the distance of two fits w unsigned bits.
template <typename Signed, typename Real>
Signed orderedPosition(Real value) {
    using Unsigned = std::make_unsigned_t<Signed>;
    constexpr Unsigned sign = Unsigned{1} << (sizeof(Unsigned) * 8 - 1);
    const auto bits = std::bit_cast<Unsigned>(value);
    const auto magnitude = static_cast<Signed>(bits & ~sign);
    return bits & sign ? -magnitude : magnitude;
}

template <typename Signed, typename Real>
std::uint64_t ulpsBetween(Real x, Real y) {
    using Unsigned = std::make_unsigned_t<Signed>;
    const Signed from = orderedPosition<Signed>(x), to = orderedPosition<Signed>(y);
    // The unsigned difference of the larger and the smaller is exact, even where the
    // signed one would overflow.
    return from >= to ? Unsigned(Unsigned(from) - Unsigned(to))
                      : Unsigned(Unsigned(to) - Unsigned(from));
}

}  // namespace detail

// The number of values of the format from one to the other, counted on the ordered
// values (-0 and +0 are one value; the largest finite value and infinity are neighbours).
inline std::uint64_t ulpsBetween(float x, float y) {
    return detail::ulpsBetween<std::int32_t>(x, y);
}
inline std::uint64_t ulpsBetween(double x, double y) {
    return detail::ulpsBetween<std::int64_t>(x, y);
}

// log2(1 + ulps) from the computed value to the reference rounded to the same format; a
// NaN is every bit wrong (32 or 64).
double bitsOfError(float computed, float reference);
double bitsOfError(double computed, double reference);

}  // namespace root_sweep

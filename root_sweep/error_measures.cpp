#include "root_sweep/error_measures.h"

#include <bit>
#include <cmath>
#include <type_traits>

namespace root_sweep {
namespace {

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
std::uint64_t ulpsBetweenIn(Real x, Real y) {
    using Unsigned = std::make_unsigned_t<Signed>;
    const Signed from = orderedPosition<Signed>(x), to = orderedPosition<Signed>(y);
    // The unsigned difference of the larger and the smaller is exact, even where the
    // signed one would overflow.
    return from >= to ? Unsigned(Unsigned(from) - Unsigned(to))
                      : Unsigned(Unsigned(to) - Unsigned(from));
}

template <typename Real>
double bitsOfErrorIn(Real computed, Real reference) {
    if (std::isnan(computed)) return sizeof(Real) * 8;
    return std::log2(1 + static_cast<double>(ulpsBetween(computed, reference)));
}

}  // namespace

double relativeError(double computed, double rootHigh, double rootLow) {
    return ((computed - rootHigh) - rootLow) / rootHigh;
}

std::uint64_t ulpsBetween(float x, float y) {
    return ulpsBetweenIn<std::int32_t>(x, y);
}

std::uint64_t ulpsBetween(double x, double y) {
    return ulpsBetweenIn<std::int64_t>(x, y);
}

double bitsOfError(float computed, float reference) {
    return bitsOfErrorIn(computed, reference);
}

double bitsOfError(double computed, double reference) {
    return bitsOfErrorIn(computed, reference);
}

}  // namespace root_sweep

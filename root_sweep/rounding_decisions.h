// Whether a positive value known only within a bound, as magnitude + tail +- bound
// (magnitude > 0 the binary64 value nearest the sum), rounds to one number of a format:
// the fast paths decide with these, and leave to MPFR what they cannot.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace root_sweep {

// The neighbours of a positive value of the format: the next bit pattern up or down.
template <typename Real>
Real positiveNextUp(Real x) {
    using Bits = std::conditional_t<sizeof(Real) == 4, std::uint32_t, std::uint64_t>;
    return std::bit_cast<Real>(Bits(std::bit_cast<Bits>(x) + 1));
}
template <typename Real>
Real positiveNextDown(Real x) {
    using Bits = std::conditional_t<sizeof(Real) == 4, std::uint32_t, std::uint64_t>;
    return std::bit_cast<Real>(Bits(std::bit_cast<Bits>(x) - 1));
}

// True when every value within `bound` of magnitude + tail rounds to `magnitude` in
// binary64 (magnitude + tail rounds to it). Half an ulp each way is a power of two;
// rounding is monotonic, so a computed sum below it proves the exact one below it too.
inline bool settlesBinary64(double magnitude, double tail, double bound) {
    const double halfUlpUp = (positiveNextUp(magnitude) - magnitude) / 2;
    const double halfUlpDown = (magnitude - positiveNextDown(magnitude)) / 2;
    return tail + bound < halfUlpUp && tail - bound > -halfUlpDown;
}

// The interval around a binary32 value f >= 0 that rounds to f: from the midpoint with
// its neighbour below to the one with its neighbour above. Past the largest finite value
// lies the midpoint with 2^128, from where rounding gives infinity; below the least
// subnormal, the midpoint with 0.
struct RoundingInterval {
    double low, high;
};
inline RoundingInterval binary32RoundingInterval(float f) {
    constexpr float largest = std::numeric_limits<float>::max();
    const double overflowThreshold = static_cast<double>(largest) + 0x1p103;
    if (std::isinf(f)) return {overflowThreshold, std::numeric_limits<double>::infinity()};
    const double below = f == 0 ? -static_cast<double>(positiveNextUp(f)) : positiveNextDown(f);
    const double above = f == largest ? 0x1p128 : positiveNextUp(f);
    // Two neighbouring binary32 values sum exactly in binary64.
    return {(f + below) / 2, (f + above) / 2};
}

// True when every value within `bound` of magnitude + tail rounds to `nearest`, the
// binary32 value nearest to magnitude. The gaps to the interval's ends are exact
// differences (Sterbenz) of about 2^-25 of the value, the tail and the bound far
// smaller: halving the gaps covers the roundings of this test.
inline bool settlesBinary32(double magnitude, double tail, double bound, float nearest) {
    const RoundingInterval interval = binary32RoundingInterval(nearest);
    const double slack = 2 * (std::fabs(tail) + bound);
    return slack < magnitude - interval.low && slack < interval.high - magnitude;
}

// True when every value within `bound` of magnitude + tail rounds up to `above`, the
// least binary32 value above magnitude: none of them reaches the binary32 value below
// it, nor `above` itself.
inline bool settlesBinary32Upward(double magnitude, double tail, double bound, float above) {
    const double slack = 2 * (std::fabs(tail) + bound);
    return slack < magnitude - static_cast<double>(positiveNextDown(above)) &&
           slack < above - magnitude;
}

}  // namespace root_sweep

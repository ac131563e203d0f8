#include "root_sweep/reference_root.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "root_sweep/double_double.h"
#include "root_sweep/mpfr_number.h"

namespace root_sweep {
namespace {

// The fast path's value is within 2^-100 or so of the root's size (below); the rounding
// decisions take 2^-96, sixteen times as much.
constexpr int fastPathErrorExponent = -96;

// The interval around a binary32 value f that rounds to f: from the midpoint with its
// neighbour towards zero to the one with its neighbour away from zero. Past the largest
// finite value lies the midpoint with 2^128, from where rounding gives infinity.
struct RoundingInterval {
    double low, high;
};
RoundingInterval binary32RoundingInterval(float f) {
    constexpr float largest = std::numeric_limits<float>::max();
    const double overflowThreshold = static_cast<double>(largest) + std::ldexp(1.0, 103);
    if (std::isinf(f)) return {overflowThreshold, std::numeric_limits<double>::infinity()};
    const double below = std::nextafter(f, 0.0f);
    const double above = f == largest ? std::ldexp(1.0, 128)
                                      : std::nextafter(f, std::numeric_limits<float>::infinity());
    // Two neighbouring binary32 values sum exactly in binary64.
    return {f == 0 ? -std::ldexp(1.0, -150) : (f + below) / 2, (f + above) / 2};
}

// True when every value within `bound` of magnitude + tail rounds to `nearest` in
// binary32. The gaps to the interval's ends are about 2^-25 of the value, the tail and
// the bound below 2^-52: halving the gaps covers the roundings of this test.
bool settlesBinary32(double magnitude, double tail, double bound, float nearest) {
    const RoundingInterval interval = binary32RoundingInterval(nearest);
    const double slack = 2 * (std::fabs(tail) + bound);
    return slack < magnitude - interval.low && slack < interval.high - magnitude;
}

// True when every value within `bound` of magnitude + tail rounds to `magnitude` in
// binary64 (magnitude > 0 and magnitude + tail rounds to it). Half an ulp each way is a
// power of two; rounding is monotonic, so a computed sum below it proves the exact one
// below it too.
bool settlesBinary64(double magnitude, double tail, double bound) {
    const double halfUlpUp = (std::nextafter(magnitude, HUGE_VAL) - magnitude) / 2;
    const double halfUlpDown = (magnitude - std::nextafter(magnitude, 0.0)) / 2;
    return tail + bound < halfUlpUp && tail - bound > -halfUlpDown;
}

}  // namespace

// x1 = -2c / (b + sqrt(D)), D = b^2 - 4ac: the same root as (-b + sqrt(D)) / (2a), with
// no subtraction of near-equal values. Every step in binary64 without overflow or
// underflow: b, a and c are binary32 values, so b^2 and 4ac are exact and between 2^-300
// and 2^260, and every tail below stays far above 2^-1000.
//   D:        b^2 - 4ac as high + low, exactly (twoSum).
//   sqrt(D):  s = sqrt(D.high), correctly rounded; D.high - s^2 is exact (fma) for a
//             correctly rounded square root; the tail (D.high - s^2 + D.low) / (2s)
//             carries two roundings of 2^-53 on a term below 2^-52 of s, and the omitted
//             Taylor term is below 2^-106 of s: 2^-104 of s in all.
//   b + s:    b and s are positive: twoSum, one rounding of the tail: 2^-103.
//   2|c| / t: q = 2|c| / t.high; 2|c| - q t.high is exact (fma); the rest has two
//             roundings of 2^-53 on a term below 2^-52 of q, plus t's error: 2^-102.
// The value is within 2^-100 of the root, well inside the 2^-96 that decides.
std::optional<ReferenceRoot> smallRootByDoubleDouble(float a, float b, float c) {
    const double squared = static_cast<double>(b) * b;
    const double fourAC = 4 * (static_cast<double>(a) * c);
    const DoubleDouble discriminant = twoSum(squared, -fourAC);

    DoubleDouble root{0, 0};
    if (discriminant.high > 0) {
        root.high = std::sqrt(discriminant.high);
        const double residual = std::fma(-root.high, root.high, discriminant.high);
        root.low = (residual + discriminant.low) / (2 * root.high);
    }
    const DoubleDouble sumWithB = twoSum(b, root.high);
    const DoubleDouble denominator = fastTwoSum(sumWithB.high, sumWithB.low + root.low);

    const double numerator = 2 * std::fabs(static_cast<double>(c));
    const double quotient = numerator / denominator.high;
    const double remainder = std::fma(-quotient, denominator.high, numerator);
    const double correction = (remainder - quotient * denominator.low) / denominator.high;
    const DoubleDouble magnitude = fastTwoSum(quotient, correction);

    const double bound = std::ldexp(magnitude.high, fastPathErrorExponent);
    const float nearest32 = static_cast<float>(magnitude.high);
    if (!settlesBinary64(magnitude.high, magnitude.low, bound) ||
        !settlesBinary32(magnitude.high, magnitude.low, bound, nearest32)) {
        return std::nullopt;
    }
    // The root has the sign of -c.
    const double sign = c > 0 ? -1 : 1;
    return ReferenceRoot{sign * magnitude.high, sign * magnitude.low, sign * magnitude.high,
                         static_cast<float>(sign) * nearest32};
}

// The same formula in MPFR. D is computed exactly, at the precision its two terms span;
// then sqrt, the sum and the quotient each round once, to a relative error of 2^-p each,
// under 2^(2-p) together.
ReferenceRoot smallRootByMpfr(double a, double b, double c) {
    // b^2 and 4ac are exact at 106 bits; their difference at the bits both span.
    MpfrNumber squared(2 * 53), fourAC(2 * 53);
    mpfr_set_d(squared, b, MPFR_RNDN);
    mpfr_sqr(squared, squared, MPFR_RNDN);
    mpfr_set_d(fourAC, a, MPFR_RNDN);
    mpfr_mul_d(fourAC, fourAC, c, MPFR_RNDN);
    mpfr_mul_2ui(fourAC, fourAC, 2, MPFR_RNDN);
    const mpfr_exp_t top = std::max(mpfr_get_exp(squared), mpfr_get_exp(fourAC));
    const mpfr_exp_t bottom = std::min(mpfr_get_exp(squared), mpfr_get_exp(fourAC)) - 2 * 53;
    MpfrNumber discriminant(top - bottom + 1);
    mpfr_sub(discriminant, squared, fourAC, MPFR_RNDN);

    MpfrNumber root(mpfr_get_prec(discriminant));
    untilRoundable(root, 2, MPFR_RNDZ, 53 + 1, [&](mpfr_ptr x, mpfr_prec_t p) {
        MpfrNumber squareRoot(p), denominator(p);
        bool exact = mpfr_sqrt(squareRoot, discriminant, MPFR_RNDN) == 0;
        exact &= mpfr_add_d(denominator, squareRoot, b, MPFR_RNDN) == 0;
        exact &= mpfr_d_div(x, -2 * c, denominator, MPFR_RNDN) == 0;
        return exact;
    });
    ReferenceRoot reference;
    reference.nearest64 = mpfr_get_d(root, MPFR_RNDN);
    reference.nearest32 = nearestBinary32(root);
    reference.high = reference.nearest64;
    MpfrNumber tail(mpfr_get_prec(root));
    mpfr_sub_d(tail, root, reference.high, MPFR_RNDN);
    reference.low = mpfr_get_d(tail, MPFR_RNDN);
    return reference;
}

ReferenceRoot referenceSmallRoot(float a, float b, float c) {
    if (const auto fast = smallRootByDoubleDouble(a, b, c)) return *fast;
    return smallRootByMpfr(a, b, c);
}

LargeRootReference referenceLargeRoot(float a, float c, const ReferenceRoot& small) {
    // c / (a x1) with a x1 as high + low: the error stays near 2^-96 of x2.
    const DoubleDouble product = twoProduct(a, small.high);
    const double productLow = product.low + static_cast<double>(a) * small.low;
    const double quotient = c / product.high;
    const double remainder = std::fma(-quotient, product.high, static_cast<double>(c));
    const double correction = (remainder - quotient * productLow) / product.high;
    const DoubleDouble large = fastTwoSum(quotient, correction);
    return {large.high, large.low};
}

}  // namespace root_sweep

#include "root_sweep/reference_root.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "root_sweep/double_double.h"
#include "root_sweep/exact_discriminant.h"
#include "root_sweep/mpfr_number.h"
#include "root_sweep/rounding_decisions.h"

namespace root_sweep {
namespace {

// The fast path's value is within 2^-100 or so of the root's size (below); the rounding
// decisions take 2^-96, sixteen times as much.
constexpr double fastPathError = 0x1p-96;

// The b of a run whose steps are taken together.
constexpr std::size_t runLength = 32;

// x1 = -2c / (b + sqrt(D)), D = b^2 - 4ac: the same root as (-b + sqrt(D)) / (2a), with
// no subtraction of near-equal values. Every step in binary64 without overflow or
// underflow: b, a and c are binary32 values, so b^2 and 4ac are exact and between 2^-300
// and 2^260, and every tail below stays far above 2^-1000.
//   D:        b^2 - 4ac as high + low, exactly (twoSum).
//   sqrt(D):  s = sqrt(D.high), correctly rounded; D.high - s^2 is exact (residual) for a
//             correctly rounded square root; the tail (D.high - s^2 + D.low) / (2s)
//             carries two roundings of 2^-53 on a term below 2^-52 of s, and the omitted
//             Taylor term is below 2^-106 of s: 2^-104 of s in all.
//   b + s:    b and s are positive: twoSum, one rounding of the tail: 2^-103.
//   2|c| / t: q = 2|c| / t.high; 2|c| - q t.high is exact (residual); the rest has two
//             roundings of 2^-53 on a term below 2^-52 of q, plus t's error: 2^-102.
// The value is within 2^-100 of the root, well inside the 2^-96 that decides. For at
// most runLength b; decided[i] is false where MPFR must decide.
void smallRootsByDoubleDouble(float a, float c, const float* bs, std::size_t count,
                              ReferenceRoot* roots, bool* decided) {
    const double fourAC = 4 * (static_cast<double>(a) * c);
    std::array<DoubleDouble, runLength> squareRoots, magnitudes;
    for (std::size_t i = 0; i < count; ++i) {
        const double squared = static_cast<double>(bs[i]) * bs[i];
        const DoubleDouble discriminant = twoSum(squared, -fourAC);
        DoubleDouble& root = squareRoots[i];
        root = {0, 0};
        if (discriminant.high > 0) {
            root.high = std::sqrt(discriminant.high);
            root.low = (residual(discriminant.high, root.high, root.high) + discriminant.low) /
                       (2 * root.high);
        }
    }
    const double numerator = 2 * std::fabs(static_cast<double>(c));
    for (std::size_t i = 0; i < count; ++i) {
        const DoubleDouble& root = squareRoots[i];
        const DoubleDouble sumWithB = twoSum(bs[i], root.high);
        const DoubleDouble denominator = fastTwoSum(sumWithB.high, sumWithB.low + root.low);
        const double quotient = numerator / denominator.high;
        const double remainder = residual(numerator, quotient, denominator.high);
        const double correction = (remainder - quotient * denominator.low) / denominator.high;
        magnitudes[i] = fastTwoSum(quotient, correction);
    }
    // The root has the sign of -c.
    const double sign = c > 0 ? -1 : 1;
    for (std::size_t i = 0; i < count; ++i) {
        const DoubleDouble& magnitude = magnitudes[i];
        const double bound = magnitude.high * fastPathError;
        const float nearest32 = static_cast<float>(magnitude.high);
        decided[i] = settlesBinary64(magnitude.high, magnitude.low, bound) &&
                     settlesBinary32(magnitude.high, magnitude.low, bound, nearest32);
        roots[i] = {sign * magnitude.high, sign * magnitude.low, sign * magnitude.high,
                    static_cast<float>(sign) * nearest32};
    }
}

}  // namespace

std::optional<ReferenceRoot> smallRootByDoubleDouble(float a, float b, float c) {
    ReferenceRoot root;
    bool decided;
    smallRootsByDoubleDouble(a, c, &b, 1, &root, &decided);
    if (!decided) return std::nullopt;
    return root;
}

ReferenceRoot referenceSmallRoot(float a, float b, float c) {
    ReferenceRoot root;
    referenceSmallRoots(a, c, &b, 1, &root);
    return root;
}

void referenceSmallRoots(float a, float c, const float* bs, std::size_t count,
                         ReferenceRoot* roots) {
    for (std::size_t start = 0; start < count; start += runLength) {
        const std::size_t length = std::min(runLength, count - start);
        std::array<bool, runLength> decided;
        smallRootsByDoubleDouble(a, c, bs + start, length, roots + start, decided.data());
        for (std::size_t i = 0; i < length; ++i) {
            if (!decided[i]) roots[start + i] = smallRootByMpfr(a, bs[start + i], c);
        }
    }
}

// The same formula in MPFR. D is computed exactly, at the precision its two terms span;
// then sqrt, the sum and the quotient each round once, to a relative error of 2^-p each,
// under 2^(2-p) together.
ReferenceRoot smallRootByMpfr(double a, double b, double c) {
    MpfrNumber discriminant(2);
    setExactDiscriminant(discriminant, a, b, c);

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

LargeRootReference referenceLargeRoot(float a, float c, const ReferenceRoot& small) {
    // c / (a x1) with a x1 as high + low: the error stays near 2^-96 of x2.
    const DoubleDouble product = twoProduct(a, small.high);
    const double productLow = product.low + static_cast<double>(a) * small.low;
    const double quotient = c / product.high;
    const double remainder = residual(c, quotient, product.high);
    const double correction = (remainder - quotient * productLow) / product.high;
    const DoubleDouble large = fastTwoSum(quotient, correction);
    return {large.high, large.low};
}

}  // namespace root_sweep

// The quadratic formulas of the sweep, written once for binary32 and binary64: every
// operation in the format of its operands, rounded before the next one uses it, as roots
// computes x1a, x2a and x1aMod.
#pragma once

#include <cfloat>
#include <cmath>

// A compiler that keeps float intermediates in wider registers (x87, FLT_EVAL_METHOD 2)
// would hide the very cancellation the sweep shows; such a build must not compile.
static_assert(FLT_EVAL_METHOD == 0,
              "binary32 and binary64 arithmetic must round to their own format");
#ifdef __FAST_MATH__
#error "the sweep's arithmetic must be IEEE arithmetic: build it without -ffast-math"
#endif

namespace root_sweep {

// The roots of a x^2 + b x + c = 0 for b > 0: x1 the small one, x2 the large one.
template <typename Real>
struct QuadraticRoots {
    Real textbook;    // x1 = (-b + sqrt(D)) / (2a): -b + sqrt(D) cancels when b^2 >> 4ac
    Real rearranged;  // x1 = c / (a x2): the product of the roots is c/a
    Real large;       // x2 = (-b - sqrt(D)) / (2a): the control, two terms of one sign
};

// D = b*b - 4*a*c, each product rounded: the discriminant as roots computes it.
template <typename Real>
Real textbookDiscriminant(Real a, Real b, Real c) {
    return b * b - Real(4) * a * c;
}

// D with the rounding errors of both products added back (Kahan): fma gives each
// product's error exactly, so only the last two roundings remain. Explicit fma, never
// contraction (the build passes -ffp-contract=off).
template <typename Real>
Real discriminantWithFma(Real a, Real b, Real c) {
    const Real squared = b * b;
    const Real squaredError = std::fma(b, b, -squared);
    const Real fourA = Real(4) * a;
    const Real product = fourA * c;
    const Real productError = std::fma(fourA, c, -product);
    return (squared - product) + (squaredError - productError);
}

template <typename Real>
QuadraticRoots<Real> rootsFromDiscriminant(Real a, Real b, Real c, Real discriminant) {
    const Real root = std::sqrt(discriminant);
    const Real large = (-b - root) / (Real(2) * a);
    return {(-b + root) / (Real(2) * a), c / (a * large), large};
}

template <typename Real>
QuadraticRoots<Real> quadraticRoots(Real a, Real b, Real c) {
    return rootsFromDiscriminant(a, b, c, textbookDiscriminant(a, b, c));
}

}  // namespace root_sweep

// The reference small root: the root of a x^2 + b x + c = 0 nearest zero, for the exact
// binary coefficients (b > 0, b^2 >= 4ac), correctly rounded to binary32 and to binary64.
#pragma once

#include <cstddef>
#include <optional>

namespace root_sweep {

struct ReferenceRoot {
    // high + low is the root within 2^-96 of its size: for relative errors.
    double high = 0, low = 0;
    double nearest64 = 0;  // the root rounded to nearest binary64
    float nearest32 = 0;   // the root rounded to nearest binary32 (from the root itself)
};

// From MPFR, at a precision that Ziv's loop raises until the roundings are certain.
// The coefficients may be any binary64 values (--near-double's b is one).
ReferenceRoot smallRootByMpfr(double a, double b, double c);

// From double-double arithmetic with a proven error bound; empty when the bound does
// not settle a rounding (about once in 2^40 values, and for roots that lie exactly on a
// rounding boundary), where MPFR must decide.
std::optional<ReferenceRoot> smallRootByDoubleDouble(float a, float b, float c);

// The double-double value where it settles both roundings, MPFR's where not.
ReferenceRoot referenceSmallRoot(float a, float b, float c);

// The same for `count` values of b with the one a and c, each step of the double-double
// path taken for a few dozen b before the next: a step's chain of dependent divisions
// and square roots for one b then overlaps with those of the others, where one b after
// another would wait on each chain in turn. --every-float takes every binary32 b so.
void referenceSmallRoots(float a, float c, const float* bs, std::size_t count,
                         ReferenceRoot* roots);

// The large root c / (a x1), from the reference small root, within 2^-100 or so of its
// size: the control's relative error.
struct LargeRootReference {
    double high = 0, low = 0;
};
LargeRootReference referenceLargeRoot(float a, float c, const ReferenceRoot& small);

}  // namespace root_sweep

// Unevaluated sums of two binary64 values (high + low, |low| <= half an ulp of high):
// the exact steps the reference's fast path is built from.
#pragma once

#include <cmath>

namespace root_sweep {

struct DoubleDouble {
    double high, low;
};

// a + b exactly, whatever their sizes (Knuth).
inline DoubleDouble twoSum(double a, double b) {
    const double sum = a + b;
    const double bPart = sum - a;
    const double aPart = sum - bPart;
    return {sum, (a - aPart) + (b - bPart)};
}

// a + b exactly when |a| >= |b| or a is 0 (Dekker).
inline DoubleDouble fastTwoSum(double a, double b) {
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

// a * b exactly (no overflow or underflow): fma gives the product's rounding error.
inline DoubleDouble twoProduct(double a, double b) {
    const double product = a * b;
    return {product, std::fma(a, b, -product)};
}

}  // namespace root_sweep

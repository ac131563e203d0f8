// Unevaluated sums of two binary64 values (high + low, |low| <= half an ulp of high):
// the exact steps the fast paths of the reference and of the grid are built from.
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

// a * b - product exactly, for product = a * b rounded (no overflow or underflow): fma
// where the processor has it; elsewhere (x86-64's baseline) fma is a call into the C
// library, and Dekker's product, a and b each split into halves whose products are
// exact, is faster.
inline double productError(double a, double b, double product) {
#ifdef __FP_FAST_FMA
    return std::fma(a, b, -product);
#else
    constexpr double splitter = 0x1p27 + 1;
    const auto split = [](double x) {
        const double scaled = splitter * x;
        const double high = scaled - (scaled - x);
        return DoubleDouble{high, x - high};
    };
    const DoubleDouble x = split(a), y = split(b);
    return ((x.high * y.high - product) + x.high * y.low + x.low * y.high) + x.low * y.low;
#endif
}

// a * b exactly (no overflow or underflow).
inline DoubleDouble twoProduct(double a, double b) {
    const double product = a * b;
    return {product, productError(a, b, product)};
}

// x - a * b exactly, where that is a binary64 value and a * b is near x (within a factor
// of two): the residual of a correctly rounded square root (x = D, a = b = sqrt(D)) or
// quotient (x = n, a = n / d, b = d). x - (a * b rounded) is exact (Sterbenz), and then
// one rounding of the exact residual.
inline double residual(double x, double a, double b) {
    const DoubleDouble product = twoProduct(a, b);
    return (x - product.high) - product.low;
}

// x * y within 2^-102 of its size (no overflow or underflow). With u = 2^-53, |x.low| <=
// u |x.high| and the same for y: the omitted x.low y.low is below u^2 |x.high y.high|;
// the two cross products round by u^2 each, their sum by 2u^2, the sum with the
// product's exact error by 3u^2; the last sum is exact. 8u^2 = 2^-103 in all, which
// the product's own size, within 2u of |x.high y.high|, leaves below 2^-102.
inline DoubleDouble multiply(DoubleDouble x, DoubleDouble y) {
    const DoubleDouble product = twoProduct(x.high, y.high);
    const double cross = x.high * y.low + x.low * y.high;
    return fastTwoSum(product.high, cross + product.low);
}

}  // namespace root_sweep

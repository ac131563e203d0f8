// How far a computed root is from the reference: relative error, and bits of error as
// Herbie and FPBench count them.
#pragma once

#include <cstdint>

#include "root_sweep/reference_root.h"

namespace root_sweep {

// (computed - root) / root, from the root as high + low, rounded to binary64: -1 for a
// computed 0, infinite for an infinite one, NaN for a NaN.
double relativeError(double computed, double rootHigh, double rootLow);

// The number of values of the format from one to the other, counted on the ordered
// values (-0 and +0 are one value; the largest finite value and infinity are neighbours).
std::uint64_t ulpsBetween(float x, float y);
std::uint64_t ulpsBetween(double x, double y);

// log2(1 + ulps) from the computed value to the reference rounded to the same format; a
// NaN is every bit wrong (32 or 64).
double bitsOfError(float computed, float reference);
double bitsOfError(double computed, double reference);

}  // namespace root_sweep

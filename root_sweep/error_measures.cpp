/*
 * Bits of error for binary32 and binary64, both overloads sharing one template that counts the
 * ulps to the reference and takes log2 of one more.
 */
#include "root_sweep/error_measures.h"

namespace root_sweep {
namespace {

template <typename Real>
double bitsOfErrorIn(Real computed, Real reference) {
    // A NaN computed value has every bit wrong: 32 for float, 64 for double.
    if (std::isnan(computed)) return sizeof(Real) * 8;
    return std::log2(1 + static_cast<double>(ulpsBetween(computed, reference)));
}

}  // namespace

double bitsOfError(float computed, float reference) {
    return bitsOfErrorIn(computed, reference);
}

double bitsOfError(double computed, double reference) {
    return bitsOfErrorIn(computed, reference);
}

}  // namespace root_sweep

/*
 * Computes b^2 - 4ac without rounding, forming both terms exactly at 106 bits and giving the
 * result just the precision that spans them.
 */
#include "root_sweep/exact_discriminant.h"

#include <algorithm>

namespace root_sweep {

void setExactDiscriminant(MpfrNumber& discriminant, double a, double b, double c) {
    MpfrNumber squared(2 * 53), fourAC(2 * 53);
    mpfr_set_d(squared, b, MPFR_RNDN);
    mpfr_sqr(squared, squared, MPFR_RNDN);
    mpfr_set_d(fourAC, a, MPFR_RNDN);
    mpfr_mul_d(fourAC, fourAC, c, MPFR_RNDN);
    mpfr_mul_2ui(fourAC, fourAC, 2, MPFR_RNDN);
    const mpfr_exp_t top = std::max(mpfr_get_exp(squared), mpfr_get_exp(fourAC));
    const mpfr_exp_t bottom = std::min(mpfr_get_exp(squared), mpfr_get_exp(fourAC)) - 2 * 53;
    // From the leading bit of the larger term to the last bit of the smaller, with one bit more
    // for a carry when 4ac is negative and the subtraction adds.
    mpfr_set_prec(discriminant, top - bottom + 1);
    mpfr_sub(discriminant, squared, fourAC, MPFR_RNDN);
}

}  // namespace root_sweep

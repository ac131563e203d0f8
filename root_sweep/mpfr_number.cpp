#include "root_sweep/mpfr_number.h"

#include <bit>
#include <cstdint>

namespace root_sweep {

float nearestBinary32(mpfr_srcptr x) {
    double truncated = mpfr_get_d(x, MPFR_RNDZ);
    if (mpfr_cmp_d(x, truncated) != 0) {
        truncated = std::bit_cast<double>(std::bit_cast<std::uint64_t>(truncated) | 1);
    }
    return static_cast<float>(truncated);
}

DoubleDouble toDoubleDouble(mpfr_srcptr x) {
    const double high = mpfr_get_d(x, MPFR_RNDN);
    // x - high is exact at x's precision: high holds x's leading bits.
    MpfrNumber rest(mpfr_get_prec(x));
    mpfr_sub_d(rest, x, high, MPFR_RNDN);
    return {high, mpfr_get_d(rest, MPFR_RNDN)};
}

}  // namespace root_sweep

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

}  // namespace root_sweep

// b^2 - 4ac exactly, in MPFR: what the references of both sweeps start from.
#pragma once

#include "root_sweep/mpfr_number.h"

namespace root_sweep {

// Sets `discriminant` to b^2 - 4ac for any binary64 a, b and c, at the precision its two
// terms span: each is exact at 106 bits, and their difference at the bits from the
// leading one of the larger to the last of the smaller.
void setExactDiscriminant(MpfrNumber& discriminant, double a, double b, double c);

}  // namespace root_sweep

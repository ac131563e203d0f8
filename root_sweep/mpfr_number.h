// An MPFR number that is given back on every way out, and the Ziv loop that the sweep's
// correctly rounded values come from.
#pragma once

#include <mpfr.h>

#include "root_sweep/double_double.h"

namespace root_sweep {

class MpfrNumber {
  public:
    explicit MpfrNumber(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~MpfrNumber() { mpfr_clear(value_); }
    MpfrNumber(const MpfrNumber&) = delete;
    MpfrNumber& operator=(const MpfrNumber&) = delete;

    operator mpfr_ptr() { return value_; }
    operator mpfr_srcptr() const { return value_; }

  private:
    mpfr_t value_;
};

// The least precision the loop starts at, and a bound that no value of the sweep comes
// near (an exact value is found exact long before; see untilRoundable).
inline constexpr mpfr_prec_t firstZivPrecision = 128;
inline constexpr mpfr_prec_t lastZivPrecision = 1 << 16;

// Ziv's loop: approximate(x, p) sets x, of precision p, within a relative error of
// 2^(errorBits - p) of a real number v and returns true when x is v itself. The loop
// doubles p until x is exact, or until every value within twice that error rounds in
// `direction` to the same number of `grid` bits; then x rounds as v does. Twice: so that
// v lies strictly inside the interval that mpfr_can_round is asked about, and a v that
// is itself a grid point is never taken for its neighbour. For rounding to nearest ask
// for one bit more with MPFR_RNDZ: the grid then holds every midpoint too.
template <typename Approximate>
void untilRoundable(mpfr_ptr x, int errorBits, mpfr_rnd_t direction, mpfr_prec_t grid,
                    Approximate approximate) {
    for (mpfr_prec_t p = firstZivPrecision;; p *= 2) {
        mpfr_set_prec(x, p);
        if (approximate(x, p)) return;
        if (mpfr_can_round(x, p - errorBits - 1, MPFR_RNDN, direction, grid)) return;
        if (p >= lastZivPrecision) __builtin_trap();  // a value the sweep cannot reach
    }
}

// The binary32 value nearest to x: x rounded to odd at 53 bits, then to nearest at 24
// (binary32's subnormals included). Rounding to odd first keeps the second rounding from
// seeing a tie that x does not have.
float nearestBinary32(mpfr_srcptr x);

// x as high + low, each rounded to nearest: within 2^-106 of x (and of its own error).
DoubleDouble toDoubleDouble(mpfr_srcptr x);

// MPFR keeps constants it has computed in caches of each thread: a thread that used it
// gives them back before it ends.
inline void releaseThreadCaches() {
    mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
}

}  // namespace root_sweep

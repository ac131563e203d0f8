#include "root_sweep/sweep_grid.h"

#include <cmath>
#include <cstdlib>

#include "root_sweep/mpfr_number.h"

namespace root_sweep {
namespace {

// x = scale * 10^(numerator / denominator), true when exact. A whole power is a
// product or a quotient of whole numbers: 40 * 10^-1 is 4, a binary32 value that an
// approximation could only straddle. Otherwise the quotient's rounding moves 10^r by
// ln 10 |r| 2^-p, with |r| below 100 for any binary32 b; exp10 and the product add 2^-p
// each: below 2^(8-p) in all.
constexpr int placeErrorBits = 8;
bool approximateScaledPower(mpfr_ptr x, mpfr_prec_t p, unsigned long scale, std::int64_t numerator,
                            std::int64_t denominator) {
    if (numerator % denominator == 0) {
        const std::int64_t power = numerator / denominator;
        MpfrNumber wholePower(p);
        bool exact = mpfr_ui_pow_ui(wholePower, 10, static_cast<unsigned long>(std::abs(power)),
                                    MPFR_RNDN) == 0;
        exact &= (power >= 0 ? mpfr_mul_ui(x, wholePower, scale, MPFR_RNDN)
                             : mpfr_ui_div(x, scale, wholePower, MPFR_RNDN)) == 0;
        return exact;
    }
    MpfrNumber exponent(p);
    bool exact = mpfr_set_si(exponent, numerator, MPFR_RNDN) == 0;
    exact &= mpfr_div_si(exponent, exponent, denominator, MPFR_RNDN) == 0;
    exact &= mpfr_exp10(x, exponent, MPFR_RNDN) == 0;
    exact &= mpfr_mul_ui(x, x, scale, MPFR_RNDN) == 0;
    return exact;
}

bool approximatePlace(mpfr_ptr x, mpfr_prec_t p, std::int64_t numerator, std::int64_t denominator) {
    return approximateScaledPower(x, p, 40, numerator, denominator);
}

// x = 2 sqrt(ac) (1 + 10^(k/N)) for k/N <= 0: 10^(k/N) as above with |k/N| up to a few
// hundred (2^10 of it), which 1 + delta scales down; sqrt, the sum and two products
// add 2^-p each.
constexpr int nearDoubleErrorBits = 14;
bool approximateNearDoubleB(mpfr_ptr x, mpfr_prec_t p, float a, float c, std::int64_t k,
                            std::int64_t perDecade) {
    MpfrNumber delta(p), rootOfAC(p);
    bool exact = approximateScaledPower(delta, p, 1, k, perDecade);
    exact &= mpfr_add_ui(delta, delta, 1, MPFR_RNDN) == 0;
    exact &= mpfr_set_d(rootOfAC, a, MPFR_RNDN) == 0;
    exact &= mpfr_mul_d(rootOfAC, rootOfAC, c, MPFR_RNDN) == 0;
    exact &= mpfr_sqrt(rootOfAC, rootOfAC, MPFR_RNDN) == 0;
    exact &= mpfr_mul(x, rootOfAC, delta, MPFR_RNDN) == 0;
    exact &= mpfr_mul_2ui(x, x, 1, MPFR_RNDN) == 0;
    return exact;
}

std::int64_t roughIndex(float b, std::int64_t perDecade) {
    return std::llround(static_cast<double>(perDecade) * std::log10(b / 40.0));
}

}  // namespace

float samplePoint(std::int64_t k, std::int64_t perDecade) {
    MpfrNumber place(firstZivPrecision);
    untilRoundable(place, placeErrorBits, MPFR_RNDZ, 24 + 1,
                   [&](mpfr_ptr x, mpfr_prec_t p) { return approximatePlace(x, p, k, perDecade); });
    return nearestBinary32(place);
}

// The bin's edge is never a binary32 value (an odd multiple of 1/(2N) is no whole
// number, so 10 to that power is irrational), so rounding up is the least value above.
float binStart(std::int64_t k, std::int64_t perDecade) {
    MpfrNumber edge(firstZivPrecision);
    untilRoundable(edge, placeErrorBits, MPFR_RNDU, 24, [&](mpfr_ptr x, mpfr_prec_t p) {
        return approximatePlace(x, p, 2 * k - 1, 2 * perDecade);
    });
    return mpfr_get_flt(edge, MPFR_RNDU);
}

IndexRange sampleIndices(float from, float to, std::int64_t perDecade) {
    std::int64_t first = roughIndex(from, perDecade);
    while (samplePoint(first - 1, perDecade) >= from) --first;
    while (samplePoint(first, perDecade) < from) ++first;
    std::int64_t last = roughIndex(to, perDecade);
    while (samplePoint(last + 1, perDecade) <= to) ++last;
    while (samplePoint(last, perDecade) > to) --last;
    return {first, last};
}

IndexRange binIndices(float from, float to, std::int64_t perDecade) {
    // The bin of x is the last k whose start is at or below x.
    const auto binOf = [perDecade](float x) {
        std::int64_t k = roughIndex(x, perDecade);
        while (binStart(k + 1, perDecade) <= x) ++k;
        while (binStart(k, perDecade) > x) --k;
        return k;
    };
    return {binOf(from), binOf(to)};
}

float nearDoubleB32(float a, float c, std::int64_t k, std::int64_t perDecade) {
    MpfrNumber b(firstZivPrecision);
    untilRoundable(b, nearDoubleErrorBits, MPFR_RNDZ, 24 + 1, [&](mpfr_ptr x, mpfr_prec_t p) {
        return approximateNearDoubleB(x, p, a, c, k, perDecade);
    });
    return nearestBinary32(b);
}

double nearDoubleB64(float a, float c, std::int64_t k, std::int64_t perDecade) {
    MpfrNumber b(firstZivPrecision);
    untilRoundable(b, nearDoubleErrorBits, MPFR_RNDZ, 53 + 1, [&](mpfr_ptr x, mpfr_prec_t p) {
        return approximateNearDoubleB(x, p, a, c, k, perDecade);
    });
    return mpfr_get_d(b, MPFR_RNDN);
}

}  // namespace root_sweep

#include "root_sweep/sweep_grid.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "root_sweep/mpfr_number.h"
#include "root_sweep/rounding_decisions.h"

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

// x = 2 sqrt(ac) (1 + 10^(k/N)) for k/N <= 0. Where k/N is a whole -m, x is rational,
// 2 sqrt(ac) (10^m + 1) / 10^m, and may be a binary32 or binary64 value or a midpoint
// (a = c = 10 gives b = 22 at delta = 0.1), which an approximation could only straddle:
// the division comes last, and finds such a value exact. Elsewhere 10^(k/N) is
// irrational, as above with |k/N| up to a few hundred (2^10 of it), which 1 + delta
// scales down. sqrt, the power, the sum, the product and the quotient add 2^-p each.
constexpr int nearDoubleErrorBits = 14;
bool approximateNearDoubleB(mpfr_ptr x, mpfr_prec_t p, float a, float c, std::int64_t k,
                            std::int64_t perDecade) {
    MpfrNumber twiceRootOfAC(p), onePlusDelta(p);
    bool exact = mpfr_set_d(twiceRootOfAC, a, MPFR_RNDN) == 0;
    exact &= mpfr_mul_d(twiceRootOfAC, twiceRootOfAC, c, MPFR_RNDN) == 0;
    exact &= mpfr_sqrt(twiceRootOfAC, twiceRootOfAC, MPFR_RNDN) == 0;
    exact &= mpfr_mul_2ui(twiceRootOfAC, twiceRootOfAC, 1, MPFR_RNDN) == 0;
    if (k % perDecade == 0) {
        MpfrNumber power(p);
        exact &=
            mpfr_ui_pow_ui(power, 10, static_cast<unsigned long>(-(k / perDecade)), MPFR_RNDN) == 0;
        exact &= mpfr_add_ui(onePlusDelta, power, 1, MPFR_RNDN) == 0;
        exact &= mpfr_mul(x, twiceRootOfAC, onePlusDelta, MPFR_RNDN) == 0;
        exact &= mpfr_div(x, x, power, MPFR_RNDN) == 0;
        return exact;
    }
    exact &= approximateScaledPower(onePlusDelta, p, 1, k, perDecade);
    exact &= mpfr_add_ui(onePlusDelta, onePlusDelta, 1, MPFR_RNDN) == 0;
    exact &= mpfr_mul(x, twiceRootOfAC, onePlusDelta, MPFR_RNDN) == 0;
    return exact;
}

std::int64_t roughIndex(float b, std::int64_t perDecade) {
    return std::llround(static_cast<double>(perDecade) * std::log10(b / 40.0));
}

// The places the double-double path reaches: up to 10^200 either way of 40, far past
// binary32's range, and far from where a low part would underflow.
constexpr std::int64_t farthestDecade = 200;

// 40 * 10^(k/N) rounded to binary32 by MPFR: nearest, or upward for a place that is
// never a binary32 value (an odd multiple of 1/(2N) is no whole number, so 10 to that
// power is irrational), so that rounding up is the least value above.
float nearestPlaceByMpfr(std::int64_t k, std::int64_t denominator) {
    MpfrNumber place(firstZivPrecision);
    untilRoundable(place, placeErrorBits, MPFR_RNDZ, 24 + 1, [&](mpfr_ptr x, mpfr_prec_t p) {
        return approximatePlace(x, p, k, denominator);
    });
    return nearestBinary32(place);
}
float upwardPlaceByMpfr(std::int64_t k, std::int64_t denominator) {
    MpfrNumber edge(firstZivPrecision);
    untilRoundable(edge, placeErrorBits, MPFR_RNDU, 24, [&](mpfr_ptr x, mpfr_prec_t p) {
        return approximatePlace(x, p, k, denominator);
    });
    return mpfr_get_flt(edge, MPFR_RNDU);
}

}  // namespace

// 10^(1/N) and 10^(-1/N) from MPFR, within 2^-126 and then rounded to double-double:
// within 2^-105. Each square doubles the error and adds 2^-102 (multiply): 10^(2^i/N)
// is within 2^i (2^-105 + 2^-102) < 2^(i - 101.8).
GridPlaces::GridPlaces(std::int64_t denominator) : denominator_(denominator) {
    MpfrNumber up(firstZivPrecision), down(firstZivPrecision);
    mpfr_set_si(up, 1, MPFR_RNDN);
    mpfr_div_si(up, up, denominator, MPFR_RNDN);
    mpfr_exp10(up, up, MPFR_RNDN);
    mpfr_ui_div(down, 1, up, MPFR_RNDN);
    powersUp_ = {toDoubleDouble(up)};
    powersDown_ = {toDoubleDouble(down)};
    for (std::int64_t reach = 2; reach <= farthestDecade * denominator; reach *= 2) {
        powersUp_.push_back(multiply(powersUp_.back(), powersUp_.back()));
        powersDown_.push_back(multiply(powersDown_.back(), powersDown_.back()));
    }
}

// 40 * 10^(k/N) as the product of 40 and 10^(+-2^i/N) for the bits i of |k|: each
// factor within 2^(i - 101.8), each product within 2^-102 more, |k| + 65 of 2^-102 in
// all, which the bound doubles.
std::optional<GridPlaces::Approximation> GridPlaces::approximate(std::int64_t k) const {
    const std::uint64_t magnitude = k < 0 ? 0 - std::uint64_t(k) : std::uint64_t(k);
    if (magnitude > std::uint64_t(farthestDecade * denominator_)) return std::nullopt;
    const std::vector<DoubleDouble>& powers = k < 0 ? powersDown_ : powersUp_;
    DoubleDouble place{40, 0};
    for (std::size_t i = 0; i < powers.size(); ++i) {
        if (magnitude >> i & 1) place = multiply(place, powers[i]);
    }
    return Approximation{place, place.high * (double(magnitude) + 64) * 0x1p-100};
}

float GridPlaces::nearest(std::int64_t k) const {
    if (const auto place = approximate(k)) {
        const float nearest = static_cast<float>(place->value.high);
        if (settlesBinary32(place->value.high, place->value.low, place->bound, nearest)) {
            return nearest;
        }
    }
    return nearestPlaceByMpfr(k, denominator_);
}

float GridPlaces::upward(std::int64_t k) const {
    if (const auto place = approximate(k)) {
        float above = static_cast<float>(place->value.high);
        if (above <= place->value.high) above = positiveNextUp(above);
        if (settlesBinary32Upward(place->value.high, place->value.low, place->bound, above)) {
            return above;
        }
    }
    return upwardPlaceByMpfr(k, denominator_);
}

SweepGrid::SweepGrid(std::int64_t perDecade)
    : perDecade_(perDecade), places_(perDecade), edges_(2 * perDecade) {}

IndexRange SweepGrid::sampleIndices(float from, float to) const {
    std::int64_t first = roughIndex(from, perDecade_);
    while (samplePoint(first - 1) >= from) --first;
    while (samplePoint(first) < from) ++first;
    std::int64_t last = roughIndex(to, perDecade_);
    while (samplePoint(last + 1) <= to) ++last;
    while (samplePoint(last) > to) --last;
    return {first, last};
}

IndexRange SweepGrid::binIndices(float from, float to) const {
    // The bin of x is the last k whose start is at or below x.
    const auto binOf = [this](float x) {
        std::int64_t k = roughIndex(x, perDecade_);
        while (binStart(k + 1) <= x) ++k;
        while (binStart(k) > x) --k;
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

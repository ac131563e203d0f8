/*
 * Builds the --near-double results. For each place k, a format keeps a point only where the exact
 * discriminant is positive and the format's b still stands for the asked delta. Each kept point
 * records the textbook and fma-corrected discriminants and three small roots, with their errors
 * against an MPFR reference. Places are computed in parallel, one slot each, and the kept points,
 * in decreasing delta, feed a least-squares fit of log error over log delta. computeNearDouble
 * runs binary32 and then binary64 over the same places, so `done` advances twice per place.
 */
#include "root_sweep/near_double.h"

#include <cmath>
#include <optional>

#include "root_sweep/error_measures.h"
#include "root_sweep/exact_discriminant.h"
#include "root_sweep/mpfr_number.h"
#include "root_sweep/quadratic_formulas.h"
#include "root_sweep/sweep_grid.h"

namespace root_sweep {
namespace {

// (computed - exact) / exact, rounded once to binary64.
double relativeErrorOf(double computed, mpfr_srcptr exact) {
    // At least 66 bits, so the binary64 `computed` is set exactly, and the difference and quotient
    // keep 64 bits beyond the exact value's precision.
    MpfrNumber error(mpfr_get_prec(exact) + 64);
    mpfr_set_d(error, computed, MPFR_RNDN);
    mpfr_sub(error, error, exact, MPFR_RNDN);
    mpfr_div(error, error, exact, MPFR_RNDN);
    return mpfr_get_d(error, MPFR_RNDN);
}

template <typename Real>
std::optional<NearDoublePoint> nearDoublePoint(const NearDoubleSettings& settings, Real b,
                                               std::int64_t k) {
    const double delta = std::pow(10.0, double(k) / double(settings.perDecade));
    const Real a = settings.a, c = settings.c;
    MpfrNumber exact(2);
    setExactDiscriminant(exact, settings.a, b, settings.c);
    // A discriminant of 0 or below gives no two distinct real roots, and no point.
    if (mpfr_sgn(static_cast<mpfr_srcptr>(exact)) <= 0) return std::nullopt;

    NearDoublePoint point;
    point.k = k;
    point.delta = delta;
    point.b = b;
    point.exactDiscriminant = mpfr_get_d(exact, MPFR_RNDN);
    // D / 4ac = (1 + delta)^2 - 1, so delta = x / (sqrt(1 + x) + 1) with x = D / 4ac.
    const double x = point.exactDiscriminant / (4 * (double(a) * double(c)));
    // Written as a quotient because sqrt(1 + x) - 1 would cancel: near x = 1e-15 it loses nearly
    // all of x's digits.
    point.heldDelta = x / (std::sqrt(1 + x) + 1);
    // Below the format's resolution b stays where it is, and its own delta no longer
    // follows the asked one: the format does not hold this delta.
    if (point.heldDelta < delta / 2 || point.heldDelta > 2 * delta) return std::nullopt;
    const Real discriminant = textbookDiscriminant(a, b, c);
    const Real kahan = discriminantWithFma(a, b, c);
    point.discriminant = discriminant;
    point.kahanDiscriminant = kahan;
    point.discriminantError = relativeErrorOf(discriminant, exact);
    point.kahanDiscriminantError = relativeErrorOf(kahan, exact);

    point.reference = smallRootByMpfr(a, b, c);
    // The textbook and rearranged roots from the textbook discriminant, then the textbook root
    // from Kahan's discriminant. Their order is NearDoubleSeries's, so index s names one series in
    // every array.
    const QuadraticRoots<Real> plain = rootsFromDiscriminant(a, b, c, discriminant);
    const QuadraticRoots<Real> corrected = rootsFromDiscriminant(a, b, c, kahan);
    const std::array<Real, nearDoubleSeriesCount> roots = {plain.textbook, plain.rearranged,
                                                           corrected.textbook};
    for (std::size_t s = 0; s < nearDoubleSeriesCount; ++s) {
        point.smallRoot[s] = roots[s];
        point.relativeError[s] = relativeError(roots[s], point.reference.high, point.reference.low);
        // Bits of error are measured against the reference rounded to the format itself, so a
        // binary32 root meets the nearest binary32 value.
        if constexpr (sizeof(Real) == sizeof(float)) {
            point.bitsOfError[s] = bitsOfError(roots[s], point.reference.nearest32);
        } else {
            point.bitsOfError[s] = bitsOfError(roots[s], point.reference.nearest64);
        }
    }
    return point;
}

// The slope of log10 |error| over log10 delta, by least squares.
template <typename Error>
double fittedExponent(const std::vector<NearDoublePoint>& points, Error error) {
    // Slope = (n Σxy - Σx Σy) / (n Σxx - (Σx)^2). E.g. errors 1e-10 at delta 1e-2 and 1e-9 at
    // delta 1e-3 give (94 - 95) / (26 - 25) = -1.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const NearDoublePoint& point : points) {
        const double e = std::fabs(error(point));
        // An error of 0 or a non-finite one has no finite log10, so that point is left out of the
        // fit.
        if (e == 0 || !std::isfinite(e)) continue;
        const double x = std::log10(point.heldDelta), y = std::log10(e);
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double spread = n * sxx - sx * sx;
    // Fewer than two usable points, or all of them at one delta, leave the slope undefined: NaN.
    return n < 2 || spread == 0 ? std::nan("") : (n * sxy - sx * sy) / spread;
}

GrowthExponents growthExponents(const std::vector<NearDoublePoint>& points) {
    GrowthExponents growth;
    growth.discriminant =
        fittedExponent(points, [](const NearDoublePoint& p) { return p.discriminantError; });
    for (std::size_t s = 0; s < nearDoubleSeriesCount; ++s) {
        growth.smallRoot[s] =
            fittedExponent(points, [s](const NearDoublePoint& p) { return p.relativeError[s]; });
    }
    return growth;
}

// The points of one format that it holds, in decreasing delta.
template <typename Real, typename BOf>
NearDoubleFormat nearDoubleFormat(const NearDoubleSettings& settings, std::int64_t first,
                                  std::int64_t last, unsigned threads, ProgressCounter* done,
                                  BOf bOf) {
    // One slot per place, each written by one piece only. i = 0 is k = last, the largest delta,
    // which gives the decreasing order.
    std::vector<std::optional<NearDoublePoint>> computed(std::size_t(last - first + 1));
    forEachPiece(computed.size(), threads, [&](std::uint64_t i) {
        const std::int64_t k = last - std::int64_t(i);
        computed[i] = nearDoublePoint<Real>(settings, bOf(k), k);
        // Relaxed: the counter only counts finished points and orders no other memory.
        if (done) done->fetch_add(1, std::memory_order_relaxed);
    });
    NearDoubleFormat format;
    for (const auto& point : computed) {
        if (point) format.points.push_back(*point);
    }
    format.growth = growthExponents(format.points);
    return format;
}

}  // namespace

IndexRange nearDoubleIndices(const NearDoubleSettings& settings) {
    const double n = double(settings.perDecade);
    // The 1e-9 lets a product that rounding pushes just past a whole number count as that number.
    // With N = 64, from = 1e-15 and to = 1e-1 give places -960 to -64.
    return {std::int64_t(std::ceil(n * std::log10(settings.from) - 1e-9)),
            std::int64_t(std::floor(n * std::log10(settings.to) + 1e-9))};
}

NearDoubleResults computeNearDouble(const NearDoubleSettings& settings, unsigned threads,
                                    ProgressCounter* done) {
    NearDoubleResults results;
    results.settings = settings;
    const auto [first, last] = nearDoubleIndices(settings);
    const float a = settings.a, c = settings.c;
    const std::int64_t perDecade = settings.perDecade;
    results.binary32 =
        nearDoubleFormat<float>(settings, first, last, threads, done,
                                [&](std::int64_t k) { return nearDoubleB32(a, c, k, perDecade); });
    results.binary64 =
        nearDoubleFormat<double>(settings, first, last, threads, done,
                                 [&](std::int64_t k) { return nearDoubleB64(a, c, k, perDecade); });
    return results;
}

}  // namespace root_sweep

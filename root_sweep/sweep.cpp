/*
 * Computes the sampled sweep: for each grid b between the settings' bounds, the reference small
 * root, the four computed small roots and their errors, and then per-format facts for the figures.
 * computeSweep sizes the points vector first and hands slices of pointsPerPiece points to
 * forEachPiece. Each piece writes only its own slice, so the results do not depend on the thread
 * count. formatFacts runs only after every piece is done, reading the filled points from the
 * largest b down.
 */
#include "root_sweep/sweep.h"

#include <cmath>

#include "root_sweep/error_measures.h"
#include "root_sweep/quadratic_formulas.h"
#include "root_sweep/sweep_grid.h"

namespace root_sweep {
namespace {

// Points a piece of shared work: enough to outweigh starting a thread for it (a point
// takes a fraction of a microsecond, a thread tens of them), few enough to share out. A
// sweep of one piece, as the default one, runs on the calling thread alone.
constexpr std::uint64_t pointsPerPiece = 4096;

// Walks from the largest b downward, lowering zeroPlateauFrom at each exactly-zero textbook root
// and stopping at the first nonzero one. It ends as the least b of the trailing run of zeros, or
// stays empty when the last point is nonzero.
FormatFacts formatFacts(const SweepResults& results, double unitRoundoff, Series textbook) {
    FormatFacts facts;
    facts.unitRoundoff = unitRoundoff;
    facts.predictedGrowth = predictedGrowth(results.settings, unitRoundoff);
    for (auto point = results.points.rbegin(); point != results.points.rend(); ++point) {
        if (point->errors.smallRoot[std::size_t(textbook)] != 0) break;
        facts.zeroPlateauFrom = point->b;
    }
    return facts;
}

}  // namespace

double predictedGrowth(const SweepSettings& settings, double unitRoundoff) {
    // With a = c = 1 and u = 2^-24 this gives 2^-25, so at b = 40 the predicted error is 1600 *
    // 2^-25, about 4.8e-5.
    return unitRoundoff / (2 * std::fabs(double(settings.a) * settings.c));
}

RootErrors rootErrors(float a, float b, float c, const ReferenceRoot& reference) {
    const QuadraticRoots<float> single = quadraticRoots(a, b, c);
    // The same binary32 coefficients solved in binary64, so both formats solve one equation.
    const QuadraticRoots<double> twice = quadraticRoots<double>(a, b, c);
    RootErrors errors;
    errors.smallRoot = {single.textbook, single.rearranged, twice.textbook, twice.rearranged};
    for (std::size_t s = 0; s < seriesCount; ++s) {
        errors.relativeError[s] = relativeError(errors.smallRoot[s], reference.high, reference.low);
        // Binary32 series are compared with the root rounded to binary32, binary64 series with the
        // root rounded to binary64. Narrowing a binary32 root back from the double loses nothing.
        errors.bitsOfError[s] =
            isBinary32(Series(s))
                ? bitsOfError(static_cast<float>(errors.smallRoot[s]), reference.nearest32)
                : bitsOfError(errors.smallRoot[s], reference.nearest64);
    }
    const LargeRootReference large = referenceLargeRoot(a, c, reference);
    errors.f32LargeRoot = single.large;
    errors.f64LargeRoot = twice.large;
    errors.f32LargeRootError = relativeError(single.large, large.high, large.low);
    errors.f64LargeRootError = relativeError(twice.large, large.high, large.low);
    return errors;
}

SweepResults computeSweep(const SweepSettings& settings, unsigned threads, ProgressCounter* done) {
    SweepResults results;
    results.settings = settings;
    const SweepGrid grid(settings.perDecade);
    const IndexRange indices = grid.sampleIndices(settings.from, settings.to);
    results.firstIndex = indices.first;
    // Sized up front so that pieces fill disjoint elements with no locking.
    results.points.resize(indices.size());
    // Rounds up: 10000 points make 3 pieces, the last of 1808 points.
    const std::uint64_t pieces = (indices.size() + pointsPerPiece - 1) / pointsPerPiece;
    forEachPiece(pieces, threads, [&](std::uint64_t piece) {
        const std::uint64_t end = std::min(indices.size(), (piece + 1) * pointsPerPiece);
        for (std::uint64_t i = piece * pointsPerPiece; i < end; ++i) {
            SweepPoint& point = results.points[i];
            point.b = grid.samplePoint(indices.first + std::int64_t(i));
            // b*b and a*c of binary32 values are exact in binary64; only the final division
            // rounds.
            point.ratio = double(point.b) * point.b / (4 * (double(settings.a) * settings.c));
            point.reference = referenceSmallRoot(settings.a, point.b, settings.c);
            point.errors = rootErrors(settings.a, point.b, settings.c, point.reference);
        }
        // Counted once per finished piece; relaxed ordering, since only a progress line reads it.
        if (done) done->fetch_add(end - piece * pointsPerPiece, std::memory_order_relaxed);
    });
    const bool reportsEquation = settings.a == 1 && settings.c == 1;
    if (reportsEquation && indices.first <= 0 && indices.last >= 0) {
        // Index k sits at position k - first, and k = 0 is the grid's b = 40.
        results.reportPoint = std::size_t(-indices.first);
    }
    // Must follow forEachPiece, because it scans every point.
    results.binary32 = formatFacts(results, binary32UnitRoundoff, Series::f32Textbook);
    results.binary64 = formatFacts(results, binary64UnitRoundoff, Series::f64Textbook);
    return results;
}

}  // namespace root_sweep

#include "root_sweep/every_float.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "root_sweep/error_measures.h"
#include "root_sweep/quadratic_formulas.h"
#include "root_sweep/sweep_grid.h"

namespace root_sweep {
namespace {

// A NaN's distance: more than any two values of either format are apart.
constexpr std::uint64_t nanUlps = std::numeric_limits<std::uint64_t>::max();

double bitsFromUlps(std::uint64_t ulps, Series series) {
    if (ulps == nanUlps) return isBinary32(series) ? 32 : 64;
    return std::log2(1 + static_cast<double>(ulps));
}

// The errors of every value of one bin, one array a series, kept by each thread for
// the next bin.
struct BinErrors {
    std::array<std::vector<double>, seriesCount> relative;
    std::array<std::vector<std::uint64_t>, seriesCount> ulps;
};

float nextUp(float x) {
    return std::nextafter(x, std::numeric_limits<float>::infinity());
}

template <typename Real>
std::uint64_t ulpsOrNan(Real computed, Real reference) {
    return std::isnan(computed) ? nanUlps : ulpsBetween(computed, reference);
}

// One b: each series' |relative error| and distance, and the largest so far.
void addValue(float a, float b, float c, BinSummary& bin, BinErrors& errors) {
    const std::uint64_t i = bin.count;
    const ReferenceRoot reference = referenceSmallRoot(a, b, c);
    const QuadraticRoots<float> single = quadraticRoots(a, b, c);
    const QuadraticRoots<double> twice = quadraticRoots<double>(a, b, c);
    const std::array<double, seriesCount> roots = {single.textbook, single.rearranged,
                                                   twice.textbook, twice.rearranged};
    const std::array<std::uint64_t, seriesCount> ulps = {
        ulpsOrNan(single.textbook, reference.nearest32),
        ulpsOrNan(single.rearranged, reference.nearest32),
        ulpsOrNan(twice.textbook, reference.nearest64),
        ulpsOrNan(twice.rearranged, reference.nearest64)};
    for (std::size_t s = 0; s < seriesCount; ++s) {
        double relative = std::fabs(relativeError(roots[s], reference.high, reference.low));
        if (std::isnan(relative)) relative = std::numeric_limits<double>::infinity();
        SeriesSummary& summary = bin.series[s];
        if (relative > summary.largestRelativeError || bin.count == 0) {
            summary.largestRelativeError = relative;
            summary.worstB = b;
        }
        errors.relative[s][i] = relative;
        errors.ulps[s][i] = ulps[s];
    }
    ++bin.count;
}

// The lower median: the value with as many values at or below it as above it, or one
// fewer; always one of the values.
template <typename Value>
Value lowerMedian(std::vector<Value>& values) {
    const auto middle = values.begin() + std::ptrdiff_t((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void summariseBin(float a, float c, BinSummary& bin, BinErrors& errors, ProgressCounter* done) {
    // Sized once for the bin, and kept for the thread's next: no copying as they fill.
    const std::uint64_t values = binary32ValuesBetween(bin.low, bin.high);
    for (std::size_t s = 0; s < seriesCount; ++s) {
        errors.relative[s].resize(values);
        errors.ulps[s].resize(values);
    }
    for (float b = bin.low;; b = nextUp(b)) {
        addValue(a, b, c, bin, errors);
        if (b == bin.high) break;
    }
    for (std::size_t s = 0; s < seriesCount; ++s) {
        SeriesSummary& summary = bin.series[s];
        summary.medianRelativeError = lowerMedian(errors.relative[s]);
        const auto largestUlps = *std::max_element(errors.ulps[s].begin(), errors.ulps[s].end());
        summary.largestBits = bitsFromUlps(largestUlps, Series(s));
        summary.medianBits = bitsFromUlps(lowerMedian(errors.ulps[s]), Series(s));
    }
    if (done) done->fetch_add(bin.count, std::memory_order_relaxed);
}

// Each thread holds the errors of one bin at a time: no more threads than the memory
// holds the largest bin for, at most half of it.
unsigned threadsTheMemoryHolds(std::uint64_t largestBin, unsigned threads) {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return threads;
    const double perThread =
        double(largestBin) * seriesCount * (sizeof(double) + sizeof(std::uint64_t));
    const double held = double(pages) * double(pageSize) / 2 / perThread;
    return static_cast<unsigned>(std::clamp(held, 1.0, double(threads)));
}

}  // namespace

std::uint64_t binary32ValuesBetween(float from, float to) {
    return std::uint64_t(std::bit_cast<std::uint32_t>(to)) - std::bit_cast<std::uint32_t>(from) + 1;
}

EveryFloatResults computeEveryFloat(const SweepSettings& settings, unsigned threads,
                                    ProgressCounter* done) {
    EveryFloatResults results;
    results.settings = settings;
    const IndexRange indices = binIndices(settings.from, settings.to, settings.perDecade);
    std::uint64_t largestBin = 0;
    for (std::int64_t k = indices.first; k <= indices.last; ++k) {
        BinSummary bin;
        bin.index = k;
        bin.low = std::max(binStart(k, settings.perDecade), settings.from);
        const float next = binStart(k + 1, settings.perDecade);
        bin.high = std::min(std::nextafter(next, 0.0f), settings.to);
        if (bin.low > bin.high) continue;
        largestBin = std::max(largestBin, binary32ValuesBetween(bin.low, bin.high));
        results.bins.push_back(bin);
    }
    const unsigned used = threadsTheMemoryHolds(largestBin, threads);
    forEachPiece(results.bins.size(), used, [&](std::uint64_t piece) {
        thread_local BinErrors errors;
        summariseBin(settings.a, settings.c, results.bins[piece], errors, done);
    });
    return results;
}

}  // namespace root_sweep

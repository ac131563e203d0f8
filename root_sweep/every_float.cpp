#include "root_sweep/every_float.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

#include "root_sweep/error_measures.h"
#include "root_sweep/key_summary.h"
#include "root_sweep/quadratic_formulas.h"
#include "root_sweep/rounding_decisions.h"
#include "root_sweep/sweep_grid.h"

namespace root_sweep {
namespace {

// What a bin summarises of each b: each series' |relative error|, then each series'
// distance in ulps, as keys that order as the measures do (the bits of a non-negative
// double; the count itself).
constexpr std::size_t measureCount = 2 * seriesCount;
constexpr std::size_t ulpsMeasure(std::size_t series) {
    return seriesCount + series;
}

// A NaN root (every_float.h) is infinitely far in relative error, and farther in ulps
// than any two values of either format are apart.
constexpr std::uint64_t nanUlps = std::numeric_limits<std::uint64_t>::max();
constexpr double nanRelativeError = std::numeric_limits<double>::infinity();

double bitsFromUlps(std::uint64_t ulps, Series series) {
    if (ulps == nanUlps) return isBinary32(series) ? 32 : 64;
    return std::log2(1 + static_cast<double>(ulps));
}

template <typename Real>
std::uint64_t ulpsOrNan(Real computed, Real reference) {
    return std::isnan(computed) ? nanUlps : ulpsBetween(computed, reference);
}

// The keys of a few dozen b at a time, each step of the computation for all of them
// before the next: a step's long chain of dependent divisions and square roots for one
// b then overlaps with those of the others, where one b after another would wait on
// each chain in turn. The keys of a measure lie side by side, as a median takes them.
class KeysOfRun {
  public:
    static constexpr std::size_t length = 32;

    void setB(std::size_t i, float b) { bs_[i] = b; }
    float b(std::size_t i) const { return bs_[i]; }

    // The keys of the run's first `count` b.
    void compute(float a, float c, std::size_t count) {
        referenceSmallRoots(a, c, bs_.data(), count, references_.data());
        for (std::size_t i = 0; i < count; ++i) single_[i] = quadraticRoots(a, bs_[i], c);
        for (std::size_t i = 0; i < count; ++i) twice_[i] = quadraticRoots<double>(a, bs_[i], c);
        for (std::size_t i = 0; i < count; ++i) setKeys(i);
    }
    const std::uint64_t* keysOf(std::size_t measure) const { return keys_[measure].data(); }

  private:
    void setKeys(std::size_t i) {
        const ReferenceRoot& reference = references_[i];
        const QuadraticRoots<float>& single = single_[i];
        const QuadraticRoots<double>& twice = twice_[i];
        const std::array<double, seriesCount> roots = {single.textbook, single.rearranged,
                                                       twice.textbook, twice.rearranged};
        for (std::size_t s = 0; s < seriesCount; ++s) {
            const double relative =
                std::fabs(relativeError(roots[s], reference.high, reference.low));
            keys_[s][i] =
                std::bit_cast<std::uint64_t>(std::isnan(relative) ? nanRelativeError : relative);
        }
        keys_[ulpsMeasure(0)][i] = ulpsOrNan(single.textbook, reference.nearest32);
        keys_[ulpsMeasure(1)][i] = ulpsOrNan(single.rearranged, reference.nearest32);
        keys_[ulpsMeasure(2)][i] = ulpsOrNan(twice.textbook, reference.nearest64);
        keys_[ulpsMeasure(3)][i] = ulpsOrNan(twice.rearranged, reference.nearest64);
    }

    std::array<float, length> bs_;
    std::array<ReferenceRoot, length> references_;
    std::array<QuadraticRoots<float>, length> single_;
    std::array<QuadraticRoots<double>, length> twice_;
    std::array<std::array<std::uint64_t, length>, measureCount> keys_;
};

// Calls use(run, length) for the values first + i * step, i below count, a run at a time.
template <typename Use>
void forEachRun(float a, float c, std::uint32_t first, std::uint64_t count, std::uint64_t step,
                KeysOfRun& run, Use use) {
    for (std::uint64_t start = 0; start < count; start += KeysOfRun::length) {
        const std::size_t length = std::min<std::uint64_t>(KeysOfRun::length, count - start);
        for (std::size_t i = 0; i < length; ++i) {
            run.setB(i, std::bit_cast<float>(std::uint32_t(first + (start + i) * step)));
        }
        run.compute(a, c, length);
        use(run, length);
    }
}

// A few thousand b spread evenly over a bin set each measure's window; a bin of not
// many more values is held whole.
constexpr std::uint64_t sampleSize = 4096;

// What a thread keeps from one bin to the next: nothing grows once it has held a bin.
struct BinSearch {
    KeysOfRun run;
    std::array<std::vector<std::uint64_t>, measureCount> sample;
    std::array<KeySummary, measureCount> measures;
};

// Every b of the bin once (twice where a median falls outside its window): the largest
// errors, and the medians.
void summariseBin(float a, float c, BinSummary& bin, BinSearch& search) {
    const std::uint64_t values = binary32ValuesBetween(bin.low, bin.high);
    const std::uint32_t first = std::bit_cast<std::uint32_t>(bin.low);

    for (std::vector<std::uint64_t>& sample : search.sample) sample.clear();
    if (values > 4 * sampleSize) {
        // An odd step: the errors follow the last bits of b, which an even step would
        // sample only some of.
        const std::uint64_t step = values / sampleSize | 1;
        forEachRun(a, c, first, (values - 1) / step + 1, step, search.run,
                   [&](const KeysOfRun& run, std::size_t length) {
                       for (std::size_t m = 0; m < measureCount; ++m) {
                           const std::uint64_t* keys = run.keysOf(m);
                           search.sample[m].insert(search.sample[m].end(), keys, keys + length);
                       }
                   });
    }
    for (std::size_t m = 0; m < measureCount; ++m)
        search.measures[m].start(search.sample[m], values);

    forEachRun(a, c, first, values, 1, search.run, [&](const KeysOfRun& run, std::size_t length) {
        for (std::size_t m = 0; m < measureCount; ++m)
            search.measures[m].add(run.keysOf(m), length);
    });

    bool settled = true;
    for (KeySummary& measure : search.measures) settled &= measure.locate(values);
    if (!settled) {
        forEachRun(a, c, first, values, 1, search.run,
                   [&](const KeysOfRun& run, std::size_t length) {
                       for (std::size_t m = 0; m < measureCount; ++m) {
                           search.measures[m].collect(run.keysOf(m), length);
                       }
                   });
    }

    bin.count = values;
    for (std::size_t s = 0; s < seriesCount; ++s) {
        SeriesSummary& summary = bin.series[s];
        KeySummary& relative = search.measures[s];
        KeySummary& ulps = search.measures[ulpsMeasure(s)];
        summary.largestRelativeError = std::bit_cast<double>(relative.largest());
        summary.worstB = std::bit_cast<float>(std::uint32_t(first + relative.largestAt()));
        summary.medianRelativeError = std::bit_cast<double>(relative.median());
        summary.largestBits = bitsFromUlps(ulps.largest(), Series(s));
        summary.medianBits = bitsFromUlps(ulps.median(), Series(s));
    }
}

}  // namespace

std::uint64_t binary32ValuesBetween(float from, float to) {
    return std::uint64_t(std::bit_cast<std::uint32_t>(to)) - std::bit_cast<std::uint32_t>(from) + 1;
}

EveryFloatResults computeEveryFloat(const SweepSettings& settings, unsigned threads,
                                    ProgressCounter* done) {
    EveryFloatResults results;
    results.settings = settings;
    const SweepGrid grid(settings.perDecade);
    const IndexRange indices = grid.binIndices(settings.from, settings.to);
    for (std::int64_t k = indices.first; k <= indices.last; ++k) {
        BinSummary bin;
        bin.index = k;
        bin.low = std::max(grid.binStart(k), settings.from);
        bin.high = std::min(positiveNextDown(grid.binStart(k + 1)), settings.to);
        if (bin.low <= bin.high) results.bins.push_back(bin);
    }
    // The largest bins first: the last ones taken, the smallest, leave the threads
    // finishing close together (a bin at the top of a binade holds twice the values of
    // one at its foot).
    std::vector<std::size_t> largestFirst(results.bins.size());
    std::iota(largestFirst.begin(), largestFirst.end(), 0);
    std::stable_sort(largestFirst.begin(), largestFirst.end(), [&](std::size_t i, std::size_t j) {
        return binary32ValuesBetween(results.bins[i].low, results.bins[i].high) >
               binary32ValuesBetween(results.bins[j].low, results.bins[j].high);
    });
    forEachPiece(results.bins.size(), threads, [&](std::uint64_t piece) {
        thread_local BinSearch search;
        BinSummary& bin = results.bins[largestFirst[piece]];
        summariseBin(settings.a, settings.c, bin, search);
        if (done) done->fetch_add(bin.count, std::memory_order_relaxed);
    });
    return results;
}

}  // namespace root_sweep

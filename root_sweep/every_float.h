// --every-float: not samples but every binary32 b of the range, summarised in the bins
// of the grid (root_sweep/sweep_grid.h) by the largest and the median error of each
// series: the whole truth, where samples can miss the worst case.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "root_sweep/sweep.h"

namespace root_sweep {

// A NaN small root counts as an infinite relative error and every bit wrong: the
// binary32 discriminant inf - inf where b^2 and 4ac both overflow binary32 (where only
// b^2 does, the root is infinite). Below that, b^2 >= 4ac rounds to a discriminant of 0
// or more, rounding being monotonic.
struct SeriesSummary {
    double largestRelativeError = 0;  // the largest |relative error|
    float worstB = 0;                 // the least b of the bin where it occurs
    double medianRelativeError = 0;   // the lower median of |relative error|
    double largestBits = 0, medianBits = 0;
};

struct BinSummary {
    std::int64_t index = 0;   // bin k, around 40 * 10^(k/N)
    float low = 0, high = 0;  // its least and largest b within the range
    std::uint64_t count = 0;  // how many binary32 values it holds
    std::array<SeriesSummary, seriesCount> series{};
};

struct EveryFloatResults {
    SweepSettings settings;
    std::vector<BinSummary> bins;  // in increasing b; bins the range leaves empty omitted
};

// How many binary32 values lie in [from, to] (0 < from <= to).
std::uint64_t binary32ValuesBetween(float from, float to);

// Every binary32 b of the settings' range, the bins shared among `threads` (no more
// threads than bins: a range of a few bins runs on a few); the same results for any
// number of threads. `done` counts the values computed.
EveryFloatResults computeEveryFloat(const SweepSettings& settings, unsigned threads,
                                    ProgressCounter* done = nullptr);

}  // namespace root_sweep

// Where the sweep looks: the places b_k = 40 * 10^(k/N), N a decade, so that b = 40,
// the report's equation, is always one of them; each b the binary32 value nearest its
// place. Bin k (for --every-float) holds the binary32 values from 40 * 10^((k - 1/2)/N)
// up to, not including, 40 * 10^((k + 1/2)/N): the values nearer to place k than to its
// neighbours, in log b.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "root_sweep/double_double.h"

namespace root_sweep {

inline constexpr float reportB = 40;

// The places k whose binary32 value lies in [from, to] (from <= to, both positive);
// empty (first > last) when none does.
struct IndexRange {
    std::int64_t first, last;
    std::uint64_t size() const { return first > last ? 0 : std::uint64_t(last - first) + 1; }
};

// 40 * 10^(k/denominator) for whole k, rounded to binary32: from double-double values
// within a proven bound, from MPFR where the bound does not settle the rounding.
class GridPlaces {
  public:
    explicit GridPlaces(std::int64_t denominator);

    // The nearest binary32 value to the place; the least one at or above it.
    float nearest(std::int64_t k) const;
    float upward(std::int64_t k) const;

  private:
    struct Approximation {
        DoubleDouble value;
        double bound;  // on |place - value|
    };
    // Empty for a place beyond the farthest that the powers reach.
    std::optional<Approximation> approximate(std::int64_t k) const;

    std::int64_t denominator_;
    // 10^(2^i / N) and 10^(-2^i / N), for the places up to 10^(+-farthestDecade).
    std::vector<DoubleDouble> powersUp_, powersDown_;
};

class SweepGrid {
  public:
    explicit SweepGrid(std::int64_t perDecade);

    // The nearest binary32 value to 40 * 10^(k/N).
    float samplePoint(std::int64_t k) const { return places_.nearest(k); }
    // The least binary32 value of bin k: the least one at or above 40 * 10^((k - 1/2)/N).
    float binStart(std::int64_t k) const { return edges_.upward(2 * k - 1); }

    IndexRange sampleIndices(float from, float to) const;
    // The bins that hold a binary32 value of [from, to].
    IndexRange binIndices(float from, float to) const;

  private:
    std::int64_t perDecade_;
    GridPlaces places_, edges_;
};

// The nearest binary32 and binary64 values to 2 sqrt(ac) (1 + 10^(k/perDecade)): the
// b of --near-double at delta = 10^(k/N).
float nearDoubleB32(float a, float c, std::int64_t k, std::int64_t perDecade);
double nearDoubleB64(float a, float c, std::int64_t k, std::int64_t perDecade);

}  // namespace root_sweep

// Where the sweep looks: the places b_k = 40 * 10^(k/N), N a decade, so that b = 40,
// the report's equation, is always one of them; each b the binary32 value nearest its
// place. Bin k (for --every-float) holds the binary32 values from 40 * 10^((k - 1/2)/N)
// up to, not including, 40 * 10^((k + 1/2)/N): the values nearer to place k than to its
// neighbours, in log b.
#pragma once

#include <cstdint>

namespace root_sweep {

inline constexpr float reportB = 40;

// The nearest binary32 value to 40 * 10^(k/perDecade).
float samplePoint(std::int64_t k, std::int64_t perDecade);

// The least binary32 value of bin k: the least one at or above 40 * 10^((k - 1/2)/N).
float binStart(std::int64_t k, std::int64_t perDecade);

// The places k whose binary32 value lies in [from, to] (from <= to, both positive);
// empty (first > last) when none does.
struct IndexRange {
    std::int64_t first, last;
    std::uint64_t size() const { return first > last ? 0 : std::uint64_t(last - first) + 1; }
};
IndexRange sampleIndices(float from, float to, std::int64_t perDecade);

// The bins that hold a binary32 value of [from, to].
IndexRange binIndices(float from, float to, std::int64_t perDecade);

// The nearest binary32 and binary64 values to 2 sqrt(ac) (1 + 10^(k/perDecade)): the
// b of --near-double at delta = 10^(k/N).
float nearDoubleB32(float a, float c, std::int64_t k, std::int64_t perDecade);
double nearDoubleB64(float a, float c, std::int64_t k, std::int64_t perDecade);

}  // namespace root_sweep

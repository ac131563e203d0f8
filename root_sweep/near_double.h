// --near-double: b close to 2 sqrt(ac), where the two roots are nearly equal and the
// discriminant b^2 - 4ac itself cancels. b = 2 sqrt(ac) (1 + delta), delta = 10^(k/N),
// each format with its own nearest b, as far as it can hold the delta: where the b of a
// format lies more than a factor of two in delta from its place (it has rounded to the
// same b as a larger delta, or to 2 sqrt(ac) itself), the format's series ends.
//
// The lesson needs a 2 sqrt(ac) whose binary digits run on: with a = c = 1, b is 2 plus
// a few low bits, b*b loses only their square, and the discriminant stays accurate by
// luck. So --near-double takes c = 2 unless told otherwise (2 sqrt(2), irrational).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "root_sweep/reference_root.h"
#include "root_sweep/sweep_grid.h"
#include "root_sweep/work_sharing.h"

namespace root_sweep {

struct NearDoubleSettings {
    float a = 1, c = 2;              // a c > 0
    double from = 1e-15, to = 1e-1;  // delta, 0 < from < to <= 1
    std::int64_t perDecade = 64;
};

// The small root by the textbook formula, the rearranged one, and the textbook formula
// with the discriminant that fma corrects (Kahan's).
enum class NearDoubleSeries : std::size_t { textbook, rearranged, kahan };
inline constexpr std::size_t nearDoubleSeriesCount = 3;
inline constexpr std::array<const char*, nearDoubleSeriesCount> nearDoubleSeriesNames = {
    "textbook", "rearranged", "kahan"};

struct NearDoublePoint {
    std::int64_t k = 0;    // the place: delta = 10^(k/N)
    double delta = 0;      // 10^(k/N)
    double heldDelta = 0;  // b / (2 sqrt(ac)) - 1 for the b this format holds
    double b = 0;          // the format's b (a binary32 b exactly, in binary32's series)
    double discriminant = 0, kahanDiscriminant = 0;            // as the format computes them
    double exactDiscriminant = 0;                              // b^2 - 4ac, rounded to binary64
    double discriminantError = 0, kahanDiscriminantError = 0;  // relative
    ReferenceRoot reference;
    std::array<double, nearDoubleSeriesCount> smallRoot{}, relativeError{}, bitsOfError{};
};

// log |error| against log delta, fitted by least squares over the points whose error is
// finite and not 0: about -1 for the discriminant, -1/2 for the roots.
struct GrowthExponents {
    double discriminant = 0;
    std::array<double, nearDoubleSeriesCount> smallRoot{};
};

struct NearDoubleFormat {
    std::vector<NearDoublePoint> points;  // in decreasing delta
    GrowthExponents growth;
};

struct NearDoubleResults {
    NearDoubleSettings settings;
    NearDoubleFormat binary32, binary64;
};

// The places k of the settings' range: delta = 10^(k/N) from `from` to `to`; empty when
// the range lies between two places.
IndexRange nearDoubleIndices(const NearDoubleSettings& settings);

NearDoubleResults computeNearDouble(const NearDoubleSettings& settings, unsigned threads,
                                    ProgressCounter* done = nullptr);

}  // namespace root_sweep

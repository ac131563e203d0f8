// The sampled sweep: the small root of a x^2 + b x + c = 0 at every place of the grid,
// by the textbook formula and the rearranged one, in binary32 and in binary64, against
// the correctly rounded root. Its results are data, for the table, the TSV file and a
// figure alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "root_sweep/reference_root.h"
#include "root_sweep/work_sharing.h"

namespace root_sweep {

// The four computed small roots, in the order of the TSV file's columns.
enum class Series : std::size_t { f32Textbook, f32Rearranged, f64Textbook, f64Rearranged };
inline constexpr std::size_t seriesCount = 4;
inline constexpr std::array<const char*, seriesCount> seriesNames = {
    "f32_textbook", "f32_rearranged", "f64_textbook", "f64_rearranged"};
inline constexpr bool isBinary32(Series series) {
    return series == Series::f32Textbook || series == Series::f32Rearranged;
}

// The equation and the range. The coefficients are binary32 values: the sweep solves
// one equation in both formats.
struct SweepSettings {
    float a = 1, c = 1;
    float from = 3, to = 1e10f;
    std::int64_t perDecade = 64;
};

// The computed values of one b and their errors.
struct RootErrors {
    // Each series' small root; a binary32 root is held exactly in a double.
    std::array<double, seriesCount> smallRoot{};
    std::array<double, seriesCount> relativeError{};
    std::array<double, seriesCount> bitsOfError{};
    // The control: the large root by the textbook formula, and its relative error.
    float f32LargeRoot = 0;
    double f64LargeRoot = 0;
    double f32LargeRootError = 0, f64LargeRootError = 0;
};

// One b: the computed values and the reference.
struct SweepPoint {
    float b = 0;
    double ratio = 0;  // b^2 / 4ac, in binary64
    ReferenceRoot reference;
    RootErrors errors;
};

inline constexpr double binary32UnitRoundoff = 0x1p-24;
inline constexpr double binary64UnitRoundoff = 0x1p-53;

// The textbook small root's error is of order u b^2 / (2ac): this coefficient of b^2.
double predictedGrowth(const SweepSettings& settings, double unitRoundoff);

// What a format contributes to a figure of the sweep.
struct FormatFacts {
    double unitRoundoff = 0;  // 2^-24, 2^-53
    // The textbook small root's error is of order u b^2 / (2ac): this coefficient of b^2.
    double predictedGrowth = 0;
    // The least b from which the textbook small root comes out as 0 (relative error -1)
    // at this and every larger b of the sweep; none if it never stays 0.
    std::optional<float> zeroPlateauFrom;
};

struct SweepResults {
    SweepSettings settings;
    std::vector<SweepPoint> points;  // in increasing b
    // The index of b = 40 when the sweep solves the report's equation there: a = c = 1
    // and the range holds 40 (x^2 + 40x + 1 = 0).
    std::optional<std::size_t> reportPoint;
    FormatFacts binary32, binary64;
    // Where each row of the terminal's table comes from: the point at 40 * 10^j.
    std::int64_t firstIndex = 0;
};

// Computes one b (a, c and b binary32, b > 0, b^2 >= 4ac).
RootErrors rootErrors(float a, float b, float c, const ReferenceRoot& reference);

// The whole sweep, shared among `threads`; the same results for any number of them.
// `done` counts the points computed, for a progress line.
SweepResults computeSweep(const SweepSettings& settings, unsigned threads,
                          ProgressCounter* done = nullptr);

}  // namespace root_sweep

// roots-sweep's numbers against independent oracles: MPFR at two precisions through the
// textbook formula, the report's own computation at b = 40, the theory's slopes and
// bounds, and brute force for the bins.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "root_comparison/root_comparison.h"
#include "root_sweep/error_measures.h"
#include "root_sweep/every_float.h"
#include "root_sweep/mpfr_number.h"
#include "root_sweep/near_double.h"
#include "root_sweep/reference_root.h"
#include "root_sweep/sweep.h"
#include "root_sweep/sweep_grid.h"
#include "root_sweep/sweep_tsv.h"

namespace root_sweep {
namespace {

// Random binary32 b spread evenly in log b over [from, to], seeded: the same every run.
std::vector<float> randomBs(std::size_t count, double from, double to, unsigned seed) {
    std::mt19937_64 generator(seed);
    std::uniform_real_distribution<double> logB(std::log(from), std::log(to));
    std::vector<float> bs;
    for (std::size_t i = 0; i < count; ++i)
        bs.push_back(static_cast<float>(std::exp(logB(generator))));
    return bs;
}

// The oracle: the textbook formula (-b + sqrt(b^2 - 4ac)) / (2a), in MPFR at a fixed
// precision, rounded to each format. Not the reference's formula, nor its loop.
struct OracleRoot {
    double nearest64;
    float nearest32;
};
OracleRoot textbookInMpfr(mpfr_prec_t precision, float a, float b, float c) {
    MpfrNumber x(precision), t(precision);
    mpfr_set_flt(x, b, MPFR_RNDN);
    mpfr_sqr(x, x, MPFR_RNDN);
    mpfr_set_flt(t, a, MPFR_RNDN);
    mpfr_mul_d(t, t, c, MPFR_RNDN);
    mpfr_mul_ui(t, t, 4, MPFR_RNDN);
    mpfr_sub(x, x, t, MPFR_RNDN);
    mpfr_sqrt(x, x, MPFR_RNDN);
    mpfr_sub_d(x, x, b, MPFR_RNDN);
    mpfr_div_d(x, x, 2.0 * a, MPFR_RNDN);
    return {mpfr_get_d(x, MPFR_RNDN), mpfr_get_flt(x, MPFR_RNDN)};
}

// The coefficients the sweep may meet: the default equation, other a and c, b of any size.
struct Equation {
    float a, b, c;
};
std::vector<Equation> equationsToCheck() {
    std::vector<Equation> equations = {
        {1, 40, 1},    {1, 3, 1},           {1, 2.5f, 1},    {1, 2, 1},    {3, 1e10f, 7},
        {-2, 5, 0.5f}, {1, 1e30f, -1e-30f}, {0.1f, 7, 0.2f}, {1, 8192, 1}, {1, 1e19f, 1}};
    for (const float b : randomBs(2000, 3, 1e10, 1)) equations.push_back({1, b, 1});
    std::mt19937 generator(2);
    std::uniform_real_distribution<float> coefficient(0.01f, 100.0f);
    for (const float b : randomBs(2000, 20, 1e12, 3)) {
        equations.push_back({coefficient(generator), b, coefficient(generator)});
    }
    return equations;
}

// MPFR at 1000 and at 2000 bits through the textbook formula agree with each other and
// with the reference, both roundings, for every equation checked. The cancellation loses
// about log2(b^2 / |4ac|) bits, below 560 for binary32 coefficients: 1000 bits leave the
// root more than 400.
TEST(ReferenceRoot, AgreesWithMpfrAtTwoPrecisions) {
    for (const Equation& e : equationsToCheck()) {
        if (double(e.b) * e.b < 4 * (double(e.a) * e.c)) continue;
        const ReferenceRoot reference = referenceSmallRoot(e.a, e.b, e.c);
        const OracleRoot at1000 = textbookInMpfr(1000, e.a, e.b, e.c);
        const OracleRoot at2000 = textbookInMpfr(2000, e.a, e.b, e.c);
        ASSERT_EQ(at1000.nearest64, at2000.nearest64) << e.b;
        EXPECT_EQ(reference.nearest64, at2000.nearest64) << e.a << " " << e.b << " " << e.c;
        EXPECT_EQ(reference.nearest32, at2000.nearest32) << e.a << " " << e.b << " " << e.c;
        EXPECT_LE(std::fabs(reference.high + reference.low - at2000.nearest64),
                  std::fabs(at2000.nearest64) * 0x1p-52);
    }
    releaseThreadCaches();
}

// The double-double path, wherever it decides, decides as MPFR does; it leaves few to
// MPFR (on random equations, none).
TEST(ReferenceRoot, DoubleDoubleAgreesWithMpfr) {
    int undecided = 0;
    for (const Equation& e : equationsToCheck()) {
        if (double(e.b) * e.b < 4 * (double(e.a) * e.c)) continue;
        const auto fast = smallRootByDoubleDouble(e.a, e.b, e.c);
        const ReferenceRoot slow = smallRootByMpfr(e.a, e.b, e.c);
        if (!fast) {
            ++undecided;
            continue;
        }
        EXPECT_EQ(fast->nearest64, slow.nearest64) << e.a << " " << e.b << " " << e.c;
        EXPECT_EQ(fast->nearest32, slow.nearest32) << e.a << " " << e.b << " " << e.c;
        EXPECT_LE(std::fabs((fast->high - slow.high) + (fast->low - slow.low)),
                  std::fabs(slow.high) * 0x1p-96);
    }
    EXPECT_LE(undecided, 2);
    releaseThreadCaches();
}

// A root that is itself a binary32 value or lies exactly between two: b = 2.5 gives
// x1 = -0.5; MPFR finds it exact, and both paths round it as it is.
TEST(ReferenceRoot, ExactRootsRoundAsThemselves) {
    const ReferenceRoot root = smallRootByMpfr(1, 2.5, 1);
    EXPECT_EQ(root.nearest64, -0.5);
    EXPECT_EQ(root.nearest32, -0.5f);
    EXPECT_EQ(root.low, 0);
    // x^2 + 2x + 1: the double root -1, D = 0.
    EXPECT_EQ(referenceSmallRoot(1, 2, 1).nearest32, -1.0f);
    releaseThreadCaches();
}

// At b = 40 the sweep's binary32 roots are the report's x1a and x1aMod, bit for bit.
TEST(Sweep, ReportPointIsTheReportsComputation) {
    const root_comparison::RootQuantities report = root_comparison::computeRootQuantities();
    SweepSettings settings;
    settings.from = 30, settings.to = 50;
    const SweepResults results = computeSweep(settings, 2);
    ASSERT_TRUE(results.reportPoint.has_value());
    const SweepPoint& point = results.points[*results.reportPoint];
    EXPECT_EQ(point.b, 40.0f);
    const auto bits = [](double root) { return std::bit_cast<std::uint32_t>(float(root)); };
    EXPECT_EQ(bits(point.errors.smallRoot[0]), std::bit_cast<std::uint32_t>(report.x1a));
    EXPECT_EQ(bits(point.errors.smallRoot[1]), std::bit_cast<std::uint32_t>(report.x1aMod));
    EXPECT_EQ(bits(point.errors.smallRoot[0]), 0xBCCCEC00u);
    EXPECT_EQ(float(point.errors.f32LargeRoot), report.x2a);
    EXPECT_EQ(point.errors.smallRoot[2], report.x1T);
    releaseThreadCaches();
}

// Binary32 arithmetic is carried out in binary32: a wider intermediate would keep the
// cancellation's lost bits. FLT_EVAL_METHOD is checked where the formulas are compiled;
// this holds the run-time arithmetic against values worked out by hand.
TEST(Sweep, Binary32ArithmeticRoundsEveryOperation) {
    static_assert(FLT_EVAL_METHOD == 0);
    volatile float big = 16777216.0f, one = 1.0f;  // 2^24 + 1 is no binary32 value
    EXPECT_EQ(big + one - big, 0.0f);
}

// roots' formulas with every operation rounded to `precision` bits, in MPFR: 24 for
// binary32, 53 for binary64 (no value here overflows or comes near the subnormals).
struct RoundedRoots {
    double textbook, rearranged, large;
};
RoundedRoots formulasInMpfr(mpfr_prec_t precision, float a, float b, float c) {
    MpfrNumber root(precision), product(precision), large(precision), x1(precision);
    mpfr_set_flt(root, b, MPFR_RNDN);
    mpfr_sqr(root, root, MPFR_RNDN);  // b*b
    mpfr_set_flt(product, a, MPFR_RNDN);
    mpfr_mul_ui(product, product, 4, MPFR_RNDN);  // 4*a
    mpfr_mul_d(product, product, c, MPFR_RNDN);   // (4*a)*c
    mpfr_sub(root, root, product, MPFR_RNDN);     // D
    mpfr_sqrt(root, root, MPFR_RNDN);
    mpfr_set_flt(product, a, MPFR_RNDN);
    mpfr_mul_ui(product, product, 2, MPFR_RNDN);  // 2*a
    mpfr_d_sub(large, -double(b), root, MPFR_RNDN);
    mpfr_div(large, large, product, MPFR_RNDN);  // (-b - sqrt(D)) / (2*a)
    mpfr_add_d(x1, root, -double(b), MPFR_RNDN);
    mpfr_div(x1, x1, product, MPFR_RNDN);  // (-b + sqrt(D)) / (2*a)
    mpfr_mul_d(product, large, a, MPFR_RNDN);
    mpfr_d_div(product, c, product, MPFR_RNDN);  // c / (a*x2)
    return {mpfr_get_d(x1, MPFR_RNDN), mpfr_get_d(product, MPFR_RNDN),
            mpfr_get_d(large, MPFR_RNDN)};
}

// Each formula in each format, operation by operation as roots writes it, against the
// same arithmetic carried out by MPFR: an operation reordered, such as c / a / x2 for
// c / (a*x2), changes the last bits wherever a is not 1.
TEST(Sweep, FormulasRoundEveryOperationAsRootsDoes) {
    for (const Equation& e : equationsToCheck()) {
        if (e.b > 1e18f || double(e.b) * e.b < 4 * (double(e.a) * e.c)) continue;
        const RootErrors errors = rootErrors(e.a, e.b, e.c, referenceSmallRoot(e.a, e.b, e.c));
        const RoundedRoots single = formulasInMpfr(24, e.a, e.b, e.c);
        const RoundedRoots twice = formulasInMpfr(53, e.a, e.b, e.c);
        const auto& root = errors.smallRoot;
        ASSERT_EQ(root[0], single.textbook) << e.a << " " << e.b << " " << e.c;
        ASSERT_EQ(root[1], single.rearranged) << e.a << " " << e.b << " " << e.c;
        ASSERT_EQ(errors.f32LargeRoot, single.large) << e.a << " " << e.b << " " << e.c;
        ASSERT_EQ(root[2], twice.textbook) << e.a << " " << e.b << " " << e.c;
        ASSERT_EQ(root[3], twice.rearranged) << e.a << " " << e.b << " " << e.c;
        ASSERT_EQ(errors.f64LargeRoot, twice.large) << e.a << " " << e.b << " " << e.c;
    }
    releaseThreadCaches();
}

// The rearranged root stays within 3 ulps of the root in both formats, over 2 x 10^5
// random binary32 b from 3 to 10^10: its error does not grow with b.
TEST(Sweep, RearrangedErrorStaysWithinThreeUlps) {
    std::uint64_t largest32 = 0, largest64 = 0;
    for (const float b : randomBs(200000, 3, 1e10, 4)) {
        const ReferenceRoot reference = referenceSmallRoot(1, b, 1);
        const RootErrors errors = rootErrors(1, b, 1, reference);
        largest32 =
            std::max(largest32, ulpsBetween(float(errors.smallRoot[1]), reference.nearest32));
        largest64 = std::max(largest64, ulpsBetween(errors.smallRoot[3], reference.nearest64));
    }
    EXPECT_LE(largest32, 3u);
    EXPECT_LE(largest64, 3u);
    releaseThreadCaches();
}

// log |relative error| against log b, by least squares, over the sweep's points in [from, to].
double slopeOf(const SweepResults& results, Series series, float from, float to) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const SweepPoint& point : results.points) {
        const double error = std::fabs(point.errors.relativeError[std::size_t(series)]);
        if (point.b < from || point.b > to || error == 0) continue;
        const double x = std::log10(point.b), y = std::log10(error);
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Where the theory says the textbook small root's error grows like u b^2 / (2ac), the
// sweep's errors have slope 2 in log-log: from where the error leaves the last bit to
// where the root comes out as 0. Then the plateau at -1.
TEST(Sweep, TextbookErrorsGrowWithSlopeTwo) {
    SweepSettings settings;
    settings.perDecade = 256;
    const SweepResults results = computeSweep(settings, 8);
    EXPECT_NEAR(slopeOf(results, Series::f32Textbook, 30, 3000), 2, 0.2);
    EXPECT_NEAR(slopeOf(results, Series::f64Textbook, 1e3f, 3e7f), 2, 0.2);
    EXPECT_NEAR(slopeOf(results, Series::f32Rearranged, 3, 1e10f), 0, 0.2);
    ASSERT_TRUE(results.binary32.zeroPlateauFrom && results.binary64.zeroPlateauFrom);
    // sqrt(b^2 - 4) rounds to b once 4 is below half an ulp of b^2: b^2 >= 2^26 in
    // binary32, 2^55 in binary64, give or take the rounding of the square.
    EXPECT_NEAR(std::log2(*results.binary32.zeroPlateauFrom), 13, 0.6);
    EXPECT_NEAR(std::log2(*results.binary64.zeroPlateauFrom), 27.5, 0.6);
    EXPECT_EQ(results.binary32.unitRoundoff, 0x1p-24);
    EXPECT_EQ(results.binary64.predictedGrowth, 0x1p-53 / 2);
    releaseThreadCaches();
}

// Exact and deterministic: one thread and eight give the same bits (--every-float
// below, with its bins).
TEST(Sweep, SameResultsWhateverTheThreads) {
    SweepSettings settings;
    settings.to = 1e6;
    EXPECT_EQ(sweepTsv(computeSweep(settings, 1)), sweepTsv(computeSweep(settings, 8)));
    settings.perDecade = 2000;  // pieces for every thread
    EXPECT_EQ(sweepTsv(computeSweep(settings, 1)), sweepTsv(computeSweep(settings, 8)));
    releaseThreadCaches();
}

TEST(Grid, PlacesAroundFortyAndBinsAroundThem) {
    const SweepGrid grid(64);
    EXPECT_EQ(grid.samplePoint(0), 40.0f);
    EXPECT_EQ(grid.samplePoint(-64), 4.0f);
    EXPECT_EQ(grid.samplePoint(128), 4000.0f);
    EXPECT_EQ(grid.samplePoint(32), float(40 * std::sqrt(10.0)));
    const IndexRange indices = grid.sampleIndices(3, 1e10f);
    EXPECT_EQ(indices.first, -71);  // 40 * 10^(-71/64) = 3.1, 10^(-72/64) * 40 = 2.98
    EXPECT_EQ(indices.last, 537);   // 40 * 10^(537/64) = 9.8e9, 40 * 10^(538/64) = 1.02e10
    // A range holds the places at its ends.
    EXPECT_EQ(grid.sampleIndices(4, 40).first, -64);
    EXPECT_EQ(grid.sampleIndices(4, 40).last, 0);
    for (std::int64_t k = -80; k < 80; ++k) {
        EXPECT_LE(grid.binStart(k), grid.samplePoint(k)) << k;
        EXPECT_LT(grid.samplePoint(k), grid.binStart(k + 1)) << k;
    }
    releaseThreadCaches();
}

// The oracle of the grid: 40 * 10^(k/N) in MPFR at 256 bits, rounded to binary32. A
// place is a binary32 value only where k/N is whole, and then MPFR has it exactly;
// elsewhere it is irrational, and no place of these grids comes within 2^-200 of a
// binary32 value or a midpoint, where 256 bits could round it wrong.
float placeInMpfr(std::int64_t k, std::int64_t denominator, mpfr_rnd_t direction) {
    MpfrNumber place(256);
    mpfr_set_si(place, k, MPFR_RNDN);
    mpfr_div_si(place, place, denominator, MPFR_RNDN);
    mpfr_exp10(place, place, MPFR_RNDN);
    mpfr_mul_ui(place, place, 40, MPFR_RNDN);
    return mpfr_get_flt(place, direction);
}

// The places and the bins' edges of grids from one place a decade to the most the
// command line takes, over all of binary32's range and past both its ends (0 and
// infinity), against MPFR: random places, and those beside each whole power of ten.
TEST(Grid, PlacesRoundAsMpfrRoundsThem) {
    std::mt19937_64 generator(5);
    for (const std::int64_t n : {1, 7, 64, 1000, 99991, 2147483647}) {
        const SweepGrid grid(n);
        std::uniform_int_distribution<std::int64_t> anywhere(-47 * n, 39 * n);
        std::vector<std::int64_t> ks;
        for (int i = 0; i < 1500; ++i) ks.push_back(anywhere(generator));
        for (std::int64_t decade = -47; decade <= 39; decade += 5) {
            for (std::int64_t k = decade * n - 2; k <= decade * n + 2; ++k) ks.push_back(k);
        }
        for (const std::int64_t k : ks) {
            ASSERT_EQ(grid.samplePoint(k), placeInMpfr(k, n, MPFR_RNDN)) << k << "/" << n;
            ASSERT_EQ(grid.binStart(k), placeInMpfr(2 * k - 1, 2 * n, MPFR_RNDU)) << k << "/" << n;
        }
    }
    releaseThreadCaches();
}

// The summary of a bin from its errors, as brute force finds them: every value of it
// computed one at a time, sorted.
void expectSummaryOf(const BinSummary& bin, float a, float c) {
    std::array<std::vector<double>, seriesCount> errors, bits;
    std::array<double, seriesCount> largest{};
    std::array<float, seriesCount> worstB{};
    for (float b = bin.low; b <= bin.high; b = std::nextafter(b, HUGE_VALF)) {
        const RootErrors e = rootErrors(a, b, c, referenceSmallRoot(a, b, c));
        for (std::size_t s = 0; s < seriesCount; ++s) {
            double error = std::fabs(e.relativeError[s]);
            if (std::isnan(error)) error = std::numeric_limits<double>::infinity();
            if (errors[s].empty() || error > largest[s]) largest[s] = error, worstB[s] = b;
            errors[s].push_back(error);
            bits[s].push_back(e.bitsOfError[s]);
        }
    }
    ASSERT_EQ(errors[0].size(), bin.count);
    for (std::size_t s = 0; s < seriesCount; ++s) {
        std::sort(errors[s].begin(), errors[s].end());
        std::sort(bits[s].begin(), bits[s].end());
        const SeriesSummary& summary = bin.series[s];
        const std::size_t median = (bin.count - 1) / 2;
        EXPECT_EQ(summary.largestRelativeError, largest[s]) << seriesNames[s];
        EXPECT_EQ(summary.worstB, worstB[s]) << seriesNames[s];
        EXPECT_EQ(summary.medianRelativeError, errors[s][median]) << seriesNames[s];
        EXPECT_EQ(summary.largestBits, bits[s].back()) << seriesNames[s];
        EXPECT_EQ(summary.medianBits, bits[s][median]) << seriesNames[s];
    }
}

// The bins' summaries against brute force over every value of a bin, and the same on
// one thread as on four: where the textbook error grows, on the plateau where the
// binary32 root comes out as 0, with other coefficients, and where b^2 and 4ac both
// overflow binary32, whose discriminant is then NaN, and so are its roots.
TEST(EveryFloat, BinsSummariseEveryValue) {
    const struct {
        float a, c, from, to;
    } cases[] = {
        {1, 1, 39, 41},
        {1, 1, 2e4f, 2.05e4f},
        {3, 0.3f, 7, 7.25f},
        {1e30f, 1e30f, 2e30f, 2.05e30f},
    };
    for (const auto& c : cases) {
        SweepSettings settings;
        settings.a = c.a, settings.c = c.c, settings.from = c.from, settings.to = c.to;
        const EveryFloatResults results = computeEveryFloat(settings, 4);
        EXPECT_EQ(everyFloatTsv(results), everyFloatTsv(computeEveryFloat(settings, 1)));
        std::uint64_t counted = 0;
        for (const BinSummary& bin : results.bins) counted += bin.count;
        EXPECT_EQ(counted, binary32ValuesBetween(c.from, c.to));
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        expectSummaryOf(results.bins[results.bins.size() / 2], c.a, c.c);
    }
    releaseThreadCaches();
}

// The discriminant's error grows like 1/delta and the roots' like its square root, the
// rearranged root's too; Kahan's discriminant keeps the root to a few ulps.
TEST(NearDouble, DiscriminantErrorGrowsLikeOneOverDelta) {
    const NearDoubleResults results = computeNearDouble({}, 8);
    for (const NearDoubleFormat* format : {&results.binary32, &results.binary64}) {
        EXPECT_NEAR(format->growth.discriminant, -1, 0.1);
        EXPECT_NEAR(format->growth.smallRoot[0], -0.5, 0.1);
        EXPECT_NEAR(format->growth.smallRoot[1], -0.5, 0.1);
        EXPECT_NEAR(format->growth.smallRoot[2], 0, 0.15);
        for (const NearDoublePoint& point : format->points) {
            EXPECT_LE(point.bitsOfError[2], 2.0) << point.delta;
            EXPECT_NEAR(point.heldDelta / point.delta, 1, 1.0);
        }
    }
    // binary32 holds delta down to about its unit roundoff; binary64 all of it.
    EXPECT_LT(results.binary32.points.back().delta, 1e-6);
    EXPECT_GT(results.binary32.points.back().delta, 1e-8);
    EXPECT_EQ(results.binary64.points.size(), 14u * 64 + 1);
    releaseThreadCaches();
}

// Where sqrt(ac) holds factors of 5, b = 2 sqrt(ac) (1 + 10^-m) is itself a binary
// value or a midpoint at a whole power: found exact, and a tie rounded to even.
TEST(NearDouble, RationalBRoundsAsItIs) {
    const struct {
        float a, c;
        std::int64_t k, perDecade;
        float b32;
        double b64;
    } cases[] = {
        {10, 10, -1, 1, 22, 22},                        // 2 * 10 * 1.1
        {1, 100, -2, 1, 20.2f, 20.2},                   // 2 * 10 * 1.01, no binary value
        {25, 25, -2, 2, 55, 55},                        // 2 * 25 * 1.1
        {7626015, 7626015, -1, 1, 16777232, 16777233},  // 2^24 + 17, a binary32 tie
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nearDoubleB32(c.a, c.c, c.k, c.perDecade), c.b32) << c.a << " " << c.k;
        EXPECT_EQ(nearDoubleB64(c.a, c.c, c.k, c.perDecade), c.b64) << c.a << " " << c.k;
    }
    releaseThreadCaches();
}

// Where 4ac itself rounds in binary32 (a = 0.1, c = 0.3), Kahan's discriminant takes
// back that product's error as well as b^2's: the root stays within a few ulps.
TEST(NearDouble, KahanDiscriminantCorrectsBothProducts) {
    NearDoubleSettings settings;
    settings.a = 0.1f, settings.c = 0.3f, settings.perDecade = 16;
    const NearDoubleResults results = computeNearDouble(settings, 8);
    ASSERT_GT(results.binary32.points.size(), 50u);
    for (const NearDoublePoint& point : results.binary32.points) {
        EXPECT_LE(point.bitsOfError[2], 2.0) << point.delta;
    }
    releaseThreadCaches();
}

TEST(ErrorMeasures, CountOrderedValues) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float largest = std::numeric_limits<float>::max();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float x, y;
        std::uint64_t ulps;
    } cases[] = {
        {1, std::nextafter(1.0f, 2.0f), 1},
        {1, 1, 0},
        {-0.0f, 0.0f, 0},
        {-tiny, tiny, 2},
        {largest, infinity, 1},
        {-1, 1, 2 * 0x3F800000ull},
        {-infinity, infinity, 2 * 0x7F800000ull},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ulpsBetween(c.x, c.y), c.ulps) << c.x << " " << c.y;
        EXPECT_EQ(ulpsBetween(c.y, c.x), c.ulps) << c.x << " " << c.y;
    }
    EXPECT_EQ(ulpsBetween(-std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::infinity()),
              2 * 0x7FF0000000000000ull);
    EXPECT_EQ(bitsOfError(1.0f, 1.0f), 0);
    EXPECT_EQ(bitsOfError(std::nextafter(1.0f, 2.0f), 1.0f), 1);
    EXPECT_EQ(bitsOfError(std::nanf(""), 1.0f), 32);
    EXPECT_EQ(bitsOfError(std::nan(""), 1.0), 64);
    EXPECT_EQ(relativeError(0, -0.025, -1e-19), -1);
}

}  // namespace
}  // namespace root_sweep

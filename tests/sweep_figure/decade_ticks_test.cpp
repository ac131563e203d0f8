/*
 * Checks the tick arithmetic of a logarithmic axis: exact powers of ten, the whole decades on
 * either side of a value, and which exponents are marked and which labelled under a label budget,
 * in base 10 and base 2. Also checks the ASCII text of a decade label.
 */
#include "root_sweep/figure/decade_ticks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace root_sweep::figure {
namespace {

TEST(DecadeTicks, PowerOfTenIsTheLiteral) {
    for (int exponent = -320; exponent <= 308; ++exponent) {
        const std::string literal = "1e" + std::to_string(exponent);
        // strtod rounds correctly, so equality demands the exact nearest double, subnormals down
        // to 1e-320 included.
        EXPECT_EQ(powerOfTen(exponent), std::strtod(literal.c_str(), nullptr)) << literal;
    }
    // Past the largest double the result overflows to infinity; far below the smallest subnormal
    // it is zero.
    EXPECT_EQ(powerOfTen(309), HUGE_VAL);
    EXPECT_EQ(powerOfTen(-400), 0.0);
}

TEST(DecadeTicks, DecadesAroundAValue) {
    const struct {
        double value;
        int below, above;
    } cases[] = {
        {1, 0, 0},
        {3, 0, 1},
        {40, 1, 2},
        {1e-16, -16, -16},  // not a binary value: log10 may land a hair off -16
        {1e-15, -15, -15},
        {std::nextafter(1e-16, 1.0), -16, -15},
        {std::nextafter(1e-16, 0.0), -17, -16},
        {5.9604644775390625e-08, -8, -7},  // 2^-24
        {1e10, 10, 10},
        {DBL_MAX, 308, 309},
        {DBL_MIN, -308, -307},
    };
    // An exact power gives the same decade both ways. A neighbour one ulp away moves only the
    // bound on its own side, and DBL_MAX lies between 10^308 and 10^309.
    for (const auto& c : cases) {
        EXPECT_EQ(decadeAtOrBelow(c.value), c.below) << c.value;
        EXPECT_EQ(decadeAtOrAbove(c.value), c.above) << c.value;
    }
}

struct ExpectedTicks {
    int first, last;  // every exponent marked, for base 10
    std::vector<int> labelled;
};

TEST(DecadeTicks, LabelsEveryStepThatKeepsThemApart) {
    const struct {
        const char* name;
        LogRange range;
        int maxLabels;
        ExpectedTicks expected;
    } cases[] = {
        {"every decade", {1, 1e10}, 11, {0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
        {"every second", {1e-18, 10}, 15, {-18, 1, {-18, -16, -14, -12, -10, -8, -6, -4, -2, 0}}},
        {"every fifth", {1e-18, 10}, 5, {-18, 1, {-15, -10, -5, 0}}},
        {"every tenth", {1e-30, 1e10}, 5, {-30, 10, {-30, -20, -10, 0, 10}}},
        {"inside the decades", {3, 5e4}, 10, {1, 4, {1, 2, 3, 4}}},
        {"one label at most", {1e-18, 10}, 1, {-18, 1, {0}}},
        {"no decade inside", {2, 9}, 10, {1, 0, {}}},
    };
    // Every decade inside the range is marked, while labels fall only on multiples of a common
    // step, at most maxLabels of them. Example: from 1e-18 to 10, multiples of 2 give ten labels,
    // -18 to 0, and multiples of 5 give four.
    for (const auto& c : cases) {
        std::vector<int> marked, labelled;
        for (const Tick& tick : powerTicks(c.range, 10, c.maxLabels)) {
            marked.push_back(tick.exponent);
            if (tick.labelled) labelled.push_back(tick.exponent);
        }
        std::vector<int> expectedMarks;
        // With no decade inside the range, first exceeds last and no mark is expected.
        for (int e = c.expected.first; e <= c.expected.last; ++e) expectedMarks.push_back(e);
        EXPECT_EQ(marked, expectedMarks) << c.name;
        EXPECT_EQ(labelled, c.expected.labelled) << c.name;
    }
}

TEST(DecadeTicks, PowersOfTwoOnlyWhereLabelled) {
    const struct {
        LogRange range;
        int maxLabels;
        std::vector<int> exponents;
    } cases[] = {
        // From 10^-18 to 10: 2^-59 to 2^3; steps of 8 keep eight labels.
        {{1e-18, 10}, 8, {-56, -48, -40, -32, -24, -16, -8, 0}},
        {{1e-18, 10}, 16, {-56, -52, -48, -44, -40, -36, -32, -28, -24, -20, -16, -12, -8, -4, 0}},
        {{0.25, 1}, 5, {-2, -1, 0}},  // exact powers at both ends
    };
    for (const auto& c : cases) {
        std::vector<int> exponents;
        // Base 2 yields only labelled ticks. 1e-18 lies between 2^-60 and 2^-59, and 10 lies below
        // 2^4, so the exponents run from -59 to 3; the multiples of 8 there are -56 to 0.
        for (const Tick& tick : powerTicks(c.range, 2, c.maxLabels)) {
            EXPECT_TRUE(tick.labelled);
            exponents.push_back(tick.exponent);
        }
        EXPECT_EQ(exponents, c.exponents) << c.maxLabels;
    }
}

TEST(DecadeTicks, TextLabelsAreReadableAscii) {
    const struct {
        int exponent;
        const char* text;
    } cases[] = {{0, "1"}, {1, "10"}, {2, "1e2"}, {10, "1e10"}, {-1, "1e-1"}, {-16, "1e-16"}};
    for (const auto& c : cases) EXPECT_EQ(decadeText(c.exponent), c.text);
}

}  // namespace
}  // namespace root_sweep::figure

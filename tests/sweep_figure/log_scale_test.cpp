#include "root_sweep/figure/log_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace root_sweep::figure {
namespace {

TEST(LogScale, MapsEvenlyInTheLogarithm) {
    const struct {
        LogRange range;
        double from, to, value, position;
    } cases[] = {
        {{1, 1e10}, 100, 1100, 1, 100},       // the low end
        {{1, 1e10}, 100, 1100, 1e10, 1100},   // the high end
        {{1, 1e10}, 100, 1100, 1e5, 600},     // the middle decade
        {{1, 1e10}, 100, 1100, 40, 260.206},  // b = 40: log10(40) = 1.60206
        {{1e-18, 10}, 530, 70, 1, 94.211},    // upwards: 1 is one decade of 19 below the top
        {{1e-18, 10}, 530, 70, 1e-18, 530},  {{2, 8}, 0, 2, 4, 1},  // not whole decades
    };
    for (const auto& c : cases) {
        const LogScale scale(c.range, c.from, c.to);
        EXPECT_NEAR(scale.position(c.value), c.position, 1e-3) << c.value;
    }
}

TEST(LogScale, ClampsToTheEnds) {
    const LogScale upwards({1e-18, 10}, 530, 70);
    const struct {
        double value, position;
    } cases[] = {
        {1e-30, 530},  // below the range
        {std::numeric_limits<double>::denorm_min(), 530},
        {1e5, 70},  // above it: a relative error of 10^5
        {std::numeric_limits<double>::infinity(), 70},
    };
    for (const auto& c : cases) EXPECT_EQ(upwards.position(c.value), c.position) << c.value;
}

TEST(LogScale, PositionOfLogIsNotClamped) {
    const LogScale scale({1, 1e10}, 100, 1100);
    EXPECT_NEAR(scale.positionOfLog(-1), 0, 1e-9);
    EXPECT_NEAR(scale.positionOfLog(12), 1300, 1e-9);
    EXPECT_NEAR(scale.positionOfLog(std::log10(40.0)), scale.position(40), 1e-9);
}

}  // namespace
}  // namespace root_sweep::figure

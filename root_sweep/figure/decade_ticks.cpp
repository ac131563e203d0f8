/*
 * Finds the whole powers of ten or two inside a log range and picks which to label.
 * exponentsWithin settles the span exactly against doubles, then powerTicks widens the label step
 * until the count fits. powerOfTen parses the decimal literal, so a decade compares equal to the
 * double that "1eN" reads as.
 */
#include "root_sweep/figure/decade_ticks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace root_sweep::figure {

double powerOfTen(int exponent) {
    const std::string literal = "1e" + std::to_string(exponent);
    double value = 0;
    const auto [end, error] =
        std::from_chars(literal.data(), literal.data() + literal.size(), value);
    // On an out-of-range exponent from_chars leaves value unset, so the overflow goes to infinity
    // and the underflow to zero here.
    if (error == std::errc::result_out_of_range) return exponent > 0 ? HUGE_VAL : 0.0;
    return value;
}

int decadeAtOrBelow(double value) {
    // log10 may land a hair off a whole decade; the comparison with the decade's own
    // double settles it.
    int exponent = static_cast<int>(std::floor(std::log10(value)));
    while (powerOfTen(exponent + 1) <= value) ++exponent;
    while (powerOfTen(exponent) > value) --exponent;
    return exponent;
}

int decadeAtOrAbove(double value) {
    const int below = decadeAtOrBelow(value);
    // Only an exact decade keeps its own exponent. For 3, below is 0 and 1 != 3, so the result is
    // 1.
    return powerOfTen(below) == value ? below : below + 1;
}

namespace {

// The exponents whose powers lie in the range: [first, last], empty when first > last.
struct ExponentSpan {
    int first;
    int last;
};

ExponentSpan exponentsWithin(LogRange range, int base) {
    if (base == 10) return {decadeAtOrAbove(range.low), decadeAtOrBelow(range.high)};
    int first = static_cast<int>(std::ceil(std::log2(range.low)));
    int last = static_cast<int>(std::floor(std::log2(range.high)));
    // ldexp is exact: the bounds settle any rounding of log2.
    while (std::ldexp(1.0, first) < range.low) ++first;
    while (std::ldexp(1.0, first - 1) >= range.low) --first;
    while (std::ldexp(1.0, last) > range.high) --last;
    while (std::ldexp(1.0, last + 1) <= range.high) ++last;
    return {first, last};
}

// 1, 2, 5, 10, 20, 50, ... for base 10; 1, 2, 4, 8, ... for base 2.
int nextStep(int step, int base) {
    if (base == 2) return step * 2;
    // Scale grows to the step's decade. For step 20, scale is 10 and digit is 2, so the next step
    // is 50.
    int scale = 1;
    while (step >= 10 * scale) scale *= 10;
    const int digit = step / scale;
    return digit == 1 ? 2 * scale : digit == 2 ? 5 * scale : 10 * scale;
}

int labelCount(ExponentSpan span, int step) {
    int count = 0;
    for (int exponent = span.first; exponent <= span.last; ++exponent) {
        // Multiples are counted from 0, not from span.first. For a negative exponent, % is 0
        // exactly on multiples too.
        if (exponent % step == 0) ++count;
    }
    return count;
}

}  // namespace

std::vector<Tick> powerTicks(LogRange range, int base, int maxLabels) {
    const ExponentSpan span = exponentsWithin(range, base);
    if (span.first > span.last) return {};
    int step = 1;
    while (labelCount(span, step) > std::max(maxLabels, 1)) step = nextStep(step, base);
    std::vector<Tick> ticks;
    for (int exponent = span.first; exponent <= span.last; ++exponent) {
        const bool labelled = exponent % step == 0;
        if (labelled || base == 10) ticks.push_back({exponent, labelled});
    }
    return ticks;
}

std::string decadeText(int exponent) {
    if (exponent == 0) return "1";
    if (exponent == 1) return "10";
    return "1e" + std::to_string(exponent);
}

}  // namespace root_sweep::figure

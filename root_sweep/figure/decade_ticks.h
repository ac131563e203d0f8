// The ticks of a log axis: whole powers of ten (or of two, for a scale in bits), every
// one marked, every step-th labelled so that the labels stay apart.
#pragma once

#include <string>
#include <vector>

#include "root_sweep/figure/figure.h"

namespace root_sweep::figure {

// The double nearest 10^exponent, as the decimal literal 1e<exponent> reads.
double powerOfTen(int exponent);

// For a positive finite value: the largest k with powerOfTen(k) <= value, and the
// smallest k with powerOfTen(k) >= value. 1e-16 -> -16 and -16; 3 -> 0 and 1.
int decadeAtOrBelow(double value);
int decadeAtOrAbove(double value);

// base^exponent lies on the axis.
struct Tick {
    int exponent = 0;
    bool labelled = false;
};

// Every power of base (10 or 2) inside the range, lowest first. The labelled ones are the
// exponents that are multiples of the smallest step that keeps at most maxLabels labels
// (steps 1, 2, 5, 10, 20, ... for base 10; 1, 2, 4, 8, ... for base 2), so that 10^0
// is labelled whenever it is on the axis. Base 2 gives only its labelled powers: a mark
// at every power of two would crowd the axis.
std::vector<Tick> powerTicks(LogRange range, int base, int maxLabels);

// The label of 10^exponent in plain ASCII: "1", "10", "1e2", "1e-8".
std::string decadeText(int exponent);

}  // namespace root_sweep::figure

// Checking toDecimalDigits and roundToPlaces against an oracle of its own:
// the exact expansion from std::to_chars, rounded by a small string routine. Used by
// verify-digits over every binary32 value and random binary64 values, and by the unit
// tests over a sample.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "report_output/decimal_digits.h"

namespace zolvex::report_output::verification {

// The requests the run-time makes of binary32 values: significant 7 and 8; fraction 9
// with cap 15; fraction 0 to 9 with cap 13.
std::span<const DigitRequest> binary32Requests();

// The rounded digits of `value` as the oracle sees them.
DecimalDigits expectedDigits(double value, DigitRequest request);

// "f64 3ff0000000000000 sig 8: expected finite + 1 1, got ..." for a mismatch.
std::string describeMismatch(std::string_view format, std::uint64_t bits, DigitRequest request,
                             const DecimalDigits& expected, const DecimalDigits& actual);

bool sameDigits(const DecimalDigits& a, const DecimalDigits& b);

struct CheckCounts {
    std::uint64_t values = 0;
    std::uint64_t requests = 0;
    std::uint64_t mismatches = 0;
};

using MismatchSink = std::function<void(const std::string&)>;

// Every binary32 bit pattern first, first + stride, ... below last, for every request,
// and fraction requests of 0 to 19 places with cap 37, each also by roundToPlaces.
CheckCounts checkBinary32(std::uint64_t first, std::uint64_t last, std::uint64_t stride,
                          const MismatchSink& sink);

// `count` binary64 values from `seed`: half of them random bit patterns, half with
// decimal exponents near 0, where fraction requests keep digits; each for significant
// 1 to 37 and fraction 0 to 40, the fraction requests also by roundToPlaces. `valuesDone`, if
// given, counts the values as they are checked, for a progress line.
CheckCounts checkBinary64(std::uint64_t seed, std::uint64_t count, const MismatchSink& sink,
                          std::atomic<std::uint64_t>* valuesDone = nullptr);

}  // namespace zolvex::report_output::verification

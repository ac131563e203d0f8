// Numbers as roots-sweep writes them, on the terminal, in its figure and in its TSV
// files: rounded by the run-time's exact digit generator, or as the shortest text that
// reads back to the same value. The same characters on every machine and in every
// locale (never the C library's formatted output).
#pragma once

#include <string>

namespace root_sweep {

// -0.025014877319335938, 9 -> "-2.50148773e-02"; 0 -> "0"; "inf", "-inf", "nan".
std::string scientific(double value, int significantDigits);

// 13.5849625, 1 -> "13.6"; 0 -> "0.0".
std::string fixed(double value, int fractionDigits);

// Rounded to `places` decimals, trailing zeros dropped, never "-0", as the figure writes
// its coordinates: 12.345, 2 -> "12.35"; 120.0, 2 -> "120"; -0.001, 2 -> "0".
std::string compactFixed(double value, int places);

// The shortest decimal text that reads back to the same binary64 value: 40 -> "40",
// -0.025015644561822369 -> "-0.02501564456182237"; "inf", "-inf", "nan".
std::string shortest(double value);

}  // namespace root_sweep

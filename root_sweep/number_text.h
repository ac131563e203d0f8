// Numbers as the sweep writes them: on the terminal from the run-time's exact digit
// generator; in TSV files as the shortest text that reads back to the same value.
#pragma once

#include <string>

namespace root_sweep {

// -0.025014877319335938, 9 -> "-2.50148773e-02"; 0 -> "0"; "inf", "-inf", "nan".
std::string scientific(double value, int significantDigits);

// 13.5849625, 1 -> "13.6"; 0 -> "0.0".
std::string fixed(double value, int fractionDigits);

// The shortest decimal text that reads back to the same binary64 value: 40 -> "40",
// -0.025015644561822369 -> "-0.02501564456182237"; "inf", "-inf", "nan".
std::string shortest(double value);

}  // namespace root_sweep

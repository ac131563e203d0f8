// Numbers as the figure writes them: the same characters on every machine and in every
// locale (std::to_chars, never the C library's formatted output).
#pragma once

#include <string>

namespace root_sweep::figure {

// Rounded to `places` decimals, trailing zeros dropped, never "-0":
// 12.345, 2 -> "12.35" (to nearest); 120.0, 2 -> "120"; -0.001, 2 -> "0".
std::string fixedText(double value, int places);

// The shortest decimal text that reads back to the same double: 1e-16 -> "1e-16".
std::string shortestText(double value);

}  // namespace root_sweep::figure

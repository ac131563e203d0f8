/*
 * Formats numbers for labels: fixedText prints a set number of places and trims trailing zeros,
 * and shortestText prints the shortest form that reads back as the same double.
 */
#include "root_sweep/figure/number_text.h"

#include <array>
#include <charconv>

namespace root_sweep::figure {

std::string fixedText(double value, int places) {
    std::array<char, 400> digits;  // room for the widest double in fixed notation
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed, places);
    std::string text(digits.data(), result.ptr);
    if (text.find('.') != std::string::npos) {
        // Trimmed only when a point is present, so 100 keeps its zeros, while 2.500 becomes 2.5
        // and 3.000 becomes 3.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    // -0.0001 at two places prints -0.00, which trims to -0.
    if (text == "-0") text = "0";
    return text;
}

std::string shortestText(double value) {
    std::array<char, 32> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return std::string(digits.data(), result.ptr);
}

}  // namespace root_sweep::figure

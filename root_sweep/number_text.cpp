/*
 * Turns binary64 values into text. scientific and fixed build it from the sign, digits and decimal
 * exponent that toDecimalDigits rounds to the asked count, and shortest takes std::to_chars's
 * round-trip form. compactFixed trims fixed's output.
 */
#include "root_sweep/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "report_output/decimal_digits.h"

namespace root_sweep {
namespace {

using zolvex::report_output::DecimalDigits;
using zolvex::report_output::DigitRequest;
using zolvex::report_output::DigitsKind;
using zolvex::report_output::toDecimalDigits;

std::string special(double value) {
    if (std::isnan(value)) return "nan";
    return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string scientific(double value, int significantDigits) {
    if (!std::isfinite(value)) return special(value);
    // Zero has no leading digit to write, so it is written alone.
    if (value == 0) return "0";
    const DecimalDigits digits =
        toDecimalDigits(value, DigitRequest::significant(significantDigits));
    std::string text = digits.negative ? "-" : "";
    text += digits.digit(0);
    if (significantDigits > 1) text += '.';
    for (int i = 1; i < significantDigits; ++i) text += digits.digit(i);
    // 0.D1D2... x 10^E is D1.D2... x 10^(E-1).
    const int exponent = digits.exponent - 1;
    text += exponent < 0 ? "e-" : "e+";
    // At least two exponent digits: 5 is written "05", and 300 stays "300".
    if (std::abs(exponent) < 10) text += '0';
    text += std::to_string(std::abs(exponent));
    return text;
}

std::string fixed(double value, int fractionDigits) {
    if (!std::isfinite(value)) return special(value);
    const DecimalDigits digits = toDecimalDigits(
        value, DigitRequest::fraction(fractionDigits, DecimalDigits::maxGeneratedDigits));
    // Only digits of the finite kind carry a sign; any other kind is written as zeros.
    std::string text = digits.negative && digits.kind == DigitsKind::finite ? "-" : "";
    // Digit i stands for 10^(exponent - 1 - i): the integer part's digits come first.
    const int integerDigits = digits.kind == DigitsKind::finite ? std::max(digits.exponent, 1) : 1;
    for (int place = integerDigits - 1; place >= -fractionDigits; --place) {
        if (place == -1) text += '.';
        // 13.5849625 with 1 place: exponent 2, digits 136. Places 1, 0 and -1 read digits 0, 1 and
        // 2, giving "13.6".
        text += digits.kind == DigitsKind::finite ? digits.digit(digits.exponent - 1 - place) : '0';
    }
    return text;
}

// fixed() writes a value that rounds to 0 without its sign.
std::string compactFixed(double value, int places) {
    std::string text = fixed(value, places);
    // Zeros are trailing only in a fraction: "120", written with 0 places, keeps its zero.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        // A fraction of zeros alone leaves a bare point: "120.00" becomes "120." and then "120".
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

std::string shortest(double value) {
    if (!std::isfinite(value)) return special(value);
    // 32 characters exceed the longest shortest form of any binary64.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace root_sweep

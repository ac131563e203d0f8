// roundToFewerPlaces: digits already generated, rounded again to fewer places where that
// is rounding the value once.
#include <algorithm>
#include <cstdint>

#include "report_output/decimal_digits.h"
#include "report_output/decimal_digits_results.h"

namespace zolvex::report_output {

// The digits past the request's last place weighed against half a unit there, as the
// exact expansion's would be; only a half is left undecided. In place, with no copy of
// the whole result: rounding again is worth doing only while it costs less than asking
// the generator, and a copy would take most of that margin.
bool roundToFewerPlaces(DecimalDigits& digits, DigitRequest request) noexcept {
    switch (digits.kind) {
        case DigitsKind::nan:
        case DigitsKind::infinity:
            return true;
        case DigitsKind::zero:
            digits = detail::zeroDigits(digits.negative, request);
            return true;
        case DigitsKind::finite:
            break;
    }
    const std::int64_t count = detail::requestedDigitCount(request, digits.exponent);
    if (count >= digits.length) return false;  // no digit past the last place
    if (count < 0) {
        digits = detail::zeroDigits(digits.negative, request);
        return true;
    }

    // Past the generated digits every digit is "0": then nothing is dropped but zeros.
    const int generated = std::min(digits.length, DecimalDigits::maxGeneratedDigits);
    const int kept = static_cast<int>(std::min<std::int64_t>(count, generated));
    bool beyondFirst = false;
    for (int i = kept + 1; i < generated; ++i) beyondFirst |= digits.generated[i] != '0';
    const char first = kept < generated ? digits.generated[kept] : '0';
    if (first == '5' && !beyondFirst) return false;
    const bool up = first >= '5';

    if (kept == 0) {
        digits = up ? detail::carriedDigits(digits.negative, request, digits.exponent, 0)
                    : detail::zeroDigits(digits.negative, request);
        return true;
    }
    for (int i = kept; i < generated; ++i) digits.generated[i] = '\0';
    digits.length = static_cast<std::int32_t>(count);
    if (up && !detail::incrementedLastDigit(digits.generated, kept)) {
        digits = detail::carriedDigits(digits.negative, request, digits.exponent, count);
    }
    return true;
}
}  // namespace zolvex::report_output

#include "report_output/general_field.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "report_output/decimal_digits.h"
#include "report_output/decimal_digits_scaling.h"
#include "report_output/field_characters.h"
#include "report_output/fixed_field.h"

namespace zolvex::report_output {

namespace {

// Digits after the point looked at when choosing between fixed and exponent form: as
// many as tell every value of the type apart, 9 for a single and 17 for a double.
template <typename Float>
constexpr int choiceFractionDigits(Float) {
    return std::numeric_limits<Float>::max_digits10;
}
static_assert(choiceFractionDigits(0.0f) == 9 && choiceFractionDigits(0.0) == 17);

// The largest q for which a double holds 10^q = 2^q * 5^q exactly: 5^q fits its
// significand.
constexpr int largestExactPowerOfTen =
    detail::largestPowerOfFiveBelow(std::numeric_limits<double>::digits);
static_assert(largestExactPowerOfTen == 22);

// text, then blanks up to w; asterisks when the text does not fit.
void leftAlignedOrAsterisks(char* out, int w, std::string_view text) {
    if (static_cast<int>(text.size()) > w) return writeAsterisks(out, w);
    std::memcpy(out, text.data(), text.size());
    writeBlanks(out + text.size(), w - static_cast<int>(text.size()));
}

// "-D1.D2...Dd+1E+xx" right-aligned in w; asterisks when |x| needs more than e digits or
// the characters exceed w. digits is a significant-digit result (or a zero).
void layOutExponentForm(char* out, int w, int d, int e, const DecimalDigits& digits) {
    const bool zero = digits.kind != DigitsKind::finite;
    const bool negative = !zero && digits.negative;
    const long long written = zero ? 0 : static_cast<long long>(digits.exponent) - 1;
    const unsigned long long magnitude = static_cast<unsigned long long>(std::llabs(written));

    int exponentLength = 1;
    for (unsigned long long rest = magnitude / 10; rest > 0; rest /= 10) ++exponentLength;
    const long long length = (negative ? 1 : 0) + 1 + 1 + static_cast<long long>(d) + 1 + 1 + e;
    if (exponentLength > e || length > w) return writeAsterisks(out, w);

    int at = w - static_cast<int>(length);
    writeBlanks(out, at);
    if (negative) out[at++] = '-';
    out[at++] = digits.digit(0);  // a zero result's digits are all "0"
    out[at++] = '.';
    if (d < DecimalDigits::maxGeneratedDigits && digits.length > d) {
        copyCharacters(out + at, digits.generated + 1, d);
        at += d;
    } else {
        for (int i = 1; i <= d; ++i) out[at++] = digits.digit(i);
    }
    out[at++] = 'E';
    out[at++] = written >= 0 ? '+' : '-';
    unsigned long long rest = magnitude;
    for (int i = e - 1; i >= 0; --i) {
        out[at + i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
}

// The exponent k of the fixed form, or nothing when the exponent form is chosen, from the
// digits of the value to p fraction digits. 9999999.7f: "99999997", k 7 = d -> exponent.
std::optional<int> chooseFixedForm(const DecimalDigits& digits, int d) {
    if (digits.kind != DigitsKind::finite) return std::nullopt;
    const int k = digits.exponent;
    if (k < -1 || k > d) return std::nullopt;
    bool leadingNines = true;
    for (int i = 0; i < d && leadingNines; ++i) leadingNines = digits.digit(i) == '9';
    if (leadingNines && digits.digit(d) >= '5') {
        // Rounding to d significant digits carries into a new leading digit.
        if (k == d) return std::nullopt;
        return k + 1;
    }
    if (k == -1) return std::nullopt;
    return k;
}

// Lays out NaN, infinity, zero and the fixed form; false when the exponent form is chosen.
// The digits that choose the form also give the fixed field's, rounded to its fewer
// places; only where they cannot tell a half is the value itself asked again.
template <typename Float>
bool chooseAndLayOut(Float value, int w, int d, int e, char* out) {
    const int cap = w;
    DecimalDigits choice =
        toDecimalDigits(value, DigitRequest::fraction(choiceFractionDigits(value), cap));
    switch (choice.kind) {
        case DigitsKind::nan:
            leftAlignedOrAsterisks(out, w, " NaN");
            return true;
        case DigitsKind::infinity:
            leftAlignedOrAsterisks(out, w, choice.negative ? " -Infinity" : " Infinity");
            return true;
        case DigitsKind::zero:
            if (value != 0) return false;  // too small for p fraction digits
            layOutExponentForm(out, w, d, e, choice);
            return true;
        case DigitsKind::finite:
            break;
    }
    const std::optional<int> k = chooseFixedForm(choice, d);
    if (!k) return false;
    const int fixedWidth = w - e - 2;
    const int fractionDigits = d - *k;
    if (fixedWidth < 0 || fractionDigits < 0) {
        writeAsterisks(out, w);
        return true;
    }
    // From here on the choice's digits are the fixed field's.
    DecimalDigits& fixedDigits = choice;
    const DigitRequest fixedRequest = DigitRequest::fraction(fractionDigits, fixedWidth);
    if (!roundToFewerPlaces(fixedDigits, fixedRequest)) {
        fixedDigits = toDecimalDigits(value, fixedRequest);
    }
    layOutFixedNumber(out, static_cast<unsigned>(fixedWidth), static_cast<unsigned>(fractionDigits),
                      fixedDigits);
    writeBlanks(out + fixedWidth, e + 2);
    return true;
}

// Far from the fixed form's edges the choice needs no digits: below 0.09 the value
// rounded to p fraction digits stays below 0.1 and cannot begin with d nines (k <= -1 or
// a zero result), and from 10^(d+1) up k exceeds d. Both mean exponent form.
bool plainlyExponentForm(double magnitude, int d) {
    if (magnitude < 0.09) return true;
    // 10^(d+1) is computed exactly, or the test is left to the digits.
    if (d + 1 > largestExactPowerOfTen) return false;
    double limit = 1;
    for (int i = 0; i <= d; ++i) limit *= 10;
    return magnitude >= limit;
}

// Whether the first `count` digits are all "9".
bool leadingNines(const DecimalDigits& digits, int count) {
    if (digits.digit(0) != '9') return false;
    for (int i = 1; i < count; ++i) {
        if (digits.digit(i) != '9') return false;
    }
    return true;
}

// 10^0 to 10^largestExactPowerOfTen, each exact.
constexpr auto exactPowersOfTen = [] {
    std::array<double, largestExactPowerOfTen + 1> powers{};
    double power = 1;
    for (double& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// The fixed form shows d significant digits: the value rounded once to d digits, with k
// the exponent of that rounding, 0.1 <= rounded < 10^d. So the digits that show it are
// the ones that choose it, and no other digits are needed:
// - from 10^d - 1/2 up the rounding reaches 10^d: exponent form, d + 1 digits;
// - from 0.1 up to there, the d digits, fixed with k from them;
// - from 0.09 up to 0.1, the exponent form's d + 1 digits: the fixed form F.d of 0.1 when
//   they round up to 0.1 or to d nines and a digit of 6 or more (the double just below
//   0.1, d = 15: "9999999999999999" E-2 is fixed "0.100000000000000"), else the
//   exponent form with them;
// - below 0.09, exponent form.
// The choice is made on the value rounded to p fraction digits first, which a rounding
// to d digits can tell apart only within half a unit of the p-th place of a rounding
// edge. Those values have d nines, or d nines and a 5: they are left to the choice from
// p fraction digits. So is a shape whose d is not below p - 1, whose 10^d is not exact
// in a double, or whose fixed field is too narrow for d digits. True when the field is
// laid out.
template <typename Float>
bool layOutFromOneRounding(Float value, double magnitude, int w, int d, int e, char* out) {
    const int p = choiceFractionDigits(value);
    const int fixedWidth = w - e - 2;
    if (d < 1 || d + 2 > p || d > largestExactPowerOfTen || fixedWidth < d + 2) return false;
    const double powerOfTen = exactPowersOfTen[static_cast<std::size_t>(d)];

    const bool fixedBand = magnitude >= 0.1 && magnitude < powerOfTen - 0.5;
    DecimalDigits digits = toDecimalDigits(value, DigitRequest::significant(fixedBand ? d : d + 1));
    int k = 0;
    if (fixedBand) {
        if (leadingNines(digits, d)) return false;
        k = digits.exponent;
    } else {
        const bool nearTenthFromBelow = magnitude >= 0.09 && magnitude < 0.1;
        const bool roundsToATenth =
            digits.exponent == 0 || (leadingNines(digits, d) && digits.digit(d) >= '6');
        if (!nearTenthFromBelow || !roundsToATenth) {
            if (nearTenthFromBelow && leadingNines(digits, d) && digits.digit(d) == '5') {
                return false;
            }
            layOutExponentForm(out, w, d, e, digits);
            return true;
        }
        // Past d nines, more than a half: the fixed field's d places carry to 0.1.
        if (!roundToFewerPlaces(digits, DigitRequest::fraction(d, fixedWidth))) return false;
    }
    if (fixedWidth <= static_cast<int>(FixedField::maxLocalWidth)) {
        // Laid out where it has room, then moved into the field's exact width.
        char area[fixedLayoutRoom];
        layOutFixedNumberInRoom(area, static_cast<unsigned>(fixedWidth),
                                static_cast<unsigned>(d - k), digits);
        copyCharacters(out, area, fixedWidth);
    } else {
        layOutFixedNumber(out, static_cast<unsigned>(fixedWidth), static_cast<unsigned>(d - k),
                          digits);
    }
    writeBlanks(out + fixedWidth, e + 2);
    return true;
}

template <typename Float>
void formatGeneral(Float value, int w, int d, int e, char* out) {
    if (w <= 0) return;
    const double magnitude = value < 0 ? -double(value) : double(value);
    const bool ordinary =
        magnitude == magnitude && magnitude != 0 && magnitude <= std::numeric_limits<double>::max();
    if (ordinary && layOutFromOneRounding(value, magnitude, w, d, e, out)) return;
    if (!ordinary || !plainlyExponentForm(magnitude, d)) {
        if (chooseAndLayOut(value, w, d, e, out)) return;
    }
    const DecimalDigits significant = toDecimalDigits(value, DigitRequest::significant(d + 1));
    layOutExponentForm(out, w, d, e, significant);
}

}  // namespace

void formatGeneralField(float value, int w, int d, int e, char* out) {
    formatGeneral(value, w, d, e, out);
}

void formatGeneralField(double value, int w, int d, int e, char* out) {
    formatGeneral(value, w, d, e, out);
}

}  // namespace zolvex::report_output

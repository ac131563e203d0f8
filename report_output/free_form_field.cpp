#include "report_output/free_form_field.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "report_output/decimal_digits.h"
#include "report_output/digits/powers_of_ten.h"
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

// Whether the first `count` digits are all "9".
bool leadingNines(const DecimalDigits& digits, int count) {
    for (int i = 0; i < count; ++i) {
        if (digits.digit(i) != '9') return false;
    }
    return true;
}

// The fixed form's fraction digits, or this for the exponent form.
constexpr int exponentForm = -1;

// The form the field's rule chooses from the value rounded to p fraction digits (digits
// D1D2... and exponent k): the fixed form with d - k fraction digits (k + 1 in place of k
// where rounding to d digits carries into a new one), or the exponent form.
//   9999999.7f, d 7: "999999970", k 7 = d, a carry -> exponent form
int formAtChoicePlaces(const DecimalDigits& choice, int d) {
    if (choice.kind != DigitsKind::finite) return exponentForm;  // zero at p places
    const int k = choice.exponent;
    if (k < -1 || k > d) return exponentForm;
    if (leadingNines(choice, d) && choice.digit(d) >= '5') {
        return k == d ? exponentForm : d - (k + 1);
    }
    return k == -1 ? exponentForm : d - k;
}

// The exponent form of d + 1 significant digits, or the fixed form F(w-e-2).(fixedPlaces)
// and e + 2 blanks, from the digits of that form.
void layOutForm(char* out, int w, int d, int e, int fixedPlaces, const DecimalDigits& digits) {
    if (fixedPlaces == exponentForm) return layOutExponentForm(out, w, d, e, digits);
    const int fixedWidth = w - e - 2;
    if (fixedWidth < 0) return writeAsterisks(out, w);
    writeFixedField(digits, static_cast<unsigned>(fixedWidth), static_cast<unsigned>(fixedPlaces),
                    out);
    writeBlanks(out + fixedWidth, e + 2);
}

// The edge values, and the shapes that one request does not serve: the form chosen as the
// rule states it, from the value rounded to p fraction digits, then the digits of that
// form asked for.
template <typename Float>
void layOutAtChoicePlaces(Float value, int w, int d, int e, char* out) {
    const int fixedPlaces = formAtChoicePlaces(
        toDecimalDigits(value, DigitRequest::fraction(choiceFractionDigits(value), w)), d);
    const DigitRequest request = fixedPlaces == exponentForm
                                     ? DigitRequest::significant(d + 1)
                                     : DigitRequest::fraction(fixedPlaces, std::max(w - e - 2, 0));
    layOutForm(out, w, d, e, fixedPlaces, toDecimalDigits(value, request));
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

// Whether one request of d or d + 1 significant digits chooses the form of a shape: d
// below p - 1, 10^d exact in a double, and a fixed field wide enough for d digits.
template <typename Float>
bool oneRequestServes(Float value, int w, int d, int e) {
    return d >= 1 && d + 2 <= choiceFractionDigits(value) && d <= largestExactPowerOfTen &&
           w - e - 2 >= d + 2;
}

// The fixed form shows d significant digits: the value rounded once to d digits, with k
// the exponent of that rounding, 0.1 <= rounded < 10^d. So the digits that show it are
// the ones that choose it, and one request gives them:
// - from 0.1 up to 10^d - 1/2, the d digits, fixed with k from them;
// - from 10^d - 1/2 up, where the rounding reaches 10^d, and below 0.1, the exponent
//   form's d + 1 digits.
// The rule chooses on the value rounded to p fraction digits, which a rounding to d or
// d + 1 digits can tell apart only within half a unit of the p-th place of an edge. Those
// values show d nines: d nines in the fixed band, or from 0.09 up to 0.1 digits that
// round to 0.1 or begin with d nines. They go to layOutAtChoicePlaces.
template <typename Float>
void formatFreeForm(Float value, int w, int d, int e, char* out) {
    if (w <= 0) return;
    if (value != value) return leftAlignedOrAsterisks(out, w, " NaN");
    if (value - value != 0) {
        return leftAlignedOrAsterisks(out, w, value < 0 ? " -Infinity" : " Infinity");
    }
    // A zero of either sign: the exponent form, every digit "0", with no sign.
    if (value == 0) return layOutExponentForm(out, w, d, e, DecimalDigits{});
    if (oneRequestServes(value, w, d, e)) {
        const double magnitude = value < 0 ? -double(value) : double(value);
        const bool fixedBand =
            magnitude >= 0.1 && magnitude < exactPowersOfTen[static_cast<std::size_t>(d)] - 0.5;
        const DecimalDigits digits =
            toDecimalDigits(value, DigitRequest::significant(fixedBand ? d : d + 1));
        const bool nearTenthFromBelow = magnitude >= 0.09 && magnitude < 0.1;
        const bool atEdge =
            fixedBand ? leadingNines(digits, d)
                      : nearTenthFromBelow && (digits.exponent == 0 || leadingNines(digits, d));
        if (!atEdge) {
            return layOutForm(out, w, d, e, fixedBand ? d - digits.exponent : exponentForm, digits);
        }
    }
    layOutAtChoicePlaces(value, w, d, e, out);
}

}  // namespace

void formatGeneralField(float value, int w, int d, int e, char* out) {
    formatFreeForm(value, w, d, e, out);
}

void formatGeneralField(double value, int w, int d, int e, char* out) {
    formatFreeForm(value, w, d, e, out);
}

}  // namespace zolvex::report_output

#include "report_output/fixed_field.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/heap_array.h"
#include "report_output/digits/digit_writer.h"
#include "report_output/field_characters.h"

namespace zolvex::report_output {

namespace {

constexpr std::string_view blanks128 =
    "                                                                "
    "                                                                ";

// "NaN" right-justified; fewer than three places: asterisks.
void layOutNan(char* out, unsigned w) {
    if (w < 3) return writeAsterisks(out, w);
    writeBlanks(out, w - 3);
    std::memcpy(out + w - 3, "NaN", 3);
}

// "Infinity" when it fits with its sign, else "Inf", else asterisks.
void layOutInfinity(char* out, unsigned w, bool negative) {
    const unsigned sign = negative ? 1 : 0;
    const std::string_view text = w >= sign + 8 ? "Infinity" : "Inf";
    if (sign + text.size() > w) return writeAsterisks(out, w);
    const unsigned start = w - static_cast<unsigned>(text.size());
    writeBlanks(out, start);
    std::memcpy(out + start, text.data(), text.size());
    if (negative) out[start - 1] = '-';
}

// 2*max(w + 2, d + 2) + 4, or 0 when that does not fit a size_t (a 32-bit size_t and
// a width near 2^32): such an area cannot be had, and a short one would be overrun.
std::size_t perCallAreaLength(unsigned w, unsigned d) {
    const std::uint64_t length = 2 * (std::uint64_t{std::max(w, d)} + 2) + 4;
    if (length > std::numeric_limits<std::size_t>::max()) return 0;
    return static_cast<std::size_t>(length);
}

// Digits from..to-1 of the result (digit i stands for 10^(exponent - 1 - i)), ending
// just before `end`; returns where they begin. Those the generator wrote are copied as
// they stand; before the first and past the generated ones they are "0".
char* placeDigits(char* end, const DecimalDigits& digits, std::int64_t from, std::int64_t to) {
    const std::int64_t generated =
        std::min<std::int64_t>(digits.length, DecimalDigits::maxGeneratedDigits);
    char* const start = end - (to - from);
    const std::int64_t copyFrom = std::clamp<std::int64_t>(0, from, to);
    const std::int64_t copyTo = std::max(std::min(to, generated), copyFrom);
    fillCharacters(start, '0', copyFrom - from);
    // Only a run that lies in the generated digits is an address in them.
    if (copyTo > copyFrom) {
        copyCharacters(start + (copyFrom - from), digits.generated + copyFrom, copyTo - copyFrom);
    }
    fillCharacters(start + (copyTo - from), '0', to - copyTo);
    return start;
}

// The digits shown, by whole words of eight: for a result of at most 24 digits, every one
// generated, with at most 8 before the point and 24 after it, in a field that lies in the
// fixed area (8 characters of it before the field, 128 from its start). The result's
// digits are loaded as the generator stored them, words at 0, 8 and 16, and stored as
// they are where the fraction digits fall after the point, past "0"s that fill the places
// before a first digit; then the integer digits, one place to the right there, are
// written again as one word that ends at the point, blanks before them. Stores past the
// field's w characters land in the area past it. Blanks cover the field first.
//   39.97498322, F13.8: "3997498322" from 2 places before the point's right, then "39"
//   0.0025, F7.4: "0000" after the point, then "25" over its end
[[gnu::always_inline]] inline void placeDigitsByWords(char* field, unsigned w, unsigned d,
                                                      const DecimalDigits& digits) {
    constexpr std::uint64_t blanks = 0x2020202020202020u;
    // Digits 0-7, 8-15 and 16-23, first digit lowest; a zero result's are "0"s.
    const std::uint64_t word0 = loadWord(digits.generated);
    const std::uint64_t word1 = loadWord(digits.generated + 8);
    const std::uint64_t word2 = loadWord(digits.generated + 16);
    const int exponent = digits.kind == DigitsKind::finite ? digits.exponent : 0;
    std::memset(field, ' ', 64);
    char* const afterPoint = field + w - d;
    std::memset(afterPoint, '0', 24);
    char* const first = afterPoint - exponent;  // where digit 0 falls in the fraction's places
    storeWord(first, word0);
    storeWord(first + 8, word1);
    storeWord(first + 16, word2);
    if (exponent > 0) {
        storeWord(afterPoint - 9, movedLater(word0, 8 - exponent) | movedEarlier(blanks, exponent));
    }
}

// Whether placeDigitsByWords takes the digits of a field of d fraction digits.
bool placedByWords(unsigned d, const DecimalDigits& digits) {
    constexpr int wordDigits = 24;
    if (d > wordDigits) return false;
    if (digits.kind != DigitsKind::finite) return true;
    const std::int64_t shown = std::int64_t{d} + digits.exponent;
    return digits.exponent <= 8 && digits.length == shown && shown <= wordDigits;
}

// The digits shown, exactly, in any field: the fraction digits (i = exponent to exponent
// + d - 1), the integer digits before them (i from 0) and blanks before those.
void placeDigitsExactly(char* field, unsigned w, unsigned d, const DecimalDigits& digits) {
    const bool finite = digits.kind == DigitsKind::finite;
    const std::int64_t exponent = finite ? digits.exponent : 0;
    if (finite) {
        placeDigits(field + w, digits, exponent, exponent + d);
    } else {
        fillCharacters(field + w - d, '0', d);
    }
    char* const point = field + w - d - 1;
    const std::int64_t integerDigits = std::max<std::int64_t>(exponent, 0);
    if (integerDigits > 0) placeDigits(point, digits, 0, integerDigits);
    writeBlanks(field, point - integerDigits - field);
}

// A field's digits from the generator's digit string (a zero or finite result): by words
// where the fixed area holds the field and the result's digits allow, else exactly.
class DigitStringDigits {
  public:
    DigitStringDigits(const DecimalDigits& digits, bool inFixedArea)
        : digits_(digits), inFixedArea_(inFixedArea) {}

    bool negative() const { return finite() && digits_.negative; }  // a zero has no sign
    std::int64_t integerDigits() const {
        return finite() ? std::max<std::int64_t>(digits_.exponent, 0) : 0;
    }
    // The digits and the blanks before them; the point's place is left for the layout.
    void place(char* field, unsigned w, unsigned d) const {
        if (inFixedArea_ && placedByWords(d, digits_)) {
            placeDigitsByWords(field, w, d, digits_);
        } else {
            placeDigitsExactly(field, w, d, digits_);
        }
    }

  private:
    bool finite() const { return digits_.kind == DigitsKind::finite; }

    const DecimalDigits& digits_;
    bool inFixedArea_;
};

// A field's digits from the value's two whole numbers (roundToPlaces), in the fixed area,
// for an integer part below 10^8 and at most 16 places: each number written as words of
// eight digits from the right, first digit lowest, with no digit string between. The
// fraction's words end at the field's end, its leading zeros the words' own; the integer
// part's word ends at the point, its leading zeros made blanks. A fraction word's digits
// before the point lie under the integer word; stores before or past the field land in
// the area around it.
//   -39.97498322 F13.8: "97498322" at the end, "      39" before the point
//   0.0025 F7.4: "00000025" ending at the end, "        " before the point
class WholeNumberDigits {
  public:
    // n < 10^8 as eightDigits writes it; below 100, the usual integer part and the high
    // part of 9 or 10 fraction digits, by one product, not three.
    static std::uint64_t digitsWord(std::uint64_t n) {
        if (n >= 100) return detail::eightDigits(n);
        const std::uint64_t tens = (n * 103) >> 10;
        const std::uint64_t pair = tens | ((n - tens * 10) << 8);
        return 0x3030303030303030u + (pair << 48);
    }

    [[gnu::always_inline]] WholeNumberDigits(const RoundedToPlaces& rounded, unsigned d)
        : fraction_(rounded.fraction) {
        constexpr std::uint64_t zeros = 0x3030303030303030u;
        held_ = rounded.held && rounded.integerPart < detail::pow10_8 && d <= 16;
        const std::uint64_t integerWord = digitsWord(held_ ? rounded.integerPart : 0);
        const int leadingZeros = std::countr_zero(integerWord ^ zeros) / 8;  // 8 for 0
        integerDigits_ = 8 - leadingZeros;
        // '0' - 0x10 is ' '.
        const std::uint64_t leading = movedEarlier(~std::uint64_t{0}, integerDigits_);
        integerWord_ = integerWord - (leading & 0x1010101010101010u);
        negative_ = rounded.negative && (rounded.integerPart | rounded.fraction) != 0;
    }

    // Whether the field is laid out from these digits.
    bool held() const { return held_; }
    bool negative() const { return negative_; }  // a zero result has no sign
    std::int64_t integerDigits() const { return integerDigits_; }
    [[gnu::always_inline]] void place(char* field, unsigned w, unsigned d) const {
        using detail::eightDigits;
        using detail::pow10_8;
        std::memset(field, ' ', 64);
        char* const end = field + w;
        if (d <= 8) {
            storeWord(end - 8, eightDigits(fraction_));
        } else {
            const std::uint64_t high = fraction_ / pow10_8;
            storeWord(end - 8, eightDigits(fraction_ - high * pow10_8));
            storeWord(end - 16, digitsWord(high));
        }
        storeWord(end - d - 9, integerWord_);
    }

  private:
    std::uint64_t fraction_;
    std::uint64_t integerWord_;  // the integer digits, ending the word, blanks before them
    int integerDigits_;
    bool held_;
    bool negative_;
};

// Fw.d of a zero or finite value, whatever its digits: d fraction digits, the point, the
// integer digits or a lone "0" when the width leaves it a place, then the sign; asterisks
// when they do not fit. -0.125 F4.2 -> "-.12"; F5.2 -> "-0.12".
template <typename Digits>
[[gnu::always_inline]] inline void layOutNumber(char* field, unsigned w, unsigned d,
                                                const Digits& digits) {
    const bool negative = digits.negative();
    const std::int64_t integerDigits = digits.integerDigits();
    if (std::int64_t{d} + 1 + integerDigits + (negative ? 1 : 0) > w) {
        return writeAsterisks(field, w);
    }
    digits.place(field, w, d);
    char* const point = field + w - d - 1;
    *point = '.';
    // The lone "0" and the sign, each written as data over the blank before it (which it
    // keeps when it has none to write): a sign is as likely as not, and a branch on it
    // would often be mispredicted. Either one has its place inside the field.
    char* at = point - integerDigits;
    const bool loneZero = integerDigits == 0 && w > d + 1 && !(w == d + 2 && negative);
    char* const zeroAt = at - (at > field ? 1 : 0);
    *zeroAt = loneZero ? '0' : *zeroAt;
    at -= loneZero ? 1 : 0;
    char* const signAt = at - (at > field ? 1 : 0);
    *signAt = negative ? '-' : *signAt;
}

// Fw.d from the value's digits to d places, w >= 1.
[[gnu::always_inline]] inline void layOutField(char* field, unsigned w, unsigned d,
                                               const DecimalDigits& digits, bool inFixedArea) {
    switch (digits.kind) {
        case DigitsKind::nan:
            return layOutNan(field, w);
        case DigitsKind::infinity:
            return layOutInfinity(field, w, digits.negative);
        case DigitsKind::zero:
        case DigitsKind::finite:
            return layOutNumber(field, w, d, DigitStringDigits(digits, inFixedArea));
    }
}

// A field of the fixed area whose value the whole numbers do not hold, from its digits.
template <typename Float>
[[gnu::noinline]] void layOutFromDigits(char* field, Float value, unsigned w, unsigned d) {
    const DigitRequest request = DigitRequest::fraction(static_cast<int>(d), static_cast<int>(w));
    layOutField(field, w, d, toDecimalDigits(value, request), true);
}

// The request of Fw.d. Counts past 2^30 are cut to 2^30: either way the request is for
// more than 37 digits, so the same first 37 come back and every later one is "0".
DigitRequest fieldRequest(unsigned w, unsigned d) {
    constexpr unsigned countLimit = 1u << 30;
    return DigitRequest::fraction(static_cast<int>(std::min(d, countLimit)),
                                  static_cast<int>(std::min(w, countLimit)));
}

char* obtainFromHeap(std::size_t length) {
    return platform::allocateHeapArray<char>(length).release();
}

void releaseToHeap(char* area) {
    platform::FreeToHeap{}(area);
}

}  // namespace

// A field of the fixed area from its value's two whole numbers where roundToPlaces holds
// them, else from its digit string; a wider one from its digit string in an area of its
// own. Every way ends in the one layout, layOutNumber (or the NaN and infinity words).
template <typename Float>
FixedField::FixedField(Float value, unsigned w, unsigned d, WorkAreaSource source) : width_(w) {
    if (w > maxLocalWidth || d > maxLocalFractionDigits) {
        layOutInPerCallArea(value, d, source);
    } else if (w > 0) {
        char* const field = local_ + areaBeforeField;
        const WholeNumberDigits digits(roundToPlaces(value, static_cast<int>(d)), d);
        if (digits.held()) {
            layOutNumber(field, w, d, digits);
        } else {
            layOutFromDigits(field, value, w, d);
        }
    }
}

// A field too wide for the fixed area, in an area of its own.
template <typename Float>
void FixedField::layOutInPerCallArea(Float value, unsigned d, WorkAreaSource source) {
    const unsigned w = width_;
    const bool heap = source.obtain == nullptr;
    const std::size_t areaLength = perCallAreaLength(w, d);
    if (areaLength != 0) perCallArea_ = (heap ? obtainFromHeap : source.obtain)(areaLength);
    if (perCallArea_ == nullptr) {
        lacksWorkArea_ = true;
        return;
    }
    release_ = heap ? releaseToHeap : source.release;
    layOutField(perCallArea_, w, d, toDecimalDigits(value, fieldRequest(w, d)), false);
}

Status FixedField::appendTo(Statement& statement) const {
    if (!lacksWorkArea_) return statement.append(characters(), width_);
    for (std::size_t left = width_; left > 0;) {
        const std::size_t chunk = std::min(left, blanks128.size());
        if (const Status status = statement.append(blanks128.data(), chunk); !status.ok()) {
            return status;
        }
        left -= chunk;
    }
    return Status::success();
}

void FixedField::copyTo(char* out) const {
    if (lacksWorkArea_) return writeBlanks(out, width_);
    std::memcpy(out, characters(), width_);
}

FixedField formatFixed(float value, unsigned w, unsigned d, WorkAreaSource source) {
    return FixedField(value, w, d, source);
}

FixedField formatFixed(double value, unsigned w, unsigned d, WorkAreaSource source) {
    return FixedField(value, w, d, source);
}

void writeFixedField(const DecimalDigits& digits, unsigned w, unsigned d, char* out) {
    if (w == 0) return;
    if (w > FixedField::maxLocalWidth || d > FixedField::maxLocalFractionDigits) {
        return layOutField(out, w, d, digits, false);
    }
    char area[FixedField::areaBeforeField + FixedField::areaFromField];
    char* const field = area + FixedField::areaBeforeField;
    layOutField(field, w, d, digits, true);
    std::memcpy(out, field, w);
}

}  // namespace zolvex::report_output

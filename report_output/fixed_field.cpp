#include "report_output/fixed_field.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/heap_array.h"
#include "report_output/decimal_digits_writer.h"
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

// The usual binary32 field, from the two whole numbers of its rounded value, each written
// as eight-digit words that end where its digits end: blanks over the field, the fraction
// digits at its end, then the integer part's word over the eight places before the point,
// its leading zeros turned to blanks (all but a lone "0") and the blank before its digits
// to the sign. Nothing is read back. False for an integer part of eight digits, which
// leaves the sign no place in the word.
//   -39.97498321533203125f, F13.5: "97498" at the end, "     -39" before the point
bool layOutRoundedInRoom(char* field, unsigned w, unsigned d, const RoundedToPlaces& rounded) {
    using detail::eightDigits;
    using detail::pow10_8;
    using detail::storeEight;
    static_assert(RoundedToPlaces::maxPlaces <= 16, "the fraction digits fit two words");
    static_assert(FixedField::roomBeforeField >= 8 && fixedLayoutRoom >= 64);
    if (rounded.integerPart >= 10000000) return false;  // seven digits and the sign
    // A zero result has no sign. The sign is as likely as not: it is data, never a branch.
    const bool negative = rounded.negative & ((rounded.integerPart | rounded.fractionDigits) != 0);
    constexpr std::uint64_t zeros = 0x3030303030303030u;
    const std::uint64_t integerText = eightDigits(rounded.integerPart);  // first digit lowest
    const int leadingZeros = std::countr_zero(integerText ^ zeros) / 8;  // 8 for 0
    const int integerDigits = 8 - leadingZeros;
    const bool loneZero = integerDigits == 0 && w > d + 1 && !(w == d + 2 && negative);
    const int kept = integerDigits + (loneZero ? 1 : 0);  // at most 7
    if (d + 1 + static_cast<unsigned>(kept) + (negative ? 1 : 0) > w) {
        writeAsterisks(field, w);
        return true;
    }

    // '0' - 0x10 is ' ', and ' ' + 0x0d is '-'.
    const std::uint64_t blanked = ~std::uint64_t{0} >> (8 * kept);
    std::uint64_t integerWord = integerText - (blanked & 0x1010101010101010u);
    integerWord += (std::uint64_t{0x0d} << (8 * (7 - kept))) & (0 - std::uint64_t{negative});

    std::memset(field, ' ', 64);
    if (d <= 8) {
        storeEight(field + w - 8, eightDigits(rounded.fractionDigits));
    } else {
        const std::uint64_t high = rounded.fractionDigits / pow10_8;
        storeEight(field + w - 16, eightDigits(high));
        storeEight(field + w - 8, eightDigits(rounded.fractionDigits - high * pow10_8));
    }
    char* const point = field + w - d - 1;
    storeEight(point - 8, integerWord);
    *point = '.';
    return true;
}

// Every field, from the digit generator's digits. Out of line: the usual binary32 field
// then keeps its few values in registers, with no frame for the digits.
template <typename Float>
[[gnu::noinline]] void layOutFromDigits(char* out, Float value, unsigned w, unsigned d, bool room) {
    // Counts past 2^30 are cut to 2^30: either way the request is for more than 37
    // digits, so the same first 37 come back and every later one is "0".
    constexpr unsigned countLimit = 1u << 30;
    const int fractionDigits = static_cast<int>(std::min(d, countLimit));
    const int cap = static_cast<int>(std::min(w, countLimit));
    const DecimalDigits digits =
        toDecimalDigits(value, DigitRequest::fraction(fractionDigits, cap));
    switch (digits.kind) {
        case DigitsKind::nan:
            return layOutNan(out, w);
        case DigitsKind::infinity:
            return layOutInfinity(out, w, digits.negative);
        case DigitsKind::zero:
        case DigitsKind::finite:
            if (room) return layOutFixedNumberInRoom(out, w, d, digits);
            return layOutFixedNumber(out, w, d, digits);
    }
}

// `room`: out is in the fixed area, with room before the field and past it.
template <typename Float>
void layOutField(char* out, Float value, unsigned w, unsigned d, bool room) {
    if (w == 0) return;
    if constexpr (std::is_same_v<Float, float>) {
        if (room && d <= RoundedToPlaces::maxPlaces) {
            const RoundedToPlaces rounded = roundToPlaces(value, static_cast<int>(d));
            if (rounded.inRange && layOutRoundedInRoom(out, w, d, rounded)) return;
        }
    }
    layOutFromDigits(out, value, w, d, room);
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
    copyCharacters(start + (copyFrom - from), digits.generated + copyFrom, copyTo - copyFrom);
    fillCharacters(start + (copyTo - from), '0', to - copyTo);
    return start;
}

}  // namespace

// Built from the right: d fraction digits, the point, the integer digits or a lone "0"
// when there is room for it, then the sign. -0.125 F4.2 -> "-.12"; F5.2 -> "-0.12".
void layOutFixedNumber(char* out, unsigned w, unsigned d, const DecimalDigits& digits) {
    const bool finite = digits.kind == DigitsKind::finite;
    const bool negative = finite && digits.negative;  // a zero result has no sign
    const std::int64_t exponent = finite ? digits.exponent : 0;
    const std::int64_t integerDigits = std::max<std::int64_t>(exponent, 0);
    const std::int64_t needed = std::int64_t{d} + 1 + integerDigits + (negative ? 1 : 0);
    if (needed > w) return writeAsterisks(out, w);

    // The usual result holds every digit shown and no more: the integer digits and the
    // fraction digits, or the fraction digits after the point's zeros (0.0025 F7.4:
    // "25" after "0.00").
    const std::int64_t shown = std::int64_t{d} + exponent;
    if (finite && digits.length == shown && shown <= DecimalDigits::maxGeneratedDigits) {
        char* const point = out + w - d - 1;
        char* at = point - integerDigits;
        copyCharacters(at, digits.generated, integerDigits);
        *point = '.';
        fillCharacters(point + 1, '0', d - (shown - integerDigits));
        copyCharacters(out + w - (shown - integerDigits), digits.generated + integerDigits,
                       shown - integerDigits);
        if (exponent <= 0 && w > d + 1 && !(w == d + 2 && negative)) *--at = '0';
        if (negative) *--at = '-';
        return writeBlanks(out, at - out);
    }

    // The fraction digits are i = exponent to exponent + d - 1, the integer digits those
    // below.
    char* at = placeDigits(out + w, digits, exponent, exponent + d);
    *--at = '.';
    if (exponent > 0) {
        at = placeDigits(at, digits, 0, exponent);
    } else if (w > d + 1 && !(w == d + 2 && negative)) {
        *--at = '0';
    }
    if (negative) *--at = '-';
    writeBlanks(out, at - out);
}

// The usual field, with at most 32 fraction digits and 8 integer digits, every one of
// them generated: blanks over the whole field, then the digits placed from the result's
// own characters by moves of fixed length that may run past the field (into room the
// area has), the point, a lone "0" and the sign. Anything else is laid out exactly.
//   39.97498321533203125, F13.8: "39" before the point, "97498322" after it
void layOutFixedNumberInRoom(char* area, unsigned w, unsigned d, const DecimalDigits& digits) {
    assert(w <= FixedField::maxLocalWidth);
    constexpr std::size_t blankRun = 64;
    constexpr std::size_t fractionRun = 32;
    constexpr std::int64_t integerRun = sizeof digits.generated - fractionRun;
    static_assert(blankRun >= FixedField::maxLocalWidth && integerRun == 8);
    static_assert(FixedField::maxLocalWidth + sizeof digits.generated <= fixedLayoutRoom);

    const bool finite = digits.kind == DigitsKind::finite;
    const std::int64_t exponent = finite ? digits.exponent : 0;
    const std::int64_t shown = std::int64_t{d} + exponent;  // digits after the point's zeros
    const bool everyDigitGenerated =
        !finite || (digits.length == shown && shown <= DecimalDigits::maxGeneratedDigits);
    if (d > fractionRun || exponent > integerRun || !everyDigitGenerated) {
        return layOutFixedNumber(area, w, d, digits);
    }
    const bool negative = finite && digits.negative;  // a zero result has no sign
    const std::int64_t integerDigits = std::max<std::int64_t>(exponent, 0);
    if (std::int64_t{d} + 1 + integerDigits + (negative ? 1 : 0) > w) {
        return writeAsterisks(area, w);
    }

    std::memset(area, ' ', blankRun);
    char* const point = area + w - d - 1;
    if (exponent > 0) {
        // Every digit one place left of its own, then the fraction digits on theirs.
        std::memcpy(point - exponent, digits.generated, sizeof digits.generated);
        std::memcpy(point + 1, digits.generated + exponent, fractionRun);
    } else {
        std::memset(point + 1, '0', fractionRun);
        if (finite) std::memcpy(area + w - shown, digits.generated, sizeof digits.generated);
    }
    *point = '.';
    // The lone "0" and the sign, each written as data over the character before it (which
    // it keeps when it has none to write): a sign is as likely as not, and a branch on it
    // would often be mispredicted. Either one has its place inside the field.
    char* at = point - integerDigits;
    const bool loneZero = exponent <= 0 && w > d + 1 && !(w == d + 2 && negative);
    char* const zeroAt = at - (at > area ? 1 : 0);
    *zeroAt = loneZero ? '0' : *zeroAt;
    at -= loneZero ? 1 : 0;
    char* const signAt = at - (at > area ? 1 : 0);
    *signAt = negative ? '-' : *signAt;
}

char* detail::obtainFromHeap(std::size_t length) {
    return platform::allocateHeapArray<char>(length).release();
}

void detail::releaseToHeap(char* area) {
    platform::FreeToHeap{}(area);
}

template <typename Float>
FixedField::FixedField(Float value, unsigned w, unsigned d, WorkAreaSource source) : width_(w) {
    if (w > maxLocalWidth || d > maxLocalFractionDigits) {
        const std::size_t areaLength = perCallAreaLength(w, d);
        if (areaLength != 0) perCallArea_ = source.obtain(areaLength);
        if (perCallArea_ == nullptr) {
            lacksWorkArea_ = true;
            return;
        }
        release_ = source.release;
    }
    if (perCallArea_ != nullptr) {
        layOutField(perCallArea_, value, w, d, false);
    } else {
        layOutField(local_ + roomBeforeField, value, w, d, true);
    }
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

}  // namespace zolvex::report_output

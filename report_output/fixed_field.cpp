#include "report_output/fixed_field.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "report_output/field_characters.h"

namespace zolvex::report_output {

namespace {

char* obtainFromHeap(std::size_t length) {
    return new (std::nothrow) char[length];
}
void releaseToHeap(char* area) {
    delete[] area;
}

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

template <typename Float>
void layOutField(char* out, Float value, unsigned w, unsigned d) {
    if (w == 0) return;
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
            return layOutFixedNumber(out, w, d, digits);
    }
}

// 2*max(w + 2, d + 2) + 4, or 0 when that does not fit a size_t (a 32-bit size_t and
// a width near 2^32): such an area cannot be had, and a short one would be overrun.
std::size_t perCallAreaLength(unsigned w, unsigned d) {
    const std::uint64_t length = 2 * (std::uint64_t{std::max(w, d)} + 2) + 4;
    if (length > std::numeric_limits<std::size_t>::max()) return 0;
    return static_cast<std::size_t>(length);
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

    writeBlanks(out, w);
    std::int64_t at = w;  // one past the next place to write, moving left
    // Digit i stands for 10^(exponent - 1 - i): the fraction digits are i = exponent to
    // exponent + d - 1, the integer digits those below.
    for (std::int64_t i = exponent + d - 1; i >= exponent; --i) out[--at] = digits.digit(i);
    out[--at] = '.';
    if (exponent > 0) {
        for (std::int64_t i = exponent - 1; i >= 0; --i) out[--at] = digits.digit(i);
    } else if (w > d + 1 && !(w == d + 2 && negative)) {
        out[--at] = '0';
    }
    if (negative) out[--at] = '-';
}

WorkAreaSource heapWorkArea() {
    return {obtainFromHeap, releaseToHeap};
}

template <typename Float>
FixedField::FixedField(Float value, unsigned w, unsigned d, WorkAreaSource source)
    : width_(w), source_(source) {
    if (w > maxLocalWidth || d > maxLocalFractionDigits) {
        const std::size_t areaLength = perCallAreaLength(w, d);
        if (areaLength != 0) perCallArea_ = source_.obtain(areaLength);
        if (perCallArea_ == nullptr) {
            lacksWorkArea_ = true;
            return;
        }
    }
    layOutField(perCallArea_ != nullptr ? perCallArea_ : local_, value, w, d);
}

FixedField::~FixedField() {
    if (perCallArea_ != nullptr) source_.release(perCallArea_);
}

std::string_view FixedField::text() const {
    if (lacksWorkArea_) return {};
    return {characters(), width_};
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

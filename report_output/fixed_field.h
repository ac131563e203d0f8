// The fixed-point field Fw.d of a binary32 or binary64 value: exactly w characters,
// right-aligned, rounded to nearest with ties to even on the exact value.
//   -0.0250148773193359375, F13.8 -> "  -0.02501488"
//   0.125f, F4.2 -> "0.12";  -0.125f, F4.2 -> "-.12";  -0.0, F5.2 -> " 0.00"
//   100.0, F4.2 -> "****";   -infinity, F5.2 -> " -Inf"
#pragma once

#include <cstddef>
#include <string_view>

#include "report_output/decimal_digits.h"
#include "report_output/record_writer.h"
#include "report_output/status.h"

namespace zolvex::report_output {

// Where a field wider than the fixed work area gets its per-call area. Tests replace it
// to see the field that cannot get one.
struct WorkAreaSource {
    char* (*obtain)(std::size_t length);  // nullptr: no area
    void (*release)(char* area);
};

namespace detail {
char* obtainFromHeap(std::size_t length);
void releaseToHeap(char* area);
}  // namespace detail

// new (std::nothrow) / delete[]. Inline, as every field's call names it.
inline WorkAreaSource heapWorkArea() {
    return {detail::obtainFromHeap, detail::releaseToHeap};
}

// The room that layOutFixedNumberInRoom needs from the start of its field.
inline constexpr std::size_t fixedLayoutRoom = 128;

// The characters of one field. Returned by formatFixed only as a temporary (never
// copied or moved), so the fixed work area stays inside the caller's frame.
class FixedField {
  public:
    // Fields up to this wide with at most maxLocalFractionDigits use the fixed area and
    // allocate nothing.
    static constexpr unsigned maxLocalWidth = 61;
    static constexpr unsigned maxLocalFractionDigits = 62;
    // In the fixed area the field starts this far in, so that an eight-character word
    // that ends anywhere in the field stays in the area, and has fixedLayoutRoom after it.
    static constexpr std::size_t roomBeforeField = 8;
    static constexpr std::size_t localAreaLength = roomBeforeField + fixedLayoutRoom;

    ~FixedField() {
        if (perCallArea_ != nullptr) release_(perCallArea_);
    }
    FixedField(const FixedField&) = delete;
    FixedField& operator=(const FixedField&) = delete;

    unsigned width() const { return width_; }
    // False only when a wide field could not get its work area: it stands for w blanks.
    bool holdsCharacters() const { return !lacksWorkArea_; }
    // The w characters (empty when !holdsCharacters()).
    std::string_view text() const {
        if (lacksWorkArea_) return {};
        return {characters(), width_};
    }
    // Appends the field, or its w blanks, to the statement's current record.
    Status appendTo(Statement& statement) const;
    // Copies the field, or its w blanks, to out (w characters).
    void copyTo(char* out) const;

  private:
    friend FixedField formatFixed(float, unsigned, unsigned, WorkAreaSource);
    friend FixedField formatFixed(double, unsigned, unsigned, WorkAreaSource);
    template <typename Float>
    FixedField(Float value, unsigned w, unsigned d, WorkAreaSource source);

    const char* characters() const {
        return perCallArea_ != nullptr ? perCallArea_ : local_ + roomBeforeField;
    }

    unsigned width_;
    bool lacksWorkArea_ = false;
    // The per-call area and the release that gives it back, set only when one is taken.
    char* perCallArea_ = nullptr;
    void (*release_)(char* area) = nullptr;
    char local_[localAreaLength];
};

// Fw.d of value. A field wider than 61 characters or with more than 62 fraction digits
// takes a work area of 2*max(w + 2, d + 2) + 4 characters from `source` for the life of
// the result; when none can be had the field is w blanks.
FixedField formatFixed(float value, unsigned w, unsigned d, WorkAreaSource source = heapWorkArea());
FixedField formatFixed(double value, unsigned w, unsigned d,
                       WorkAreaSource source = heapWorkArea());

// Fw.d as w characters at out, from digits already generated: a zero or finite result
// of the value rounded to d fraction digits, as formatFixed asks for them.
void layOutFixedNumber(char* out, unsigned w, unsigned d, const DecimalDigits& digits);

// The same field at the start of an area of fixedLayoutRoom characters, for w up to
// FixedField::maxLocalWidth: the characters of the area past the field's w are left
// undefined. With that room the usual field is placed by a few moves of fixed length.
void layOutFixedNumberInRoom(char* area, unsigned w, unsigned d, const DecimalDigits& digits);

}  // namespace zolvex::report_output

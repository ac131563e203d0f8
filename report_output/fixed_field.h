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
// to see the field that cannot get one; the default, with no functions, is the heap.
struct WorkAreaSource {
    char* (*obtain)(std::size_t length) = nullptr;  // nullptr from it: no area
    void (*release)(char* area) = nullptr;
};

// The characters of one field. Returned by formatFixed only as a temporary (never
// copied or moved), so the fixed work area stays inside the caller's frame.
class FixedField {
  public:
    // Fields up to this wide with at most maxLocalFractionDigits use the fixed area and
    // allocate nothing.
    static constexpr unsigned maxLocalWidth = 61;
    static constexpr unsigned maxLocalFractionDigits = 62;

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
    template <typename Float>
    [[gnu::noinline]] void layOutInPerCallArea(Float value, unsigned d, WorkAreaSource source);

    // In the fixed area the field starts this far in and has this much after its start:
    // a word of eight characters that ends anywhere in the field, or one that begins
    // anywhere in it with two more behind it, stays in the area.
    static constexpr std::size_t areaBeforeField = 8;
    static constexpr std::size_t areaFromField = 128;

    const char* characters() const {
        return perCallArea_ != nullptr ? perCallArea_ : local_ + areaBeforeField;
    }

    unsigned width_;
    bool lacksWorkArea_ = false;
    // The per-call area and the release that gives it back, set only when one is taken.
    char* perCallArea_ = nullptr;
    void (*release_)(char* area) = nullptr;
    char local_[areaBeforeField + areaFromField];

    friend void writeFixedField(const DecimalDigits&, unsigned, unsigned, char*);
};

// Fw.d of value. A field wider than 61 characters or with more than 62 fraction digits
// takes a work area of 2*max(w + 2, d + 2) + 4 characters from `source` for the life of
// the result; when none can be had the field is w blanks.
FixedField formatFixed(float value, unsigned w, unsigned d, WorkAreaSource source = {});
FixedField formatFixed(double value, unsigned w, unsigned d, WorkAreaSource source = {});

// Fw.d as w characters at out, from the value's digits to d places as formatFixed asks
// for them (toDecimalDigits(value, DigitRequest::fraction(d, w))), for a field that has
// them already: the free-form field's fixed form. It needs no work area beside out.
void writeFixedField(const DecimalDigits& digits, unsigned w, unsigned d, char* out);

}  // namespace zolvex::report_output

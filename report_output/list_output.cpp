#include "report_output/list_output.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "report_output/console_output.h"
#include "report_output/decimal_digits.h"
#include "report_output/field_characters.h"
#include "report_output/fixed_field.h"
#include "report_output/statement_failure.h"

namespace zolvex::report_output {

namespace {

// Digits after the point looked at when choosing between fixed and exponent form.
constexpr int choiceFractionDigits(float) {
    return 9;
}
constexpr int choiceFractionDigits(double) {
    return 17;
}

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
    for (int i = 1; i <= d; ++i) out[at++] = digits.digit(i);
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
    constexpr int exactPowers = 22;  // 10^22 is the last power of ten a double holds exactly
    if (magnitude < 0.09) return true;
    if (d + 1 > exactPowers) return false;
    double limit = 1;
    for (int i = 0; i <= d; ++i) limit *= 10;
    return magnitude >= limit;
}

template <typename Float>
void formatGeneral(Float value, int w, int d, int e, char* out) {
    if (w <= 0) return;
    const double magnitude = value < 0 ? -double(value) : double(value);
    const bool ordinary =
        magnitude == magnitude && magnitude != 0 && magnitude <= std::numeric_limits<double>::max();
    if (!ordinary || !plainlyExponentForm(magnitude, d)) {
        if (chooseAndLayOut(value, w, d, e, out)) return;
    }
    const DecimalDigits significant = toDecimalDigits(value, DigitRequest::significant(d + 1));
    layOutExponentForm(out, w, d, e, significant);
}

// The state of one free-form statement, and its placing of numbers and texts.
class ListStatement {
  public:
    explicit ListStatement(RecordWriter& unit) : unit_(unit) {}

    Status place(const OutputItem& item) {
        switch (item.kind) {
            case OutputItem::Kind::text:
                return placeText(item.text);
            case OutputItem::Kind::single:
                return placeNumber(item.single, singleFieldShape);
            case OutputItem::Kind::double_:
                return placeNumber(item.double_, doubleFieldShape);
        }
        return Status::success();
    }

    // A statement with no items still writes a record: one blank.
    Status finish() {
        if (unit_.recordLength() == 0 && atRecordStart_) return unit_.append(" ", 1);
        return Status::success();
    }

  private:
    enum class ItemKind : unsigned char { none, text, number };

    Status startNewRecord() {
        if (const Status status = unit_.endRecord(); !status.ok()) return status;
        room_ = listLineLength;
        atRecordStart_ = true;
        lastItemKind_ = ItemKind::none;
        return Status::success();
    }

    Status appendCounted(const char* bytes, int length) {
        room_ = std::max(room_ - length, 0);
        return unit_.append(bytes, static_cast<std::size_t>(length));
    }

    // A number is never split: it goes whole onto this record or the next. Its field
    // begins with a blank, which is all that separates it from what precedes it.
    template <typename Float>
    Status placeNumber(Float value, GeneralFieldShape shape) {
        if (shape.width > room_) {
            if (const Status status = startNewRecord(); !status.ok()) return status;
        }
        char field[maxGeneralFieldWidth];
        formatGeneralField(value, shape.width, shape.digits, shape.exponentDigits, field);
        if (const Status status = appendCounted(field, shape.width); !status.ok()) return status;
        lastItemKind_ = ItemKind::number;
        atRecordStart_ = false;
        return Status::success();
    }

    // A text is split at the end of the line; every record holding part of it starts
    // with a blank. Two texts meet with nothing between them; a text after a number
    // gets one blank.
    Status placeText(std::string_view text) {
        const int length = static_cast<int>(std::min<std::size_t>(text.size(), 1u << 30));
        const int roomBefore = room_;
        if (atRecordStart_ && room_ >= length) {
            if (const Status status = appendCounted(" ", 1); !status.ok()) return status;
            atRecordStart_ = false;
        }
        if (lastItemKind_ == ItemKind::number && room_ > 0) {
            if (const Status status = appendCounted(" ", 1); !status.ok()) return status;
        }
        if (length > roomBefore && unit_.recordLength() > 0) {
            if (const Status status = startNewRecord(); !status.ok()) return status;
        }
        std::string_view rest = text;
        for (;;) {
            if (atRecordStart_) {
                if (const Status status = appendCounted(" ", 1); !status.ok()) return status;
                atRecordStart_ = false;
            }
            if (rest.size() <= static_cast<std::size_t>(room_)) {
                const Status status = appendCounted(rest.data(), static_cast<int>(rest.size()));
                if (!status.ok()) return status;
                break;
            }
            const int part = room_;
            if (const Status status = appendCounted(rest.data(), part); !status.ok()) return status;
            rest.remove_prefix(static_cast<std::size_t>(part));
            if (const Status status = startNewRecord(); !status.ok()) return status;
        }
        lastItemKind_ = ItemKind::text;
        atRecordStart_ = false;
        return Status::success();
    }

    RecordWriter& unit_;
    int room_ = listLineLength;  // characters still free on the current record, never < 0
    bool atRecordStart_ = true;  // no item placed on the current record yet
    ItemKind lastItemKind_ = ItemKind::none;
};

}  // namespace

void formatGeneralField(float value, int w, int d, int e, char* out) {
    formatGeneral(value, w, d, e, out);
}

void formatGeneralField(double value, int w, int d, int e, char* out) {
    formatGeneral(value, w, d, e, out);
}

Status writeListTo(RecordWriter& unit, OutputItems items) {
    if (const Status status = unit.beginStatement(); !status.ok()) return status;
    ListStatement statement(unit);
    for (const OutputItem& item : items) {
        if (const Status status = statement.place(item); !status.ok()) {
            unit.abandonStatement();
            return status;
        }
    }
    if (const Status status = statement.finish(); !status.ok()) {
        unit.abandonStatement();
        return status;
    }
    return unit.endStatement();
}

void writeList(OutputItems items) {
    RecordWriter& unit = consoleOutput();
    if (const Status status = writeListTo(unit, items); !status.ok()) {
        reportStatementFailure(status, unit);
    }
}

void writeList(std::initializer_list<OutputItem> items) {
    writeList(OutputItems(items.begin(), items.size()));
}

}  // namespace zolvex::report_output

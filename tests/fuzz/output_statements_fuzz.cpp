// Drives layout-driven and free-form list statements with arbitrary layouts and items
// into captured records and checks what must always hold:
//   - a statement succeeds or fails with 61 or 105, nothing else;
//   - item i meets data entry i mod D of the layout (D data entries, repeats expanded),
//     and the records hold exactly those fields in item order (a prefix on failure);
//   - every fixed field is exactly w characters: w asterisks, or its point w - d - 1
//     characters in;
//   - no free-form record exceeds 80 characters, and the records hold the items' fields
//     in order with nothing but blanks inserted.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "report_output/fixed_field.h"
#include "report_output/formatted_output.h"
#include "report_output/free_form_field.h"
#include "report_output/list_output.h"
#include "tests/support/captured_records.h"

namespace {

using namespace zolvex::report_output;
using zolvex::testing::anotherThreadBeginsAStatement;
using zolvex::testing::CapturedUnit;

// Hands out the fuzz bytes in order. Past the end every byte reads as 0, so input of any length
// yields a complete case.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    template <typename Bits>
    Bits bits() {
        Bits value = 0;
        for (std::size_t i = 0; i < sizeof(Bits); ++i) value = Bits(value << 8) | byte();
        return value;
    }
    // The length is cut to what remains, and the view points into the fuzz input.
    std::string_view bytes(std::size_t length) {
        length = std::min(length, size_ - at_);
        const std::string_view taken(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return taken;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Aborts with the broken property named, which the fuzzer records as a crash.
void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Builds 0 to 6 entries. The entry kind comes from shape % 3, and the repeat count 1 to 3 comes
// from bits 2 and up of shape.
std::vector<LayoutItem> readLayout(Input& input) {
    std::vector<LayoutItem> layout(input.byte() % 7);
    for (LayoutItem& entry : layout) {
        const std::uint8_t shape = input.byte();
        entry.kind = static_cast<LayoutItem::Kind>(shape % 3);
        entry.repeat = 1 + (shape >> 2) % 3;
        const std::uint8_t width = input.byte();
        // Mostly narrow fields; now and then one past the fixed work area.
        entry.width = width < 240 ? width % 40 : 40 + (width - 240) * 20;
        entry.fractionDigits = input.byte();
        // A d above 80 survives only when the top bit of shape is set. Otherwise it is reduced
        // modulo 20, so 95 becomes 15.
        if (entry.fractionDigits > 80 && (shape & 0x80) == 0) entry.fractionDigits %= 20;
    }
    return layout;
}

// Builds up to 9 items. Reserving count up front means later emplace_back calls never move the
// strings already stored.
std::vector<OutputItem> readItems(Input& input, std::vector<std::string>& texts) {
    const std::size_t count = input.byte() % 10;
    texts.reserve(count);
    std::vector<OutputItem> items;
    for (std::size_t i = 0; i < count; ++i) {
        switch (input.byte() % 3) {
            case 0:
                // A text takes 0 to 129 bytes, fewer if the input runs out.
                texts.emplace_back(input.bytes(input.byte() % 130));
                items.push_back(OutputItem::ofText(texts.back()));
                break;
            case 1:
                items.push_back(
                    OutputItem::ofSingle(std::bit_cast<float>(input.bits<std::uint32_t>())));
                break;
            default:
                items.push_back(
                    OutputItem::ofDouble(std::bit_cast<double>(input.bits<std::uint64_t>())));
                break;
        }
    }
    return items;
}

// Checks the formatted field before it becomes an expected field. It must be w characters, and
// unless it is all asterisks or NaN/Inf, it must have exactly one point at position w - d - 1.
template <typename Float>
std::string checkedFixedField(Float value, const LayoutItem& entry) {
    const FixedField field = formatFixed(value, entry.width, entry.fractionDigits);
    check(field.holdsCharacters(), "a work area could be had");
    const std::string_view text = field.text();
    check(text.size() == entry.width, "a fixed field is w characters");
    // find_first_not_of('*') finding something means the field is not an overflow fill of
    // asterisks.
    if (text.find_first_not_of('*') != std::string_view::npos &&
        text.find("NaN") == std::string_view::npos && text.find("Inf") == std::string_view::npos) {
        const std::size_t point = text.find('.');
        check(point != std::string_view::npos && text.rfind('.') == point, "one point");
        check(point + 1 + entry.fractionDigits == entry.width, "d digits after the point");
    }
    return std::string(text);
}

// The field item i gets from its data entry, or nothing for a text meeting F.
bool expectedField(const LayoutItem& entry, const OutputItem& item, std::string& field) {
    // An A entry accepts any item: a text as it is, a number as its storage bytes, lowest byte
    // first.
    if (entry.kind == LayoutItem::Kind::A) {
        if (item.kind == OutputItem::Kind::text) {
            field = item.text;
        } else if (item.kind == OutputItem::Kind::binary32) {
            const auto bits = std::bit_cast<std::uint32_t>(item.binary32);
            field.clear();
            for (int b = 0; b < 4; ++b) field.push_back(char(bits >> (8 * b)));
        } else {
            const auto bits = std::bit_cast<std::uint64_t>(item.binary64);
            field.clear();
            for (int b = 0; b < 8; ++b) field.push_back(char(bits >> (8 * b)));
        }
        return true;
    }
    // A text meeting F has no field, which the caller turns into 61.
    if (item.kind == OutputItem::Kind::text) return false;
    field = item.kind == OutputItem::Kind::binary32 ? checkedFixedField(item.binary32, entry)
                                                    : checkedFixedField(item.binary64, entry);
    return true;
}

// Expands repeats and skips slashes to get the D data entries, then joins the field that entry i
// mod D makes for item i. Records are joined without separators, so only content and order are
// compared, not where records break.
void fuzzFormatted(const std::vector<LayoutItem>& layout, const std::vector<OutputItem>& items) {
    std::vector<const LayoutItem*> dataEntries;
    for (const LayoutItem& entry : layout) {
        if (entry.kind == LayoutItem::Kind::slash) continue;
        for (unsigned r = 0; r < entry.repeat; ++r) dataEntries.push_back(&entry);
    }
    std::string expected;
    int expectedMessage = 0;
    // This is set before the loop, so with no data entries the i % 0 below is never reached.
    if (dataEntries.empty() && !items.empty()) expectedMessage = 105;
    // The loop stops after the first mismatch, whose item adds an empty field.
    for (std::size_t i = 0; i < items.size() && expectedMessage == 0; ++i) {
        std::string field;
        if (!expectedField(*dataEntries[i % dataEntries.size()], items[i], field)) {
            expectedMessage = 61;
        }
        expected += field;
    }

    CapturedUnit captured;
    const Status status = writeFormattedTo(captured.unit, layout, items);
    check(status.messageNumber == expectedMessage, "the statement's outcome");
    check(anotherThreadBeginsAStatement(captured.unit), "the unit is released");
    std::string written;
    for (const std::string& record : captured.device.records()) written += record;
    if (status.ok()) {
        check(written == expected, "the fields of the items, in order");
    } else {
        // On failure a record in progress may be lost, so the output only has to be a prefix of
        // the expected fields.
        check(expected.compare(0, written.size(), written) == 0, "a prefix of the fields");
    }
}

// Expects each text as it is and each number in its free-form field: 15 wide with 7 digits and 2
// exponent digits for a single, and 24, 15, 3 for a double.
void fuzzList(const std::vector<OutputItem>& items) {
    std::string expected;
    for (const OutputItem& item : items) {
        char field[maxFreeFormFieldWidth + 1];
        switch (item.kind) {
            case OutputItem::Kind::text:
                expected += item.text;
                continue;
            case OutputItem::Kind::binary32:
                // The '#' placed one past the w characters shows whether formatGeneralField wrote
                // beyond its field.
                field[15] = '#';
                formatGeneralField(item.binary32, 15, 7, 2, field);
                check(field[15] == '#', "a free-form field stays in its w characters");
                expected.append(field, 15);
                break;
            case OutputItem::Kind::binary64:
                field[24] = '#';
                formatGeneralField(item.binary64, 24, 15, 3, field);
                check(field[24] == '#', "a free-form field stays in its w characters");
                expected.append(field, 24);
                break;
        }
    }

    CapturedUnit captured;
    check(writeListTo(captured.unit, items).ok(), "a list statement on a working unit");
    check(anotherThreadBeginsAStatement(captured.unit), "the unit is released");
    std::string written;
    for (const std::string& record : captured.device.records()) {
        // Records are joined with no separator; only their length is checked here.
        check(record.size() <= std::size_t{listLineLength}, "a record of at most 80");
        written += record;
    }
    // The written characters are the expected ones with blanks inserted, nothing else.
    std::size_t e = 0;
    // Each written character is matched greedily against the next expected one, and anything
    // unmatched must be a blank: expected "ab" against written "a b" passes.
    for (const char c : written) {
        if (e < expected.size() && c == expected[e]) {
            ++e;
        } else {
            check(c == ' ', "only blanks are inserted");
        }
    }
    // Every expected character must have been matched, so nothing was dropped.
    check(e == expected.size(), "every character of every item is written");
}

}  // namespace

// The low bit of the first byte picks a list statement or a layout-driven one. texts lives here so
// its strings outlast the items built from them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const bool list = input.byte() & 1;
    std::vector<std::string> texts;
    if (list) {
        fuzzList(readItems(input, texts));
    } else {
        const std::vector<LayoutItem> layout = readLayout(input);
        fuzzFormatted(layout, readItems(input, texts));
    }
    return 0;
}

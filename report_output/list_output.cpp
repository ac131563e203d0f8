#include "report_output/list_output.h"

#include <algorithm>
#include <string_view>

#include "report_output/console_statement.h"
#include "report_output/free_form_field.h"

namespace zolvex::report_output {

namespace {

// The state of one free-form statement, and its placing of numbers and texts.
class ListStatement {
  public:
    explicit ListStatement(Statement& statement) : statement_(statement) {}

    Status place(const OutputItem& item) {
        switch (item.kind) {
            case OutputItem::Kind::text:
                return placeText(item.text);
            case OutputItem::Kind::binary32:
                return placeNumber(item.binary32, singleFieldShape);
            case OutputItem::Kind::binary64:
                return placeNumber(item.binary64, doubleFieldShape);
        }
        return Status::success();
    }

    // A statement with no items still writes a record: one blank.
    Status finish() {
        if (statement_.recordLength() == 0 && atRecordStart_) return statement_.append(" ", 1);
        return Status::success();
    }

  private:
    enum class ItemKind : unsigned char { none, text, number };

    Status startNewRecord() {
        if (const Status status = statement_.endRecord(); !status.ok()) return status;
        room_ = listLineLength;
        atRecordStart_ = true;
        lastItemKind_ = ItemKind::none;
        return Status::success();
    }

    Status appendCounted(const char* bytes, int length) {
        room_ = std::max(room_ - length, 0);
        return statement_.append(bytes, static_cast<std::size_t>(length));
    }

    // A number is never split: it goes whole onto this record or the next. Its field
    // begins with a blank, which is all that separates it from what precedes it.
    template <typename Float>
    Status placeNumber(Float value, FreeFormFieldShape shape) {
        if (shape.width > room_) {
            if (const Status status = startNewRecord(); !status.ok()) return status;
        }
        char field[maxFreeFormFieldWidth];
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
        if (length > roomBefore && statement_.recordLength() > 0) {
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

    Statement& statement_;
    int room_ = listLineLength;  // characters still free on the current record, never < 0
    bool atRecordStart_ = true;  // no item placed on the current record yet
    ItemKind lastItemKind_ = ItemKind::none;
};

}  // namespace

Status writeListTo(RecordWriter& unit, OutputItems items) {
    Statement statement(unit);
    if (!statement.begun().ok()) return statement.begun();
    ListStatement list(statement);
    for (const OutputItem& item : items) {
        if (const Status status = list.place(item); !status.ok()) return status;
    }
    if (const Status status = list.finish(); !status.ok()) return status;
    return statement.endStatement();
}

void writeList(OutputItems items) {
    runOnConsoleOutput([&](RecordWriter& unit) { return writeListTo(unit, items); });
}

void writeList(std::initializer_list<OutputItem> items) {
    writeList(OutputItems(items.begin(), items.size()));
}

}  // namespace zolvex::report_output

#include "report_output/formatted_output.h"

#include <bit>
#include <cstdint>

#include "report_output/console_statement.h"
#include "report_output/fixed_field.h"
#include "report_output/statement_messages.h"

namespace zolvex::report_output {

namespace {

// A with a number: its storage bytes, least significant first, whatever the host's order.
template <typename Bits>
Status appendStorageBytes(Statement& statement, Bits bits) {
    char bytes[sizeof(Bits)];
    for (std::size_t i = 0; i < sizeof(Bits); ++i) {
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bits >> (8 * i)));
    }
    return statement.append(bytes, sizeof bytes);
}

Status appendTextField(Statement& statement, const OutputItem& item) {
    switch (item.kind) {
        case OutputItem::Kind::text:
            return statement.append(item.text);
        case OutputItem::Kind::binary32:
            return appendStorageBytes(statement, std::bit_cast<std::uint32_t>(item.binary32));
        case OutputItem::Kind::binary64:
            return appendStorageBytes(statement, std::bit_cast<std::uint64_t>(item.binary64));
    }
    return Status::success();
}

Status appendFixedField(Statement& statement, const LayoutItem& entry, const OutputItem& item) {
    switch (item.kind) {
        case OutputItem::Kind::text:
            return Status::failure(message::formatMismatch);
        case OutputItem::Kind::binary32:
            return formatFixed(item.binary32, entry.width, entry.fractionDigits)
                .appendTo(statement);
        case OutputItem::Kind::binary64:
            return formatFixed(item.binary64, entry.width, entry.fractionDigits)
                .appendTo(statement);
    }
    return Status::success();
}

// The walk of one statement over its layout. The layout as a whole is one group: at its
// end with items left, the record ends and the walk starts again at the first entry.
class StatementWalk {
  public:
    StatementWalk(Statement& statement, Layout layout, OutputItems items)
        : statement_(statement), layout_(layout), items_(items) {}

    Status run() {
        for (;;) {
            if (remainingRepeats_ > 0) {
                --remainingRepeats_;
            } else if (next_ < layout_.size()) {
                current_ = next_++;
                // A repeat of 0 is read as 1: every entry acts at least once.
                remainingRepeats_ = layout_[current_].repeat > 0 ? layout_[current_].repeat - 1 : 0;
            } else {
                // End of the layout.
                if (nextItem_ == items_.size()) return Status::success();
                if (!sawDataEntry_) return Status::failure(message::noDataEntry);
                if (const Status status = statement_.endRecord(); !status.ok()) return status;
                next_ = 0;
                continue;
            }
            const LayoutItem& entry = layout_[current_];
            if (entry.kind == LayoutItem::Kind::slash) {
                if (const Status status = statement_.endRecord(); !status.ok()) return status;
                continue;
            }
            sawDataEntry_ = true;
            if (nextItem_ == items_.size()) return Status::success();
            const OutputItem& item = items_[nextItem_++];
            const Status status = entry.kind == LayoutItem::Kind::A
                                      ? appendTextField(statement_, item)
                                      : appendFixedField(statement_, entry, item);
            if (!status.ok()) return status;
        }
    }

  private:
    Statement& statement_;
    Layout layout_;
    OutputItems items_;
    std::size_t next_ = 0;     // the entry after the current one
    std::size_t current_ = 0;  // the entry being acted on
    unsigned remainingRepeats_ = 0;
    std::size_t nextItem_ = 0;
    bool sawDataEntry_ = false;  // the layout has an A or F entry that has been reached
};

}  // namespace

Status writeFormattedTo(RecordWriter& unit, Layout layout, OutputItems items) {
    Statement statement(unit);
    if (!statement.begun().ok()) return statement.begun();
    if (const Status status = StatementWalk(statement, layout, items).run(); !status.ok()) {
        return status;
    }
    return statement.endStatement();
}

void writeFormatted(Layout layout, OutputItems items) {
    runOnConsoleOutput([&](RecordWriter& unit) { return writeFormattedTo(unit, layout, items); });
}

void writeFormatted(Layout layout, std::initializer_list<OutputItem> items) {
    writeFormatted(layout, OutputItems(items.begin(), items.size()));
}

}  // namespace zolvex::report_output

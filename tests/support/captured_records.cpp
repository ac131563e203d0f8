#include "tests/support/captured_records.h"

#include <string_view>

namespace zolvex::testing {

Status CapturedRecords::connect() {
    ++connectCount_;
    return connectFailure_;
}

Status CapturedRecords::writeRecord(const char* bytes, std::size_t length) {
    const std::size_t index = writesSeen_++;
    if (failingWrite_ && index == failingIndex_) return writeFailure_;
    const std::string_view record(bytes, length);
    const bool endsWithCrLf = record.size() >= 2 && record.substr(record.size() - 2) == "\r\n";
    if (!endsWithCrLf || record.substr(0, record.size() - 2).find("\r\n") != record.npos) {
        wellTerminated_ = false;
    }
    bytes_.append(record);
    records_.emplace_back(record.substr(0, endsWithCrLf ? record.size() - 2 : record.size()));
    return Status::success();
}

void CapturedRecords::failWriteOf(std::size_t index, Status failure) {
    failingWrite_ = true;
    failingIndex_ = index;
    writeFailure_ = failure;
}

}  // namespace zolvex::testing

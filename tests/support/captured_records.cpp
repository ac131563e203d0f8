#include "tests/support/captured_records.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string_view>
#include <thread>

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

bool anotherThreadBeginsAStatement(RecordWriter& unit) {
    // Shared with the thread, which outlives this call when the unit stays held.
    const auto begun = std::make_shared<std::promise<void>>();
    std::future<void> hasBegun = begun->get_future();
    std::thread other([&unit, begun] {
        const report_output::Statement statement(unit);
        begun->set_value();
    });
    if (hasBegun.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // The thread waits for a unit that its owner is about to destroy: nothing can
        // safely run on, so the test program ends here, failed.
        std::fprintf(stderr, "a statement still holds the unit: no other one can begin\n");
        std::_Exit(1);
    }
    other.join();
    return true;
}

}  // namespace zolvex::testing

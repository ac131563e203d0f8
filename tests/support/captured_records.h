// A RecordDevice that keeps every record in memory, for tests of output statements.
// It can be told to fail its connection or the write of a given record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report_output/record_writer.h"
#include "report_output/status.h"

namespace zolvex::testing {

using report_output::RecordDevice;
using report_output::RecordWriter;
using report_output::Status;

class CapturedRecords final : public RecordDevice {
  public:
    Status connect() override;
    Status writeRecord(const char* bytes, std::size_t length) override;

    // The records delivered so far, without their CR LF, in order.
    const std::vector<std::string>& records() const { return records_; }
    // Every byte delivered, CR LF included, as a device would receive it.
    const std::string& bytes() const { return bytes_; }
    // True while every delivered record ended in CR LF and held no other CR LF.
    bool everyRecordEndedByCrLf() const { return wellTerminated_; }
    int connectCount() const { return connectCount_; }

    // The write of record number `index` (from 0, counting delivered and failed ones)
    // fails with `failure`; the record is not kept.
    void failWriteOf(std::size_t index, Status failure);
    void failConnect(Status failure) { connectFailure_ = failure; }

  private:
    std::vector<std::string> records_;
    std::string bytes_;
    bool wellTerminated_ = true;
    int connectCount_ = 0;
    std::size_t writesSeen_ = 0;
    bool failingWrite_ = false;
    std::size_t failingIndex_ = 0;
    Status writeFailure_;
    Status connectFailure_;
};

// A RecordWriter on a CapturedRecords, as a statement would see the console unit.
struct CapturedUnit {
    CapturedRecords device;
    RecordWriter unit{device, -1, "CONOUT$"};
};

// True once a statement of another thread has begun on the unit (and been left without
// its end, writing nothing). When none can begin within 10 s, as while a statement
// still holds the unit, the test program ends, failed: the waiting thread could not be
// left behind with a unit that goes away. A statement that has returned holds it no
// longer.
bool anotherThreadBeginsAStatement(RecordWriter& unit);

}  // namespace zolvex::testing

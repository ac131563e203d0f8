// Records on an output unit: a statement frames itself with beginStatement and
// endStatement, appends the characters of its fields, and every record break delivers
// the current record, followed by CR LF, to the unit's device in one write.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>

#include "report_output/status.h"

namespace zolvex::report_output {

// Where a RecordWriter delivers its records: the console output, or a capture in tests.
class RecordDevice {
  public:
    virtual ~RecordDevice() = default;
    // Called by the first statement of the run; nothing is written.
    virtual Status connect() = 0;
    // One finished record with its CR LF, in one write.
    virtual Status writeRecord(const char* bytes, std::size_t length) = 0;
};

class RecordWriter {
  public:
    RecordWriter(RecordDevice& device, int unitNumber, const char* unitName);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Takes the statement lock (waiting for it), connects the unit the first time and
    // starts an empty record. On failure the lock is not held.
    Status beginStatement();
    Status append(const char* bytes, std::size_t length);
    Status append(std::string_view text) { return append(text.data(), text.size()); }
    std::size_t recordLength() const;
    // Delivers the current record (even an empty one) and starts a new one.
    Status endRecord();
    // Delivers the last record, then releases the statement lock, on success or not.
    Status endStatement();
    // A failed statement's way out: the record being built is dropped, the lock released.
    void abandonStatement();

    // The close-down: true when the unit was closed, false when another thread holds
    // its statement lock (the unit is then skipped, never waited for).
    bool tryClose();

    int unitNumber() const { return unitNumber_; }
    const char* unitName() const { return unitName_; }

  private:
    bool growRecord(std::size_t capacity);

    // The record grows as needed; its storage is kept and reused for every record.
    RecordDevice& device_;
    int unitNumber_;
    const char* unitName_;
    std::mutex statementLock_;
    bool connected_ = false;
    std::unique_ptr<char[]> record_;  // length_ characters, then room for CR LF
    std::size_t length_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace zolvex::report_output

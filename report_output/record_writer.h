// Records on an output unit. A statement is a scope (Statement) that holds the unit from
// its beginning to its end, appends the characters of its fields, and delivers every
// record, followed by CR LF, to the unit's device in one write.
#pragma once

#include <cassert>
#include <cstddef>
#include <string_view>

#include "platform/heap_array.h"
#include "platform/lock.h"
#include "report_output/status.h"

namespace zolvex::report_output {

// Where a RecordWriter delivers its records: the console output, or a capture in tests.
class RecordDevice {
  public:
    // Called by the first statement of the run; nothing is written.
    virtual Status connect() = 0;
    // One finished record with its CR LF, in one write.
    virtual Status writeRecord(const char* bytes, std::size_t length) = 0;

  protected:
    // A unit only uses its device, which the unit's owner keeps: no one deletes a device
    // through this class.
    ~RecordDevice() = default;
};

// An output unit: its device, its number and name for the error report, and the record
// being built. Only a Statement writes to it.
class RecordWriter {
  public:
    // Nothing is done at run time: a unit defined at namespace scope is constinit.
    constexpr RecordWriter(RecordDevice& device, int unitNumber, const char* unitName)
        : device_(device), unitNumber_(unitNumber), unitName_(unitName) {}
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    int unitNumber() const { return unitNumber_; }
    const char* unitName() const { return unitName_; }

  private:
    friend class Statement;

    // Takes the statement lock (waiting for it), connects the unit the first time and
    // starts an empty record. On failure the lock is not held.
    Status beginStatement();
    Status append(const char* bytes, std::size_t length);
    std::size_t recordLength() const { return length_; }
    // Delivers the current record (even an empty one) and starts a new one.
    Status endRecord();
    // Delivers the last record, then releases the statement lock, on success or not.
    Status endStatement();
    // A failed statement's way out: the record being built is dropped, the lock released.
    void abandonStatement();

    bool growRecord(std::size_t capacity);

    // The record grows as needed; its storage is kept and reused for every record.
    RecordDevice& device_;
    int unitNumber_;
    const char* unitName_;
    platform::Lock statementLock_;
    bool connected_ = false;
    platform::HeapArray<char> record_;  // length_ characters, then two more for CR LF
    std::size_t length_ = 0;
    std::size_t capacity_ = 0;
};

// One output statement on a unit, as a scope: made, it begins the statement; it holds
// the unit's statement lock until endStatement, or until it goes out of scope on any
// other way out, which drops the record being built. No way out of a statement leaves
// the unit held.
//
//     Statement statement(unit);
//     if (!statement.begun().ok()) return statement.begun();
//     if (const Status status = statement.append("x1a:"); !status.ok()) return status;
//     return statement.endStatement();
class Statement {
  public:
    // Waits for the unit's statement lock, connects the unit the first time and starts
    // an empty record; begun() tells whether it could.
    explicit Statement(RecordWriter& unit)
        : unit_(unit), begun_(unit.beginStatement()), holdsUnit_(begun_.ok()) {}
    ~Statement() {
        if (holdsUnit_) unit_.abandonStatement();
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Success, or why the statement could not begin: it then holds nothing and takes no
    // further call.
    [[nodiscard]] const Status& begun() const { return begun_; }

    [[nodiscard]] Status append(const char* bytes, std::size_t length) {
        assert(holdsUnit_);
        return unit_.append(bytes, length);
    }
    [[nodiscard]] Status append(std::string_view text) { return append(text.data(), text.size()); }
    // The characters of the current record so far.
    std::size_t recordLength() const {
        assert(holdsUnit_);
        return unit_.recordLength();
    }
    // Delivers the current record (even an empty one) and starts a new one.
    [[nodiscard]] Status endRecord() {
        assert(holdsUnit_);
        return unit_.endRecord();
    }
    // Delivers the last record (even an empty one) and releases the unit, whether the
    // write succeeds or not. The statement takes no call after it.
    [[nodiscard]] Status endStatement() {
        assert(holdsUnit_);
        holdsUnit_ = false;
        return unit_.endStatement();
    }

    const RecordWriter& unit() const { return unit_; }

  private:
    RecordWriter& unit_;
    Status begun_;
    bool holdsUnit_;
};

}  // namespace zolvex::report_output

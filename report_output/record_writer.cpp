#include "report_output/record_writer.h"

#include <cstring>
#include <limits>
#include <utility>

#include "report_output/statement_messages.h"

namespace zolvex::report_output {

namespace {

// The records of the report fit this capacity without growing; a longer record grows it.
constexpr std::size_t initialRecordCapacity = 256;
constexpr std::string_view terminator = "\r\n";

}  // namespace

// Storage for `capacity` characters holding the record so far; false, with the old storage
// kept, when none can be had.
bool RecordWriter::growRecord(std::size_t capacity) {
    platform::HeapArray<char> larger = platform::allocateHeapArray<char>(capacity);
    if (larger == nullptr) return false;
    if (length_ > 0) std::memcpy(larger.get(), record_.get(), length_);
    record_ = std::move(larger);
    capacity_ = capacity;
    return true;
}

Status RecordWriter::beginStatement() {
    statementLock_.lock();
    if (!connected_) {
        const Status connected = device_.connect();
        if (!connected.ok()) {
            statementLock_.unlock();
            return connected;
        }
        // The record storage is had once, here, and reused for every record.
        if (!growRecord(initialRecordCapacity)) {
            statementLock_.unlock();
            return Status::failure(message::insufficientVirtualMemory);
        }
        connected_ = true;
    }
    length_ = 0;
    return Status::success();
}

Status RecordWriter::append(const char* bytes, std::size_t length) {
    // The storage always keeps two characters past the record's for the CR LF.
    const std::size_t limit = std::numeric_limits<std::size_t>::max() - terminator.size();
    if (length > limit - length_) return Status::failure(message::statementOverflowsRecord);
    const std::size_t needed = length_ + length + terminator.size();
    if (needed > capacity_) {
        std::size_t grown = capacity_ > limit / 2 ? needed : capacity_ * 2;
        if (grown < needed) grown = needed;
        if (!growRecord(grown)) return Status::failure(message::statementOverflowsRecord);
    }
    if (length > 0) std::memcpy(record_.get() + length_, bytes, length);
    length_ += length;
    return Status::success();
}

Status RecordWriter::endRecord() {
    std::memcpy(record_.get() + length_, terminator.data(), terminator.size());
    const std::size_t recordBytes = length_ + terminator.size();
    length_ = 0;  // the record is gone, written or not
    return device_.writeRecord(record_.get(), recordBytes);
}

Status RecordWriter::endStatement() {
    const Status written = endRecord();
    statementLock_.unlock();
    return written;
}

void RecordWriter::abandonStatement() {
    length_ = 0;
    statementLock_.unlock();
}

}  // namespace zolvex::report_output

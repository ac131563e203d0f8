#include "report_output/record_writer.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "report_output/message_numbers.h"

namespace zolvex::report_output {

namespace {

// Room for the records of the report without growing; a longer record grows it.
constexpr std::size_t initialRecordCapacity = 256;
constexpr std::size_t terminatorLength = 2;  // CR LF

}  // namespace

RecordWriter::RecordWriter(RecordDevice& device, int unitNumber, const char* unitName)
    : device_(device), unitNumber_(unitNumber), unitName_(unitName) {}

RecordWriter::~RecordWriter() {
    std::free(record_);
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
        record_ = static_cast<char*>(std::malloc(initialRecordCapacity));
        if (record_ == nullptr) {
            statementLock_.unlock();
            return Status::failure(message::insufficientVirtualMemory);
        }
        capacity_ = initialRecordCapacity;
        connected_ = true;
    }
    length_ = 0;
    return Status::success();
}

Status RecordWriter::append(const char* bytes, std::size_t length) {
    // The storage always keeps room for the CR LF after the characters.
    const std::size_t limit = std::numeric_limits<std::size_t>::max() - terminatorLength;
    if (length > limit - length_) return Status::failure(message::statementOverflowsRecord);
    const std::size_t needed = length_ + length + terminatorLength;
    if (needed > capacity_) {
        std::size_t grown = capacity_ > limit / 2 ? needed : capacity_ * 2;
        if (grown < needed) grown = needed;
        char* larger = static_cast<char*>(std::realloc(record_, grown));
        if (larger == nullptr) return Status::failure(message::statementOverflowsRecord);
        record_ = larger;
        capacity_ = grown;
    }
    if (length > 0) std::memcpy(record_ + length_, bytes, length);
    length_ += length;
    return Status::success();
}

std::size_t RecordWriter::recordLength() const {
    return length_;
}

Status RecordWriter::endRecord() {
    record_[length_] = '\r';
    record_[length_ + 1] = '\n';
    const std::size_t recordBytes = length_ + terminatorLength;
    length_ = 0;  // the record is gone, written or not
    return device_.writeRecord(record_, recordBytes);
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

bool RecordWriter::tryClose() {
    if (!statementLock_.try_lock()) return false;
    // Closing writes nothing: every record went out when it ended, and the device's
    // handle belongs to the process, not to the unit.
    statementLock_.unlock();
    return true;
}

}  // namespace zolvex::report_output

#include "report_output/console_output.h"

#include "report_output/statement_messages.h"

namespace zolvex::report_output {

Status ConsoleOutputDevice::connect() {
    const platform::StandardOutput output = platform::connectStandardOutput();
    if (output.openError != 0) return Status::failure(message::openFailure, output.openError);
    handle_ = output.handle;
    present_ = output.present;
    endOfFilePending_ = output.endOfFilePending;
    return Status::success();
}

Status ConsoleOutputDevice::writeRecord(const char* bytes, std::size_t length) {
    // No usable standard output at all: the record counts as written.
    if (!present_) return Status::success();
    // The cut comes before the first record, not after it: whatever ends the process in
    // between, the file never holds that record followed by older data. A cut that fails
    // writes nothing; where no write can land, the file is not cut.
    if (endOfFilePending_) {
        endOfFilePending_ = false;  // cleared whether the cut succeeds or not
        if (const int error = platform::setEndOfFile(handle_)) {
            return Status::failure(message::errorDuringWrite, error);
        }
    }
    if (const int error = platform::writeAll(handle_, bytes, length)) {
        if (platform::isInvalidHandleError(error)) return Status::success();
        return Status::failure(message::errorDuringWrite, error);
    }
    return Status::success();
}

namespace {

// Ready before any code runs, so that no first call has to make them.
constinit ConsoleOutputDevice device;
constinit RecordWriter unit(device, consoleOutputUnitNumber, consoleOutputUnitName);

}  // namespace

RecordWriter& consoleOutput() {
    return unit;
}

}  // namespace zolvex::report_output

#include "report_output/console_output.h"

#include "platform/standard_error.h"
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
    // between, the file never holds that record followed by older data. Where no write
    // can land, the file is not cut.
    int cutError = 0;
    if (endOfFilePending_) {
        endOfFilePending_ = false;  // cleared whether the cut succeeds or not
        cutError = platform::setEndOfFile(handle_);
    }
    if (const int error = platform::writeAll(handle_, bytes, length)) {
        if (platform::isInvalidHandleError(error)) return Status::success();
        return Status::failure(message::errorDuringWrite, error);
    }
    if (cutError != 0) tellOfAFailedCut(cutError);
    return Status::success();
}

// A cut that fails costs the report nothing: the records go out all the same (under
// wine, a handle made from a Linux shell's descriptor takes writes but no cut). Where the
// file ends with the record, the cut had nothing to take away; where older data follows
// it, the report may end up followed by it, and the user is told so once.
void ConsoleOutputDevice::tellOfAFailedCut(int cutError) const {
    if (!platform::holdsDataPastPosition(handle_)) return;
    platform::warnOnStandardError(
        "the file of standard output cannot be cut, older data may follow the report", cutError);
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

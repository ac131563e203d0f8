#include "report_output/console_output.h"

#include "report_output/message_numbers.h"

namespace zolvex::report_output {

Status ConsoleOutputDevice::connect() {
    const platform::StandardOutput output = platform::connectStandardOutput();
    if (output.openError != 0) return Status::failure(message::openFailure, output.openError);
    handle_ = output.handle;
    endOfFilePending_ = output.isDiskFile;
    return Status::success();
}

Status ConsoleOutputDevice::writeRecord(const char* bytes, std::size_t length) {
    if (const int error = platform::writeAll(handle_, bytes, length)) {
        // No usable standard output at all: the record counts as written. Nothing went
        // to the file either, so there is nothing to cut after.
        if (platform::isInvalidHandleError(error)) return Status::success();
        return Status::failure(message::errorDuringWrite, error);
    }
    if (endOfFilePending_) {
        endOfFilePending_ = false;  // cleared whether the cut succeeds or not
        if (const int error = platform::setEndOfFile(handle_)) {
            return Status::failure(message::errorDuringWrite, error);
        }
    }
    return Status::success();
}

RecordWriter& consoleOutput() {
    static ConsoleOutputDevice device;
    static RecordWriter unit(device, consoleOutputUnitNumber, consoleOutputUnitName);
    return unit;
}

}  // namespace zolvex::report_output

// Standard error and the descriptions of error codes on POSIX.
#include <string.h>

#include <algorithm>

#include "platform/posix/beyond_posix.h"
#include "platform/standard_error.h"
#include "platform/standard_output.h"

namespace zolvex::platform {

void writeStandardError(const char* bytes, std::size_t length) {
    constexpr Handle standardErrorDescriptor = 2;
    (void)writeAll(standardErrorDescriptor, bytes, length);  // nowhere left to report
}

// Reads the system's table only, so a report from a fault handler can use it.
std::size_t describeError(int errorCode, char* buffer, std::size_t size) {
    const char* description = posix::systemErrorDescription(errorCode);
    if (description == nullptr || size == 0) return 0;
    const std::size_t length = std::min(strlen(description), size - 1);
    std::copy_n(description, length, buffer);
    buffer[length] = '\0';
    return length;
}

}  // namespace zolvex::platform

// Standard error and the descriptions of error codes on POSIX.
#include <string.h>

#include <algorithm>

#include "platform/standard_error.h"

#include "platform/standard_output.h"

namespace zolvex::platform {

void writeStandardError(const char* bytes, std::size_t length) {
    constexpr Handle standardErrorDescriptor = 2;
    (void)writeAll(standardErrorDescriptor, bytes, length);  // nowhere left to report
}

namespace {

// The system's table entry for a code, or nullptr when it has none. Reads a static
// table only, so a report from a fault handler can use it.
const char* systemDescription(int errorCode) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    return strerrordesc_np(errorCode);
#else
    static thread_local char room[256];
    if (strerror_r(errorCode, room, sizeof room) != 0) return nullptr;
    return room;
#endif
}

}  // namespace

std::size_t describeError(int errorCode, char* buffer, std::size_t size) {
    const char* description = systemDescription(errorCode);
    if (description == nullptr || size == 0) return 0;
    const std::size_t length = std::min(strlen(description), size - 1);
    std::copy_n(description, length, buffer);
    buffer[length] = '\0';
    return length;
}

}  // namespace zolvex::platform

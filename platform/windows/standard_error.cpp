// Standard error and the system's descriptions of its error codes.
#include <windows.h>

#include "platform/standard_error.h"

namespace zolvex::platform {

void writeStandardError(const char* bytes, std::size_t length) {
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
    while (length > 0) {
        DWORD chunk = length > MAXDWORD ? MAXDWORD : static_cast<DWORD>(length);
        DWORD written = 0;
        // Nothing further can be reported when standard error itself fails.
        if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) return;
        bytes += written;
        length -= written;
    }
}

std::size_t describeError(int errorCode, char* buffer, std::size_t size) {
    if (size == 0) return 0;
    DWORD capacity = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    // Language 0: the system's default search order (thread, user, system language).
    DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(errorCode), 0, buffer, capacity, nullptr);
    // "Access is denied.\r\n" -> "Access is denied."
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' ||
                          buffer[length - 1] == ' ')) {
        --length;
    }
    return length;
}

}  // namespace zolvex::platform

// The console output unit's device on Windows: the process's standard output handle,
// or the console output device opened by name when the process has none.
#include <windows.h>
#include <winternl.h>

#include "platform/standard_output.h"

namespace zolvex::platform {

namespace {

HANDLE toWindowsHandle(Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The rights the handle was opened with, as the file's own rights (GENERIC_WRITE shows
// as FILE_WRITE_DATA, FILE_APPEND_DATA, ...); none when they cannot be learned.
ACCESS_MASK grantedAccess(HANDLE handle) {
    PUBLIC_OBJECT_BASIC_INFORMATION basic{};
    const NTSTATUS status =
        NtQueryObject(handle, ObjectBasicInformation, &basic, sizeof basic, nullptr);
    return status >= 0 ? basic.GrantedAccess : 0;
}

}  // namespace

StandardOutput connectStandardOutput() {
    StandardOutput output;
    HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    // A null handle (a process started without one) is used as it is: its writes fail
    // with ERROR_INVALID_HANDLE, which the records treat as no usable output.
    if (handle == INVALID_HANDLE_VALUE) {
        handle = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            output.openError = static_cast<int>(GetLastError());
            return output;
        }
    }
    output.handle = reinterpret_cast<Handle>(handle);
    // Records written at the position leave older data behind them unless the file is
    // cut there. Without FILE_WRITE_DATA a handle writes only at the end, after what the
    // file held (FILE_APPEND_DATA alone), or not at all, and is never cut; nor is one
    // whose rights cannot be learned.
    output.endOfFilePending =
        GetFileType(handle) == FILE_TYPE_DISK && (grantedAccess(handle) & FILE_WRITE_DATA) != 0;
    return output;
}

int writeAll(Handle handle, const char* bytes, std::size_t length) {
    while (length > 0) {
        DWORD chunk = length > MAXDWORD ? MAXDWORD : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(toWindowsHandle(handle), bytes, chunk, &written, nullptr)) {
            return static_cast<int>(GetLastError());
        }
        // A pipe in non-blocking mode takes nothing while it is full.
        if (written == 0) Sleep(1);
        bytes += written;
        length -= written;
    }
    return 0;
}

bool isInvalidHandleError(int errorCode) {
    return errorCode == ERROR_INVALID_HANDLE;
}

int setEndOfFile(Handle handle) {
    return SetEndOfFile(toWindowsHandle(handle)) ? 0 : static_cast<int>(GetLastError());
}

bool holdsDataPastPosition(Handle handle) {
    LARGE_INTEGER size{}, position{}, nowhere{};
    return GetFileSizeEx(toWindowsHandle(handle), &size) &&
           SetFilePointerEx(toWindowsHandle(handle), nowhere, &position, FILE_CURRENT) &&
           size.QuadPart > position.QuadPart;
}

}  // namespace zolvex::platform

// The process's standard output, where the console output unit delivers its records.
//
// Error codes are the platform's own (errno values on POSIX, GetLastError values on
// Windows); 0 always means success.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolvex::platform {

using Handle = std::intptr_t;

struct StandardOutput {
    Handle handle = 0;
    // False: the process has no standard output at all (on POSIX, descriptor 1 is not
    // open); every record then counts as written and nothing is ever written.
    bool present = true;
    // The first record sets the end of the file: a disk file written at its position.
    // Not one opened for appending (records land at its end, after what it held), nor
    // one that cannot be written to (it is never cut).
    bool endOfFilePending = false;
    int openError = 0;  // nonzero: the console device could not be opened by name
};

// Takes the standard output (opening the console output device by name where the
// platform has no standard output handle) and says what kind of object it is.
StandardOutput connectStandardOutput();

// Writes every byte, continuing after short writes and interruptions, waiting while a
// non-blocking descriptor is full. Returns 0 or the platform's error code.
int writeAll(Handle handle, const char* bytes, std::size_t length);

// True when a write error says the handle is no usable output at all
// (ERROR_INVALID_HANDLE on Windows): the record then counts as written. Never on POSIX,
// where a descriptor 1 that is not open is known when the output is connected, and EBADF
// from one that is open, but not for writing, is a write failure like any other.
bool isInvalidHandleError(int errorCode);

// Sets the end of the file at its current position, unless no write can land there.
// Returns 0 or the error code.
int setEndOfFile(Handle handle);

// Whether the file holds bytes past its current position, which a cut there would have
// taken away; false when that cannot be learned.
bool holdsDataPastPosition(Handle handle);

}  // namespace zolvex::platform

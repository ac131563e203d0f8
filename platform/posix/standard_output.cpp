// The console output on POSIX: descriptor 1, whatever it refers to.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/standard_output.h"

namespace zolvex::platform {

namespace {

constexpr int standardOutputDescriptor = 1;

// Blocks until a full non-blocking descriptor can take more bytes.
int waitUntilWritable(int descriptor) {
    pollfd watch{descriptor, POLLOUT, 0};
    while (poll(&watch, 1, -1) < 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// A write at or past the file-size limit lands nowhere (EFBIG), whatever the file holds.
bool beyondFileSizeLimit(off_t position) {
    rlimit sizeLimit{};
    return getrlimit(RLIMIT_FSIZE, &sizeLimit) == 0 && sizeLimit.rlim_cur != RLIM_INFINITY &&
           static_cast<rlim_t>(position) >= sizeLimit.rlim_cur;
}

}  // namespace

StandardOutput connectStandardOutput() {
    // Only a descriptor 1 that is not open at all is "no usable standard output"; POSIX
    // has no console device to open by name in its place. One that is open but cannot
    // be written (open for reading only, a directory) fails its writes with EBADF, which
    // is reported like any other write failure.
    StandardOutput output;
    output.handle = standardOutputDescriptor;
    const int flags = fcntl(standardOutputDescriptor, F_GETFL);
    if (flags < 0) {
        output.present = false;
        return output;
    }
    // Records written at the position leave older data behind them unless the file is
    // cut there; an appending descriptor writes at the end, after what the file held.
    const bool writable = (flags & O_ACCMODE) != O_RDONLY;
    struct stat status {};
    output.endOfFilePending = writable && (flags & O_APPEND) == 0 &&
                              fstat(standardOutputDescriptor, &status) == 0 &&
                              S_ISREG(status.st_mode);
    return output;
}

int writeAll(Handle handle, const char* bytes, std::size_t length) {
    const int descriptor = static_cast<int>(handle);
    while (length > 0) {
        const ssize_t written = write(descriptor, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
            continue;
        }
        if (written == 0) return EIO;  // the device takes nothing and says nothing
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (const int error = waitUntilWritable(descriptor)) return error;
            continue;
        }
        return errno;
    }
    return 0;
}

bool isInvalidHandleError(int) {
    return false;  // known when the output is connected: StandardOutput::present
}

int setEndOfFile(Handle handle) {
    const int descriptor = static_cast<int>(handle);
    const off_t position = lseek(descriptor, 0, SEEK_CUR);
    if (position < 0) return errno;
    if (beyondFileSizeLimit(position)) return 0;  // the write reports EFBIG; nothing is cut
    while (ftruncate(descriptor, position) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

bool holdsDataPastPosition(Handle handle) {
    const int descriptor = static_cast<int>(handle);
    struct stat status {};
    const off_t position = lseek(descriptor, 0, SEEK_CUR);
    return position >= 0 && fstat(descriptor, &status) == 0 && status.st_size > position;
}

}  // namespace zolvex::platform

// The console output on POSIX: descriptor 1, whatever it refers to.
#include <errno.h>
#include <poll.h>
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

}  // namespace

StandardOutput connectStandardOutput() {
    // Descriptor 1 always exists as a number; a closed one shows as EBADF on the first
    // write, which is the "no usable standard output" case. POSIX has no console
    // device to open by name in its place.
    StandardOutput output;
    output.handle = standardOutputDescriptor;
    struct stat status {};
    output.isDiskFile = fstat(standardOutputDescriptor, &status) == 0 && S_ISREG(status.st_mode);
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

bool isInvalidHandleError(int errorCode) {
    return errorCode == EBADF;
}

int setEndOfFile(Handle handle) {
    const int descriptor = static_cast<int>(handle);
    const off_t position = lseek(descriptor, 0, SEEK_CUR);
    if (position < 0) return errno;
    while (ftruncate(descriptor, position) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

}  // namespace zolvex::platform

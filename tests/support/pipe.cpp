/*
 * Gives tests reads from descriptors that stop at a deadline, and a pipe whose ends each close
 * once. readUntil polls with what is left of one deadline, so the bound covers the whole read and
 * not each wait. readAll is readUntil with an empty text.
 */
#include "tests/support/pipe.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace zolvex::testing {

int remainingMilliseconds(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

std::string readUntil(int descriptor, std::string_view text, std::chrono::milliseconds bound) {
    std::string data;
    auto deadline = Clock::now() + bound;
    // An empty text never counts as found, so only end of file, a read error or the deadline ends
    // the loop.
    while (text.empty() || data.find(text) == std::string::npos) {
        pollfd entry{descriptor, POLLIN, 0};
        int ready = poll(&entry, 1, remainingMilliseconds(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[4096];
        ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    return data;
}

Pipe::Pipe() {
    int ends[2];
    // If pipe2 fails, both ends stay -1, which closeRead and closeWrite then skip.
    if (pipe2(ends, O_CLOEXEC) == 0) readEnd = ends[0], writeEnd = ends[1];
}

Pipe::~Pipe() {
    closeRead();
    closeWrite();
}

void Pipe::closeRead() {
    // Setting -1 after closing makes a second call, such as the destructor's, do nothing.
    if (readEnd >= 0) close(readEnd);
    readEnd = -1;
}

void Pipe::closeWrite() {
    if (writeEnd >= 0) close(writeEnd);
    writeEnd = -1;
}

std::string readAll(int descriptor, std::chrono::milliseconds bound) {
    return readUntil(descriptor, {}, bound);
}

}  // namespace zolvex::testing

/*
 * Runs a function in a forked child whose standard output and error are captured, closed or
 * redirected, then collects both streams and how the child ended. The constructor makes the pipes
 * before fork, so both processes share them; the child wires descriptors 1 and 2 and leaves
 * through _exit, and the parent keeps only the read ends. finish() drains both pipes to their end
 * before it reaps the child.
 */
#include "tests/support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace zolvex::testing {

namespace {

void closeIfOpen(int& descriptor) {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
}

// A pipe for a captured stream; returns its read end, or -1 for any other stream.
int prepareStream(int request, int (&pipeEnds)[2]) {
    pipeEnds[0] = pipeEnds[1] = -1;
    // Only a captured stream gets a pipe; for the others both ends stay -1, which the later loops
    // skip.
    if (request == ChildStreams::captured && pipe(pipeEnds) != 0) return -1;
    return pipeEnds[0];
}

// Makes `target` (1 or 2) what the test asked for.
void placeStream(int request, int target, const int (&pipeEnds)[2]) {
    if (request == ChildStreams::closed) {
        close(target);
    } else if (request == ChildStreams::captured) {
        dup2(pipeEnds[1], target);
    } else {
        dup2(request, target);
    }
}

// Appends what is readable now; false at end of stream.
bool drainOnce(int descriptor, std::string& into) {
    char chunk[4096];
    const ssize_t got = read(descriptor, chunk, sizeof chunk);
    if (got > 0) into.append(chunk, static_cast<std::size_t>(got));
    // Zero bytes means end of stream; an interrupted read does not, so the next poll tries again.
    return got > 0 || (got < 0 && errno == EINTR);
}

}  // namespace

ChildProcess::ChildProcess(const std::function<void()>& body, ChildStreams streams,
                           unsigned timeoutSeconds) {
    int outputEnds[2], errorEnds[2];
    outputPipe_ = prepareStream(streams.standardOutput, outputEnds);
    errorPipe_ = prepareStream(streams.standardError, errorEnds);
    pid_ = fork();
    if (pid_ == 0) {
        alarm(timeoutSeconds);
        placeStream(streams.standardOutput, 1, outputEnds);
        placeStream(streams.standardError, 2, errorEnds);
        // Ends at 2 or below are kept, since such an end is a descriptor just placed.
        for (int end : {outputEnds[0], outputEnds[1], errorEnds[0], errorEnds[1]}) {
            if (end > 2) close(end);
        }
        body();
        _exit(0);
    }
    // The parent drops its write ends, or read would never see end of stream.
    closeIfOpen(outputEnds[1]);
    closeIfOpen(errorEnds[1]);
    if (pid_ < 0) {
        closeIfOpen(outputPipe_);
        closeIfOpen(errorPipe_);
    }
}

ChildProcess::~ChildProcess() {
    closeIfOpen(outputPipe_);
    closeIfOpen(errorPipe_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

ChildOutcome ChildProcess::finish() {
    ChildOutcome outcome;
    if (pid_ <= 0) return outcome;
    // Both pipes at once, so a child that fills one while the test reads the other
    // never blocks.
    while (outputPipe_ >= 0 || errorPipe_ >= 0) {
        // A pipe already closed is -1 here, and poll ignores a negative descriptor.
        pollfd watch[2] = {{outputPipe_, POLLIN, 0}, {errorPipe_, POLLIN, 0}};
        if (poll(watch, 2, -1) < 0 && errno != EINTR) break;
        if (watch[0].revents != 0 && !drainOnce(outputPipe_, outcome.standardOutput)) {
            closeIfOpen(outputPipe_);
        }
        if (watch[1].revents != 0 && !drainOnce(errorPipe_, outcome.standardError)) {
            closeIfOpen(errorPipe_);
        }
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Already reaped, so the destructor must not kill or wait on this pid.
    pid_ = -1;
    static_cast<ExitStatus&>(outcome) = ExitStatus::fromWaitStatus(status);
    return outcome;
}

}  // namespace zolvex::testing

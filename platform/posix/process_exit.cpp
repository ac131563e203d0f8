// Ending the process on POSIX.
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/posix/terminal_mode.h"
#include "platform/process.h"

namespace zolvex::platform {

[[noreturn]] void awaitProcessEnd() {
    for (;;) pause();
}

void pauseOneMillisecond() {
    const timespec oneMillisecond{0, 1000 * 1000};
    nanosleep(&oneMillisecond, nullptr);  // cut short by a signal: the waiter looks again
}

// clock_gettime and pthread_self are both on POSIX's list of calls safe in a handler.
std::uint64_t monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
           static_cast<std::uint64_t>(now.tv_nsec) / (1000 * 1000);
}

// A pthread_t is an integer or a pointer, whichever the system chose; either fits, and
// no running thread's is 0.
ThreadIdentity currentThread() {
    static_assert(sizeof(pthread_t) <= sizeof(ThreadIdentity));
    const pthread_t self = pthread_self();
    ThreadIdentity identity = 0;
    std::memcpy(&identity, &self, sizeof self);
    return identity;
}

[[noreturn]] void exitProcess(int status) {
    posix::restoreTerminalMode();
    // _exit, not exit: static destructors must not run while another thread (the
    // console-event thread, or the main thread mid-statement) may still be using the
    // objects they destroy. Nothing is buffered in user space, so nothing is lost.
    _exit(status);
}

}  // namespace zolvex::platform

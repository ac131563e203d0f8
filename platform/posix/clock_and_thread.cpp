// The clock and the thread's identity on POSIX: clock_gettime, poll and pthread_self are
// all on POSIX's list of calls safe in a signal handler (nanosleep is not).
#include <poll.h>
#include <pthread.h>
#include <time.h>

#include <cstring>

#include "platform/clock_and_thread.h"

namespace zolvex::platform {

std::uint64_t monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
           static_cast<std::uint64_t>(now.tv_nsec) / (1000 * 1000);
}

void pauseOneMillisecond() {
    poll(nullptr, 0, 1);  // cut short by a signal: the waiter looks again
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

}  // namespace zolvex::platform

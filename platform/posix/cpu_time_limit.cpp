#include "platform/posix/cpu_time_limit.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>

#include "platform/posix/beyond_posix.h"
#include "platform/posix/fatal_signals.h"
#include "platform/posix/terminal_mode.h"

namespace zolvex::platform::posix {
namespace {

constexpr long long microsecondsPerSecond = 1000 * 1000;

// The kernel checks the limit and the timer at the same scheduler ticks, from the same
// count of the process's user and system time; a tenth of a second of it leaves the
// handler ample time.
constexpr long long marginMicroseconds = microsecondsPerSecond / 10;

// A hard limit beyond this many seconds (decades of CPU time) is never reached.
constexpr rlim_t farthestLimitSeconds = 1000LL * 1000 * 1000;

bool cpuLimitSignalIgnoredAtStart = false;
bool profilingSignalIgnoredAtStart = false;

long long microseconds(const timeval& time) {
    return static_cast<long long>(time.tv_sec) * microsecondsPerSecond + time.tv_usec;
}

void onProfilingSignal(int, siginfo_t* info, void*) {
    // The profiling timer's SIGPROF: the hard limit is near.
    if (fromTheProfilingTimer(*info)) {
        if (!cpuLimitSignalIgnoredAtStart) endBySignal(SIGXCPU);
        restoreTerminalMode();
        return;
    }
    if (!profilingSignalIgnoredAtStart) endBySignal(SIGPROF);
}

// The profiling timer rings after the process has used `at` microseconds of user and
// system time, counted from now.
void ringAt(long long at) {
    rusage used{};
    if (getrusage(RUSAGE_SELF, &used) != 0) return;
    long long left = at - microseconds(used.ru_utime) - microseconds(used.ru_stime);
    if (left < 1) left = 1;
    itimerval ring{};
    ring.it_value.tv_sec = static_cast<time_t>(left / microsecondsPerSecond);
    ring.it_value.tv_usec = static_cast<suseconds_t>(left % microsecondsPerSecond);
    // Should the timer not be set, the soft limit's SIGXCPU still ends a run whose soft
    // limit lies below its hard one.
    (void)setitimer(ITIMER_PROF, &ring, nullptr);
}

}  // namespace

void endBeforeTheHardCpuLimit() {
    cpuLimitSignalIgnoredAtStart = isIgnored(SIGXCPU);
    profilingSignalIgnoredAtStart = isIgnored(SIGPROF);
    rlimit limit{};
    const bool hardLimit = getrlimit(RLIMIT_CPU, &limit) == 0 && limit.rlim_max != RLIM_INFINITY &&
                           limit.rlim_max < farthestLimitSeconds;
    if (profilingSignalIgnoredAtStart && !hardLimit) return;  // it stays ignored, untouched
    struct sigaction action {};
    action.sa_sigaction = onProfilingSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGPROF, &action, nullptr) != 0) return;
    if (hardLimit) {
        ringAt(static_cast<long long>(limit.rlim_max) * microsecondsPerSecond - marginMicroseconds);
    }
}

}  // namespace zolvex::platform::posix

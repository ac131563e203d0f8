#include "platform/posix/cpu_time_limit.h"

#include <signal.h>
#include <sys/resource.h>
#include <time.h>

#include "platform/posix/fatal_signals.h"
#include "platform/posix/terminal_mode.h"

namespace zolvex::platform::posix {
namespace {

constexpr long long nanosecondsPerSecond = 1000 * 1000 * 1000;

// The kernel checks the limit and the timer at the same scheduler ticks, at most a few
// milliseconds apart; a tenth of a second of CPU time leaves the handler ample room.
constexpr long long marginNanoseconds = nanosecondsPerSecond / 10;

// A hard limit beyond this many seconds (decades of CPU time) is never reached.
constexpr rlim_t farthestLimitSeconds = 1000LL * 1000 * 1000;

bool ignoredAtStart = false;

// Its address marks the timer's SIGXCPU.
char timerMark;

bool fromTheTimer(const siginfo_t* info) {
    return info->si_code == SI_TIMER && info->si_value.sival_ptr == &timerMark;
}

void onCpuTimeLimit(int, siginfo_t* info, void*) {
    if (!ignoredAtStart) endBySignal(SIGXCPU);
    if (fromTheTimer(info)) restoreTerminalMode();
}

void raiseBefore(rlim_t hardLimitSeconds) {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGXCPU;
    event.sigev_value.sival_ptr = &timerMark;
    timer_t timer;
    if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0) return;
    long long at =
        static_cast<long long>(hardLimitSeconds) * nanosecondsPerSecond - marginNanoseconds;
    if (at < 1) at = 1;
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(at / nanosecondsPerSecond);
    expiry.it_value.tv_nsec = static_cast<long>(at % nanosecondsPerSecond);
    // Should the timer not be set, the soft limit's SIGXCPU still ends a run whose soft
    // limit lies below its hard one.
    (void)timer_settime(timer, TIMER_ABSTIME, &expiry, nullptr);
}

}  // namespace

void endBeforeTheHardCpuLimit() {
    ignoredAtStart = isIgnored(SIGXCPU);
    rlimit limit{};
    const bool hardLimit = getrlimit(RLIMIT_CPU, &limit) == 0 && limit.rlim_max != RLIM_INFINITY &&
                           limit.rlim_max < farthestLimitSeconds;
    if (ignoredAtStart && !hardLimit) return;  // it stays ignored, untouched
    struct sigaction action {};
    action.sa_sigaction = onCpuTimeLimit;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGXCPU, &action, nullptr) != 0) return;
    if (hardLimit) raiseBefore(limit.rlim_max);
}

}  // namespace zolvex::platform::posix

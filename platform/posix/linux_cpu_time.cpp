// Linux's CPU time as the CPU-time limit sees it: RLIMIT_CPU and the profiling timer count
// the same user and system time, sampled at the scheduler's ticks, and the timer's SIGPROF
// is the kernel's own.
#include "platform/posix/beyond_posix.h"

namespace zolvex::platform::posix {

bool fromTheProfilingTimer(const siginfo_t& info) {
    return info.si_code == SI_KERNEL;
}

}  // namespace zolvex::platform::posix

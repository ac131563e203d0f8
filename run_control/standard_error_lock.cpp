#include "run_control/standard_error_lock.h"

#include <atomic>
#include <cstdint>

#include "platform/clock_and_thread.h"

namespace zolvex::run_control {

namespace {

// How long a fault report waits for another thread's report to end.
constexpr std::uint64_t faultReportPatienceMilliseconds = 1000;

constexpr platform::ThreadIdentity nobody = 0;  // currentThread() is never 0

static_assert(std::atomic<platform::ThreadIdentity>::is_always_lock_free);
std::atomic<platform::ThreadIdentity> holder{nobody};

bool tryTake() {
    platform::ThreadIdentity expected = nobody;
    return holder.compare_exchange_strong(expected, platform::currentThread());
}

void take() {
    while (!tryTake()) platform::pauseOneMillisecond();
}

// False: the report goes out without the lock.
bool takeForFaultReport() {
    if (holder.load() == platform::currentThread()) return false;
    const std::uint64_t deadline =
        platform::monotonicMilliseconds() + faultReportPatienceMilliseconds;
    while (!tryTake()) {
        if (platform::monotonicMilliseconds() >= deadline) return false;
        platform::pauseOneMillisecond();
    }
    return true;
}

}  // namespace

StandardErrorHold::StandardErrorHold(bool forFaultReport) : held_(true) {
    if (forFaultReport) {
        held_ = takeForFaultReport();
    } else {
        take();
    }
}

StandardErrorHold::~StandardErrorHold() {
    if (held_) holder.store(nobody);
}

}  // namespace zolvex::run_control

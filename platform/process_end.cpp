// Who decides how the process ends: the same on every platform.
#include <atomic>

#include "platform/process.h"

namespace zolvex::platform {

bool claimProcessEnd() {
    static std::atomic_flag claimed = ATOMIC_FLAG_INIT;
    return !claimed.test_and_set();
}

}  // namespace zolvex::platform

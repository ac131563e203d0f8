// The clock and the thread's identity on Windows.
#include <windows.h>

#include "platform/clock_and_thread.h"

namespace zolvex::platform {

std::uint64_t monotonicMilliseconds() {
    return GetTickCount64();
}

void pauseOneMillisecond() {
    Sleep(1);
}

ThreadIdentity currentThread() {
    return GetCurrentThreadId();  // never 0 for a running thread
}

}  // namespace zolvex::platform

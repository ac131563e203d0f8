// The clock and the calling thread's identity, for the locks that wait without the C++
// library's threads: the standard-error lock and the terminal mode's lock, which a signal
// handler may take.
#pragma once

#include <cstdint>

namespace zolvex::platform {

// Milliseconds since an unspecified moment, never going back (not the time of day). Safe
// in a signal handler.
std::uint64_t monotonicMilliseconds();

// Lets about a millisecond pass, for a waiter that must not spin. Safe in a signal
// handler.
void pauseOneMillisecond();

// The calling thread's identity: never 0, and different for every thread that runs at the
// same time. Safe in a signal handler.
using ThreadIdentity = std::uintptr_t;
ThreadIdentity currentThread();

}  // namespace zolvex::platform

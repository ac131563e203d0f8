// What the POSIX backend needs that POSIX does not offer. Linux's, with its C library
// (glibc), are platform/posix/linux.cpp, but for the reader of the thread's stack, which
// is linux_thread_stack.cpp. A port to another POSIX system writes the functions below
// for it, in files named for that system, and nothing else of the backend changes. (The
// rest of the backend uses POSIX with its realtime signals and XSI parts, FIONREAD on a
// terminal, and the compiler's unwinder, _Unwind_Backtrace.)
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>

namespace zolvex::platform::posix {

// The system's description of an errno value, read from a static table (no locale, no
// allocation, no state of the thread), so that a report from a signal handler may use it;
// nullptr when the system has none for the code.
const char* systemErrorDescription(int errorCode);

// The running program's file as a path, or at least its name, cut to size - 1 bytes and
// ended by a zero byte. Not from a signal handler.
void programFilePath(char* path, std::size_t size);

// The lowest address of the calling thread's stack, for the main thread the lowest it may
// grow down to; 0 when it cannot be learned. Not from a signal handler.
std::uintptr_t lowestStackAddress();

// Whether a SIGPROF is the profiling timer's (ITIMER_PROF), not one that another process
// sent (Linux: the kernel's own, SI_KERNEL). The CPU-time limit relies on the timer
// counting the user and system time that the system holds RLIMIT_CPU against, as Linux's
// does. Safe in a signal handler.
bool fromTheProfilingTimer(const siginfo_t& info);

// The program counter and the stack pointer that the context of a processor fault holds
// (the third argument of an SA_SIGINFO handler); 0 on a processor the port was not
// written for. Safe in a signal handler.
std::uintptr_t faultingInstruction(const void* faultContext);
std::uintptr_t faultingStackPointer(const void* faultContext);
// The processor's alignment checks off for the calling thread, where a program can turn
// them on (x86: the AC flag, which Linux leaves set in the handler of the fault it
// raised); the report reads its texts at any byte. Safe in a signal handler.
void stopAlignmentChecks();

// The modules loaded into the process, the program first.
struct LoadedModule {
    const char* path = "";              // as the loader names it; "" for the program itself
    std::uintptr_t loadBias = 0;        // what the module's own addresses are moved by in memory
    std::uintptr_t first = 0, end = 0;  // the span of its loaded segments; empty: none
};
// The module one of whose loaded segments holds the address; false when none does. Its
// path stays valid while the module is loaded. Takes the loader's lock: not from a
// signal handler.
bool findLoadedModule(std::uintptr_t address, LoadedModule& module);
// Calls visit with every loaded module until visit returns false. The same lock.
void visitLoadedModules(bool (*visit)(const LoadedModule& module, void* context), void* context);

// Whether two modes hold the same settings in the fields a system's
// termios has beyond POSIX's flags, control characters and speeds (Linux: c_line, the line
// discipline). Safe in a signal handler.
bool sameSystemTerminalSettings(const termios& a, const termios& b);
// Whether a request on the terminal failed because it has hung up and is gone for good
// (Linux: EIO, for every request from then on). Safe in a signal handler.
bool terminalHasHungUp(int errorCode);

}  // namespace zolvex::platform::posix

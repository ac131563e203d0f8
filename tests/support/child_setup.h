// The set-up a test gives a program's process just before it starts, as a shell
// (ulimit, trap '' SIG) or a sandbox (a system-call filter) would. For
// PtyOptions::setUpChild. A set-up that cannot be made ends the process with status
// 126, so that no program ever runs in a setting other than the test meant.
#pragma once

#include <sys/resource.h>

#include <cstdlib>

namespace zolvex::testing {

constexpr int setUpFailed = 126;

void limitResource(int resource, rlim_t soft, rlim_t hard);
inline void limitResource(int resource, rlim_t limit) {
    limitResource(resource, limit, limit);
}

// An address-space limit smaller than one thread's stack (ulimit -s 8192; ulimit -v
// 8192): the program runs, but can create no thread. It binds root as well, unlike a
// process limit, and needs no other user, who might not reach the program's file.
void forbidNewThreads();

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool underAddressSanitizer = true;
#else
inline constexpr bool underAddressSanitizer = false;
#endif
#else
inline constexpr bool underAddressSanitizer = false;
#endif

// AddressSanitizer's shadow memory needs far more address space than that limit leaves,
// so a sanitized program cannot even start under it.
inline constexpr bool newThreadsCanBeForbidden = !underAddressSanitizer;

// A sanitized program is linked dynamically, and the loader must open its libraries: it
// cannot start with no descriptor to spare (ulimit -n 3).
inline constexpr bool startsWithNoDescriptorToSpare = !underAddressSanitizer;

// Whether the programs run under a user-mode emulator (qemu-user runs the arm64 suite on
// another processor; tests/arm64/run-arm64-tests names it in ROOTS_USER_MODE_EMULATOR).
// To keep itself running, such an emulator adds a thread to every process, opens files
// of its own, keeps an address-space limit to itself, refuses a system-call filter, and
// reports a signal that dumps core in its own words: the tests of those say so and skip.
inline bool underUserModeEmulator() {
    const char* emulator = std::getenv("ROOTS_USER_MODE_EMULATOR");
    return emulator != nullptr && *emulator != '\0';
}

// The signal is ignored when the program starts.
void ignoreSignal(int signalNumber);

// The system call fails with the error, or ends the process at once (SIGSYS), every time
// the program makes it.
void failSystemCall(long number, int error);
void endProcessAtSystemCall(long number);

}  // namespace zolvex::testing

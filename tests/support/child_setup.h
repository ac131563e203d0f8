// The set-up a test gives a program's process just before it starts, as a shell
// (ulimit, trap '' SIG, su) or a sandbox (a system-call filter) would. For
// PtyOptions::setUpChild. A set-up that cannot be made ends the process with status
// 126, so that no program ever runs in a setting other than the test meant.
#pragma once

#include <sys/resource.h>

namespace zolvex::testing {

constexpr int setUpFailed = 126;

void limitResource(int resource, rlim_t soft, rlim_t hard);
inline void limitResource(int resource, rlim_t limit) {
    limitResource(resource, limit, limit);
}

// Run as root: becomes nobody. Otherwise the process already is an ordinary user.
void runAsUnprivilegedUser();

// No process limit binds root, so the user is an ordinary one; the limit is then 0: the
// program can create no thread at all.
void forbidNewThreads();

// The signal is ignored when the program starts.
void ignoreSignal(int signalNumber);

// The system call fails with the error, or ends the process at once (SIGSYS), every time
// the program makes it.
void failSystemCall(long number, int error);
void endProcessAtSystemCall(long number);

}  // namespace zolvex::testing

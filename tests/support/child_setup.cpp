#include "tests/support/child_setup.h"

#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace zolvex::testing {
namespace {

constexpr uid_t nobody = 65534;

#if defined(__x86_64__)
constexpr std::uint32_t nativeArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t nativeArchitecture = AUDIT_ARCH_AARCH64;
#elif defined(__i386__)
constexpr std::uint32_t nativeArchitecture = AUDIT_ARCH_I386;
#endif

void filterSystemCall(long number, std::uint32_t action) {
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nativeArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, action),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        _exit(setUpFailed);
    }
}

}  // namespace

void limitResource(int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft, hard};
    if (setrlimit(static_cast<__rlimit_resource>(resource), &limit) != 0) _exit(setUpFailed);
}

void runAsUnprivilegedUser() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
        _exit(setUpFailed);
    }
}

void forbidNewThreads() {
    // The user first, the limit after: a user already over its limit when it is taken
    // on could not even start the program.
    runAsUnprivilegedUser();
    limitResource(RLIMIT_NPROC, 0);
}

void ignoreSignal(int signalNumber) {
    if (signal(signalNumber, SIG_IGN) == SIG_ERR) _exit(setUpFailed);
}

void failSystemCall(long number, int error) {
    filterSystemCall(number, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & 0xFFFF));
}

void endProcessAtSystemCall(long number) {
    filterSystemCall(number, SECCOMP_RET_KILL_PROCESS);
}

}  // namespace zolvex::testing

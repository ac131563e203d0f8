/*
 * Restricts the calling process before a tested program starts: a resource limit, an ignored
 * signal, or a seccomp filter on one system call. A set-up that fails ends the process at once
 * with setUpFailed.
 */
#include "tests/support/child_setup.h"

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
    // Without no_new_privs, an unprivileged process may not install a filter.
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

void forbidNewThreads() {
    // A thread's stack is as large as the stack limit, so the limit of the address space
    // leaves no room for one: 8 MiB for the whole program, which alone needs about 2
    // (linked statically) or 6 (dynamically).
    constexpr rlim_t eightMiB = 8 << 20;
    limitResource(RLIMIT_STACK, eightMiB);
    limitResource(RLIMIT_AS, eightMiB);
}

void ignoreSignal(int signalNumber) {
    if (signal(signalNumber, SIG_IGN) == SIG_ERR) _exit(setUpFailed);
}

void failSystemCall(long number, int error) {
    // The error goes in the low 16 bits, so the filtered call returns -1 with that value as errno.
    filterSystemCall(number, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & 0xFFFF));
}

void endProcessAtSystemCall(long number) {
    filterSystemCall(number, SECCOMP_RET_KILL_PROCESS);
}

}  // namespace zolvex::testing

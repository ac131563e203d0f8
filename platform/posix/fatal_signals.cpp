#include "platform/posix/fatal_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "platform/posix/terminal_mode.h"

namespace zolvex::platform::posix {
namespace {

// SIGABRT, SIGTRAP and SIGSYS usually come from the thread itself (abort, a breakpoint,
// a system call refused by a filter), so they cannot wait for another thread: a handler
// on the thread that gets them is the one road that serves every signal here.
constexpr int fatalSignals[] = {
    SIGTERM,   SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU, SIGIO, SIGABRT, SIGTRAP, SIGSYS,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

bool dispositionIs(int signalNumber, void (*disposition)(int)) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0) return false;
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == disposition;
}

void onFatalSignal(int signalNumber) {
    endBySignal(signalNumber);
}

void catchUnlessIgnored(int signalNumber) {
    if (isIgnored(signalNumber)) return;
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // Should it fail, the signal keeps its default action: the process still ends by
    // it, only the terminal's mode stays as it was.
    (void)sigaction(signalNumber, &action, nullptr);
}

}  // namespace

bool isIgnored(int signalNumber) {
    return dispositionIs(signalNumber, SIG_IGN);
}

bool hasDefaultAction(int signalNumber) {
    return dispositionIs(signalNumber, SIG_DFL);
}

void raiseUnblocked(int signalNumber) {
    sigset_t one, previous;
    sigemptyset(&one);
    sigaddset(&one, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &one, &previous);
    raise(signalNumber);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void catchFatalSignals() {
    for (int signalNumber : fatalSignals) catchUnlessIgnored(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        catchUnlessIgnored(signalNumber);
    }
}

[[noreturn]] void endBySignal(int signalNumber) {
    restoreTerminalMode();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signalNumber, &defaultAction, nullptr);
    raiseUnblocked(signalNumber);
    _exit(128 + signalNumber);  // not reached: the default action ends the process
}

}  // namespace zolvex::platform::posix

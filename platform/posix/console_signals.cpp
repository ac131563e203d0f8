#include "platform/posix/console_signals.h"

#include <pthread.h>
#include <signal.h>

#include "platform/process.h"
#include "platform/console_events.h"
#include "platform/posix/terminal_mode.h"

// The console events arrive as signals: SIGINT (interrupt key) is event 0, SIGQUIT
// (Ctrl-\, the nearest to a break key) event 1, SIGHUP (the terminal has gone) event 2.
// Job control (SIGTSTP, SIGCONT) and SIGTERM travel the same road, so that every one of
// them meets the terminal's mode under its lock on one thread and never interrupts the
// main thread in the middle of a record.
namespace zolvex::platform::posix {
namespace {

constexpr int consoleEventSignals[] = {SIGINT, SIGQUIT, SIGHUP};
constexpr int jobControlAndTerminationSignals[] = {SIGTSTP, SIGCONT, SIGTERM};

struct SignalWatch {
    bool decided = false;
    sigset_t watched;  // blocked everywhere and received only by the event thread
    ConsoleEventHandler handler = nullptr;
};

SignalWatch& signalWatch() {
    // Never destroyed: the event thread may still use it while the process ends.
    static SignalWatch* instance = new SignalWatch;
    return *instance;
}

bool startedIgnored(int signalNumber) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0) return false;
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

// A signal the process was started with ignored (nohup, a background job of a
// script) was not meant for it: it stays ignored and nobody waits for it. SIGCONT is
// watched whatever its disposition, since a continue happens all the same and the
// terminal's mode must be applied again.
void decideWatchedSignals(SignalWatch& watch) {
    if (watch.decided) return;
    sigemptyset(&watch.watched);
    for (int signalNumber : consoleEventSignals) {
        if (!startedIgnored(signalNumber)) sigaddset(&watch.watched, signalNumber);
    }
    for (int signalNumber : jobControlAndTerminationSignals) {
        if (signalNumber == SIGCONT || !startedIgnored(signalNumber)) {
            sigaddset(&watch.watched, signalNumber);
        }
    }
    watch.decided = true;
}

int eventCodeOf(int signalNumber) {
    switch (signalNumber) {
        case SIGINT:
            return 0;
        case SIGQUIT:
            return 1;
        case SIGHUP:
            return 2;
        default:
            return -1;
    }
}

bool terminatesByDefault(int signalNumber) {
    return signalNumber == SIGINT || signalNumber == SIGQUIT || signalNumber == SIGHUP ||
           signalNumber == SIGTERM;
}

bool hasDefaultDisposition(int signalNumber) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0) return false;
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
}

// Lets the signal's own disposition act on the calling thread: a handler function
// runs, the ignore disposition drops it, the default action ends or stops the process.
// The signal is blocked again afterwards (if the process still exists).
void actOnDisposition(int signalNumber) {
    if (terminatesByDefault(signalNumber) && hasDefaultDisposition(signalNumber)) {
        restoreTerminalMode();
    }
    sigset_t one, previous;
    sigemptyset(&one);
    sigaddset(&one, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &one, &previous);
    raise(signalNumber);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Ctrl-Z: the terminal gets its own mode back while the job is stopped. The stop
// itself is the default action of SIGTSTP, so the shell sees the usual stopped job.
// The mode is applied again once the stop is over: by the continue that ends it, or
// at once when the terminal discards the stop (an orphaned process group).
void stopForJobControl() {
    suspendTerminalMode();
    actOnDisposition(SIGTSTP);
    resumeTerminalMode();
}

// SIGTERM is no console event: no message, the mode restored, and the process dies of
// the signal as if it had never caught it.
[[noreturn]] void endByTermination() {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(SIGTERM, &defaultAction, nullptr);
    actOnDisposition(SIGTERM);
    exitProcess(128 + SIGTERM);  // not reached: the default action ends the process
}

void dispatch(SignalWatch& watch, int signalNumber) {
    switch (signalNumber) {
        case SIGTSTP:
            stopForJobControl();
            return;
        case SIGCONT:
            resumeTerminalMode();
            return;
        case SIGTERM:
            endByTermination();
        default:
            break;
    }
    // A handler that declines the event leaves it to the signal's disposition.
    if (!watch.handler(eventCodeOf(signalNumber))) actOnDisposition(signalNumber);
}

void* receiveConsoleSignals(void*) {
    SignalWatch& watch = signalWatch();
    for (;;) {
        int signalNumber = 0;
        if (sigwait(&watch.watched, &signalNumber) == 0) dispatch(watch, signalNumber);
    }
}

// An event that came before the handler was installed gets the default handling of its
// signal, without a message: unblocking delivers it here and now.
void deliverEarlySignals(const SignalWatch& watch) {
    sigset_t pending, early;
    sigemptyset(&early);
    if (sigpending(&pending) != 0) return;
    bool any = false;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (sigismember(&watch.watched, signalNumber) == 1 &&
            sigismember(&pending, signalNumber) == 1) {
            sigaddset(&early, signalNumber);
            any = true;
        }
    }
    if (!any) return;
    sigset_t previous;
    pthread_sigmask(SIG_UNBLOCK, &early, &previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void blockConsoleEventSignals() {
    SignalWatch& watch = signalWatch();
    decideWatchedSignals(watch);
    pthread_sigmask(SIG_BLOCK, &watch.watched, nullptr);
}

}  // namespace zolvex::platform::posix

namespace zolvex::platform {

void installConsoleEventHandler(ConsoleEventHandler handler) {
    posix::SignalWatch& watch = posix::signalWatch();
    if (watch.handler != nullptr || handler == nullptr) return;
    posix::blockConsoleEventSignals();
    posix::deliverEarlySignals(watch);
    watch.handler = handler;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int error = pthread_create(&thread, &attributes, posix::receiveConsoleSignals, nullptr);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        // Nobody can receive the events: let them take their default handling rather
        // than be held back for ever.
        pthread_sigmask(SIG_UNBLOCK, &watch.watched, nullptr);
    }
}

EventDisposition consoleEventDisposition(int eventCode) {
    int signalNumber = eventCode == 0 ? SIGINT : eventCode == 1 ? SIGQUIT : 0;
    if (signalNumber == 0) return EventDisposition::defaultAction;
    // A query changes nothing, so the disposition is put back exactly as it was, with no
    // moment in which it is anything else.
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0) return EventDisposition::defaultAction;
    if ((current.sa_flags & SA_SIGINFO) != 0) return EventDisposition::handlerFunction;
    if (current.sa_handler == SIG_IGN) return EventDisposition::ignored;
    if (current.sa_handler == SIG_DFL) return EventDisposition::defaultAction;
    return EventDisposition::handlerFunction;
}

}  // namespace zolvex::platform

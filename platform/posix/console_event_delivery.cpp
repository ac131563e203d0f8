#include "platform/posix/console_event_delivery.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/console_event_delivery.h"
#include "platform/posix/fatal_signals.h"
#include "platform/posix/terminal_mode.h"
#include "platform/process.h"
#include "platform/standard_error.h"

// The console events arrive as signals: SIGINT (interrupt key) is event 0, SIGQUIT
// (Ctrl-\, the nearest to a break key) event 1, SIGHUP (the terminal has gone) event 2.
// Job control (SIGTSTP, SIGCONT) travels the same road, so that every one of them meets
// the terminal's mode on one thread and never interrupts the main thread in the middle
// of a record. A process that cannot have that thread (a process limit) catches the same
// signals with handlers that do only what is safe there: the mode, a report made
// beforehand, the exit.
namespace zolvex::platform::posix {
namespace {

constexpr int consoleEventSignals[] = {SIGINT, SIGQUIT, SIGHUP};

// A report of message 200 is a line and the two lines of a walk that could not start.
constexpr std::size_t reportCapacity = 512;

struct SignalWatch {
    bool decided = false;
    bool blocked = false;  // the watched signals are blocked in the main thread
    sigset_t watched{};    // blocked everywhere and received only by the event thread
    std::atomic<ConsoleEventHandler> handler{nullptr};
    char reports[ConsoleEventCode::count]
                [reportCapacity]{};  // by event code, for a process without the thread
    std::size_t reportLengths[ConsoleEventCode::count]{};
};

// Never destroyed: the event thread may still use it while the process ends.
SignalWatch watch;

// One console event is delivered in the process: a hang-up and the dead terminal that
// the wait finds at the same moment give one report.
std::atomic_flag consoleEventTaken = ATOMIC_FLAG_INIT;

// A signal the process was started with ignored was not meant for it: it stays ignored
// and nobody waits for it. SIGCONT is watched whatever its disposition, since a continue
// happens all the same and the terminal's mode must be applied again; blocked, it is
// kept for the event thread even while ignored.
void decideWatchedSignals(SignalWatch& w) {
    if (w.decided) return;
    sigemptyset(&w.watched);
    for (int signalNumber : consoleEventSignals) {
        if (!isIgnored(signalNumber)) sigaddset(&w.watched, signalNumber);
    }
    if (!isIgnored(SIGTSTP)) sigaddset(&w.watched, SIGTSTP);
    sigaddset(&w.watched, SIGCONT);
    w.decided = true;
}

int eventCodeOf(int signalNumber) {
    switch (signalNumber) {
        case SIGINT:
            return ConsoleEventCode::interruptKey;
        case SIGQUIT:
            return ConsoleEventCode::breakKey;
        case SIGHUP:
            return ConsoleEventCode::consoleClosed;
        default:
            return -1;
    }
}

// A handler function runs, the ignore disposition drops the signal, the default action
// ends the process (with the mode given back first) or stops it.
void actOnDisposition(int signalNumber) {
    if (signalNumber != SIGTSTP && hasDefaultAction(signalNumber)) restoreTerminalMode();
    raiseUnblocked(signalNumber);
}

// Ctrl-Z: the terminal gets the user's mode back while the job is stopped. The stop
// itself is the default action of SIGTSTP, so the shell sees the usual stopped job.
// The mode is applied again once the stop is over: by the continue that ends it, or
// at once when the terminal discards the stop (an orphaned process group).
void stopForJobControl() {
    suspendTerminalMode();
    actOnDisposition(SIGTSTP);
    resumeTerminalMode();
}

// A handler function of the program's own for the interrupt or the quit signal gets the
// signal in place of the event. The hang-up is the console closed whatever its
// disposition.
bool leftToTheProgram(int eventCode) {
    return eventCode != ConsoleEventCode::consoleClosed &&
           consoleEventDisposition(eventCode) == EventDisposition::handlerFunction;
}

// A handler that declines the event leaves it to the signal's disposition.
void deliverOnEventThread(int signalNumber) {
    const int eventCode = eventCodeOf(signalNumber);
    if (leftToTheProgram(eventCode)) {
        actOnDisposition(signalNumber);
        return;
    }
    if (!claimConsoleEvent()) return;  // another ends the run: the wait found the console gone
    if (!watch.handler.load()(eventCode)) {
        consoleEventTaken.clear();
        actOnDisposition(signalNumber);
    }
}

void dispatch(int signalNumber) {
    switch (signalNumber) {
        case SIGTSTP:
            stopForJobControl();
            return;
        case SIGCONT:
            resumeTerminalMode();
            return;
        default:
            deliverOnEventThread(signalNumber);
    }
}

void* receiveConsoleSignals(void*) {
    for (;;) {
        int signalNumber = 0;
        if (sigwait(&watch.watched, &signalNumber) == 0) dispatch(signalNumber);
    }
}

bool startEventThread() {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, receiveConsoleSignals, nullptr);
    pthread_attr_destroy(&attributes);
    return error == 0;
}

// An event that came before the handler was installed gets the default handling of its
// signal, without a message: unblocking delivers it here and now.
void deliverEarlySignals() {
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

void keepReports(const ConsoleEventReports& reports) {
    for (int code = 0; code < ConsoleEventCode::count; ++code) {
        const std::string_view text = reports.byEventCode[code];
        const std::size_t length = std::min(text.size(), reportCapacity);
        if (length > 0) std::memcpy(watch.reports[code], text.data(), length);
        watch.reportLengths[code] = length;
    }
}

// Without the event thread: the handlers below run on whatever thread the signal
// interrupts, so they use only calls that are safe there.

void onConsoleEventWithoutThread(int signalNumber) {
    const int code = eventCodeOf(signalNumber);
    // Already delivered, or the run is ending another way: that way goes on.
    if (!claimConsoleEvent() || !claimProcessEnd()) return;
    writeStandardError(watch.reports[code], watch.reportLengths[code]);
    exitProcess(code);
}

void setHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    action.sa_mask = watch.watched;  // one console signal at a time
    (void)sigaction(signalNumber, &action, nullptr);
}

void onStopWithoutThread(int) {
    const int savedErrno = errno;
    suspendTerminalMode();
    // The default action stops the process here, inside the handler, until a continue.
    setHandler(SIGTSTP, SIG_DFL);
    raiseUnblocked(SIGTSTP);
    setHandler(SIGTSTP, onStopWithoutThread);
    resumeTerminalMode();
    errno = savedErrno;
}

void onContinueWithoutThread(int) {
    resumeTerminalMode();
}

void receiveWithoutThread() {
    for (int signalNumber : consoleEventSignals) {
        if (sigismember(&watch.watched, signalNumber) == 1) {
            setHandler(signalNumber, onConsoleEventWithoutThread);
        }
    }
    if (sigismember(&watch.watched, SIGTSTP) == 1) setHandler(SIGTSTP, onStopWithoutThread);
    setHandler(SIGCONT, onContinueWithoutThread);
    pthread_sigmask(SIG_UNBLOCK, &watch.watched, nullptr);
}

}  // namespace

void blockConsoleEventSignals() {
    decideWatchedSignals(watch);
    watch.blocked = pthread_sigmask(SIG_BLOCK, &watch.watched, nullptr) == 0;
}

}  // namespace zolvex::platform::posix

namespace zolvex::platform {

void installConsoleEventHandler(ConsoleEventHandler handler,
                                const ConsoleEventReports& reportsWithoutThread) {
    using namespace posix;
    if (watch.handler.load() != nullptr || handler == nullptr) return;
    keepReports(reportsWithoutThread);
    blockConsoleEventSignals();
    deliverEarlySignals();
    watch.handler.store(handler);
    // Without the thread nobody would receive the blocked signals: they are caught here.
    if (!watch.blocked || !startEventThread()) receiveWithoutThread();
}

bool claimConsoleEvent() {
    return !posix::consoleEventTaken.test_and_set();
}

EventDisposition consoleEventDisposition(int eventCode) {
    const int signalNumber = eventCode == ConsoleEventCode::interruptKey ? SIGINT
                             : eventCode == ConsoleEventCode::breakKey   ? SIGQUIT
                                                                         : 0;
    if (signalNumber == 0) return EventDisposition::defaultAction;
    // A query changes nothing, so the disposition is put back exactly as it was, with no
    // moment in which it is anything else.
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0) return EventDisposition::defaultAction;
    if ((current.sa_flags & SA_SIGINFO) != 0) return EventDisposition::handlerFunction;
    if (current.sa_handler == SIG_IGN) return EventDisposition::ignored;
    // The handler of a process without the event thread stands in for the default.
    if (current.sa_handler == SIG_DFL || current.sa_handler == posix::onConsoleEventWithoutThread) {
        return EventDisposition::defaultAction;
    }
    return EventDisposition::handlerFunction;
}

}  // namespace zolvex::platform

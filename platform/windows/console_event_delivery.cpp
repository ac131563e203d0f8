// Console control events: the system calls the handler on a thread it creates for each
// event, so the handler may end the process while the main thread goes on polling.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "platform/console_event_delivery.h"

namespace zolvex::platform {

namespace {

std::atomic<ConsoleEventHandler> installedHandler{nullptr};

// Taken by claimConsoleEvent. The system delivers every event, each on its own thread:
// a later one's report follows the first's, and the first decides how the run ends.
std::atomic_flag consoleEventTaken = ATOMIC_FLAG_INIT;

// A handler function of the program's own for the interrupt or the break signal takes
// precedence: FALSE passes the event on, to the C run-time's handler that calls it. The
// console closed has no such signal.
bool leftToTheProgram(DWORD eventCode) {
    static_assert(CTRL_C_EVENT == ConsoleEventCode::interruptKey &&
                  CTRL_BREAK_EVENT == ConsoleEventCode::breakKey &&
                  CTRL_CLOSE_EVENT == ConsoleEventCode::consoleClosed);
    return (eventCode == CTRL_C_EVENT || eventCode == CTRL_BREAK_EVENT) &&
           consoleEventDisposition(static_cast<int>(eventCode)) ==
               EventDisposition::handlerFunction;
}

// The stack of a thread the system starts is only 4-byte aligned on 32-bit x86.
__attribute__((force_align_arg_pointer)) BOOL WINAPI onConsoleControl(DWORD eventCode) {
    const ConsoleEventHandler handler = installedHandler.load();
    // FALSE passes the event on to the next handler, in the end the default one.
    if (handler == nullptr || leftToTheProgram(eventCode)) return FALSE;
    return handler(static_cast<int>(eventCode)) ? TRUE : FALSE;
}

}  // namespace

// The system delivers every event on a thread of its own, so the reports made for a
// process without one are never needed here.
void installConsoleEventHandler(ConsoleEventHandler handler, const ConsoleEventReports&) {
    installedHandler.store(handler);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool claimConsoleEvent() {
    return !consoleEventTaken.test_and_set();
}

EventDisposition consoleEventDisposition(int eventCode) {
    int signalNumber = eventCode == CTRL_BREAK_EVENT ? SIGBREAK : SIGINT;
    // The C run-time offers no way to read a disposition but to replace it; the old one
    // goes straight back.
    auto disposition = std::signal(signalNumber, SIG_DFL);
    if (disposition == SIG_ERR) return EventDisposition::defaultAction;
    std::signal(signalNumber, disposition);
    if (disposition == SIG_IGN) return EventDisposition::ignored;
    if (disposition == SIG_DFL) return EventDisposition::defaultAction;
    return EventDisposition::handlerFunction;
}

}  // namespace zolvex::platform

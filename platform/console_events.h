// Console events: 0 interrupt key, 1 break key, 2 console closed. The platform delivers
// each on a thread of its own, not the main thread, and the handler may end the process
// from there. A handler function that the program registered for the signal of event 0
// or 1 (SIGINT; SIGQUIT on POSIX, SIGBREAK on Windows) gets that signal in place of the
// event; the console closed has no such signal. One console event is delivered in the
// process: the first decides how the run ends.
#pragma once

#include <string_view>

namespace zolvex::platform {

// A handler that returns false leaves the event to the platform's default handling.
using ConsoleEventHandler = bool (*)(int eventCode);

// What the platform writes on standard error for events 0, 1 and 2, for a process that
// cannot have the thread to deliver them on (a process limit): the event is then caught
// by a signal handler, which can only write a text made beforehand, and ends the process
// with the event's code. Windows always has its thread and never uses them.
struct ConsoleEventReports {
    std::string_view byEventCode[3];
};

void installConsoleEventHandler(ConsoleEventHandler handler,
                                const ConsoleEventReports& reportsWithoutThread = {});

// For a console that a look at it finds gone for good (on POSIX, a terminal that hung up,
// whether its hang-up signal comes or is ignored): takes the process's one console event
// for the calling thread, which then ends the run as the console closed. False when
// another event has it: that one ends the run. Safe in a signal handler.
bool claimConsoleEvent();

enum class EventDisposition { handlerFunction, defaultAction, ignored };

// The current disposition of the signal that goes with console event 0 or 1, read and
// put back unchanged: what the platform consults before it delivers either event.
EventDisposition consoleEventDisposition(int eventCode);

}  // namespace zolvex::platform

// Console events: 0 interrupt key, 1 break key, 2 console closed. The platform delivers
// each on a thread of its own, not the main thread, and the handler may end the process
// from there. One exception: a console that has gone away with no hang-up to say so
// (nohup, a disowned job) is found by the look of the keystroke wait at it, and its
// event is delivered on that thread.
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

enum class EventDisposition { handlerFunction, defaultAction, ignored };

// The current disposition of the signal that goes with console event 0 or 1, read and
// put back unchanged.
EventDisposition consoleEventDisposition(int eventCode);

}  // namespace zolvex::platform

// The console events: the interrupt key, the break key and the console closed. Each
// ends the run with message 200, a traceback of the thread that received it, and the
// event's code as the exit status.
#pragma once

#include <string_view>

#include "platform/console_event_delivery.h"

namespace zolvex::run_control {

// The event's name as message 200 inserts it; empty for a code that is no console event.
std::string_view consoleEventName(int eventCode);

// Installed as the console-event handler. Codes 0, 1 and 2 end the run; every other code
// is left to the platform (the result is false). The platform has already left the
// interrupt and the break key to a handler function of the program's own, if the event's
// signal has one.
bool handleConsoleEvent(int eventCode);

// The console that the keystroke wait found gone, with no event to say so: the console
// closed, delivered on the calling thread, whose traceback shows the wait. Should another
// console event have come at the same moment, that one ends the run and this thread only
// waits for the end.
[[noreturn]] void handleConsoleGone();

// The reports of the three events made ahead of time, for a process that cannot have the
// platform's event thread: the signal handler that then catches an event can write only
// these. The stack cannot be walked there, so each ends with the abnormal end of its
// traceback.
platform::ConsoleEventReports consoleEventReportsWithoutThread();

}  // namespace zolvex::run_control

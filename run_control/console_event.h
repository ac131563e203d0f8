// The console events: the interrupt key, the break key and the console closed. Each
// ends the run with message 200, a traceback of the thread that received it, and the
// event's code as the exit status.
#pragma once

#include <string_view>

#include "platform/console_events.h"

namespace zolvex::run_control {

// The event's name as message 200 inserts it; empty for a code that is no console event.
std::string_view consoleEventName(int eventCode);

// Installed as the console-event handler. Codes 0, 1 and 2 end the run unless the
// event's signal has a handler function of the program's own, which then gets the event
// (the result is false). Every other code is left to the platform (false).
bool handleConsoleEvent(int eventCode);

// The reports of the three events made ahead of time, for a process that cannot have the
// platform's event thread: the signal handler that then catches an event can write only
// these. The stack cannot be walked there, so each ends with the abnormal end of its
// traceback.
platform::ConsoleEventReports consoleEventReportsWithoutThread();

}  // namespace zolvex::run_control

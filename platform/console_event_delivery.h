// Console events: the interrupt key, the break key and the console closed. The platform
// delivers each on a thread of its own, not the main thread, and the handler may end the
// process from there. A handler function that the program registered for the signal of
// the interrupt or the break key (SIGINT; SIGQUIT on POSIX, SIGBREAK on Windows) gets
// that signal in place of the event; the console closed has no such signal. The first
// console event decides how the run ends: on POSIX it is the only one delivered; on
// Windows the system delivers each one, and a later one's handler finds the end taken.
#pragma once

#include <string_view>

namespace zolvex::platform {

// The events' codes, which are also the exit statuses of the runs they end.
namespace ConsoleEventCode {
constexpr int interruptKey = 0;
constexpr int breakKey = 1;
constexpr int consoleClosed = 2;
constexpr int count = 3;
}  // namespace ConsoleEventCode

// A handler that returns false leaves the event to the platform's default handling.
using ConsoleEventHandler = bool (*)(int eventCode);

// What the platform writes on standard error for each event, for a process that
// cannot have the thread to deliver them on (a process limit): the event is then caught
// by a signal handler, which can only write a text made beforehand, and ends the process
// with the event's code. Windows always has its thread and never uses them.
struct ConsoleEventReports {
    std::string_view byEventCode[ConsoleEventCode::count];
};

void installConsoleEventHandler(ConsoleEventHandler handler,
                                const ConsoleEventReports& reportsWithoutThread = {});

// For a console that a look at it finds gone for good (on POSIX, a terminal that hung up,
// whether its hang-up signal comes or is ignored): takes the process's one console event
// for the calling thread, which then ends the run as the console closed. False when
// another event has it: that one ends the run. Safe in a signal handler. (A Windows
// console is never found gone: its closing always comes as an event.)
bool claimConsoleEvent();

enum class EventDisposition { handlerFunction, defaultAction, ignored };

// The current disposition of the signal that goes with the interrupt or the break key,
// read and put back unchanged: what the platform consults before it delivers either event.
EventDisposition consoleEventDisposition(int eventCode);

}  // namespace zolvex::platform

// Console events: 0 interrupt key, 1 break key, 2 console closed. The platform delivers
// each on a thread of its own, never the main thread, and the handler may end the
// process from there.
#pragma once

namespace zolvex::platform {

// A handler that returns false leaves the event to the platform's default handling.
using ConsoleEventHandler = bool (*)(int eventCode);

void installConsoleEventHandler(ConsoleEventHandler handler);

enum class EventDisposition { handlerFunction, defaultAction, ignored };

// The current disposition of the signal that goes with console event 0 or 1, read and
// put back unchanged.
EventDisposition consoleEventDisposition(int eventCode);

}  // namespace zolvex::platform

#include "platform/posix/console_signals.h"

#include "platform/platform.h"

namespace zolvex::platform::posix {

void blockConsoleEventSignals() {}

}  // namespace zolvex::platform::posix

namespace zolvex::platform {

void installConsoleEventHandler(ConsoleEventHandler) {}

EventDisposition consoleEventDisposition(int) { return EventDisposition::defaultAction; }

}  // namespace zolvex::platform

#include "platform/posix/terminal_mode.h"

namespace zolvex::platform::posix {

void restoreTerminalMode() {}
void suspendTerminalMode() {}
void resumeTerminalMode() {}

}  // namespace zolvex::platform::posix

// What Linux's terminals hold and answer beyond POSIX's.
#include <errno.h>

#include "platform/posix/beyond_posix.h"

namespace zolvex::platform::posix {

bool sameSystemTerminalSettings(const termios& a, const termios& b) {
    return a.c_line == b.c_line;
}

// After a hang-up the kernel gives the terminal's descriptors operations that fail with
// EIO, so the terminal never comes back to them.
bool terminalHasHungUp(int errorCode) {
    return errorCode == EIO;
}

}  // namespace zolvex::platform::posix

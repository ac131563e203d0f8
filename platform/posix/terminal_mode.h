// The controlling terminal's mode. The keystroke wait changes it (one key shows without
// Enter, nothing echoed); every way the run ends gives the saved mode back. One lock
// covers every change, so a stop, a continue and the end of the run never race.
#pragma once

namespace zolvex::platform::posix {

// Gives the saved mode back (TCSANOW), if it was changed. Idempotent, any thread.
void restoreTerminalMode();

// A job stop: the saved mode goes back, and resumeTerminalMode applies the wait's mode
// again if the wait had it applied.
void suspendTerminalMode();
void resumeTerminalMode();

}  // namespace zolvex::platform::posix

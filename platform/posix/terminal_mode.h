// The controlling terminal's mode. The keystroke wait changes it (one key shows without
// Enter, nothing echoed); every way the run ends gives the saved mode back. One lock
// covers every change, so a stop, a continue and the end of the run never race.
#pragma once

namespace zolvex::platform::posix {

// Saves the terminal's mode (the first time) and turns off line editing, echo and
// output flow control, keeping the interrupt keys. Applied only while the process is
// in the terminal's foreground; in the background it is remembered, and
// resumeTerminalMode applies it once the job is continued. Returns 0 or errno.
int applyKeyWaitMode(int terminalDescriptor);

// Gives the saved mode back (TCSANOW), if it was changed. Idempotent, any thread.
void restoreTerminalMode();

// A job stop: the saved mode goes back, and resumeTerminalMode applies the wait's mode
// again if the wait had it applied.
void suspendTerminalMode();
void resumeTerminalMode();

}  // namespace zolvex::platform::posix

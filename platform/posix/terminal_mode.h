// The controlling terminal's mode. The keystroke wait changes it (one key shows without
// Enter, nothing echoed); every way the run ends gives the user's mode back. One lock
// covers every change, so a stop, a continue and the end of the run never race; it is
// a lock a signal handler may take, so every function here is safe in one.
#pragma once

namespace zolvex::platform::posix {

// Saves the terminal's mode as the user's (the first time) and turns off line editing,
// echo and output flow control, keeping the interrupt keys. Applied only while the
// process is in the terminal's foreground; in the background it is remembered, and
// resumeTerminalMode applies it once the job is continued in the foreground. Returns 0
// or errno.
int applyKeyWaitMode(int terminalDescriptor);

// Gives the user's mode back (TCSANOW), if the wait's mode is on. From then on the
// wait's mode is never applied again. Idempotent, any thread.
void restoreTerminalMode();

// A job stop: the user's mode goes back for the time of the stop.
void suspendTerminalMode();

// A continue, whatever stopped the process (Ctrl-Z, SIGSTOP, a background read): in the
// foreground, the terminal's mode now is the user's (a shell puts its own back when a
// job stops, and the user may have changed it with stty meanwhile), and the wait's mode
// is applied on top of it. In the background the terminal is another job's: nothing is
// applied, nor given back at the end.
void resumeTerminalMode();

}  // namespace zolvex::platform::posix

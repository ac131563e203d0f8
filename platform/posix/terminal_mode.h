// The controlling terminal's mode. The keystroke wait changes three of its settings (one
// key shows without Enter, nothing is echoed, Ctrl-S and Ctrl-Q are keys); every way the
// run ends gives those settings back as the user had them. One lock covers every change,
// so a look of the wait, a stop, a continue and the end of the run never race; it is a
// lock a signal handler may take, so every function here is safe in one.
//
// The terminal is shared with the shell, with other jobs and with other waits of the same
// process group, so the mode is never assumed: it is read at every look. The process
// owns the wait's changes only from the moment it made them until it gives them back or
// sees that another process has put the user's settings back; a mode in which the wait's
// changes are in place is never taken for the user's.
#pragma once

namespace zolvex::platform::posix {

// The wait begins: from now on followKeyWaitMode keeps its mode on the terminal while
// the process is in the terminal's foreground.
void beginKeyWaitMode(int terminalDescriptor);

// At every look of the wait. In the terminal's foreground the wait's changes are made
// whenever they are not on the terminal (a job brought forward without a continue, the
// mode changed by another process), over the mode the terminal has then. In the
// background the terminal belongs to the foreground job: the wait's mode, if the process
// left it there, is given back, and any other mode is left as it is. Returns true when
// the process is in the terminal's foreground: only then are the keys pending there
// meant for it.
bool followKeyWaitMode();

// Gives the user's settings back, if the process owns the wait's changes. From then on
// the wait's mode is never applied again. Idempotent, any thread.
void restoreTerminalMode();

// A job stop: the user's settings go back for the time of the stop.
void suspendTerminalMode();

// A continue, whatever stopped the process (Ctrl-Z, SIGSTOP, a background read), or a
// stray continue without a stop: the wait follows the terminal as at a look.
void resumeTerminalMode();

}  // namespace zolvex::platform::posix

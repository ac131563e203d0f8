// The signals that end the process. Whatever the signal, the terminal's mode goes back
// first, and the process then ends by that same signal, as if it had never been caught:
// a parent sees the status the signal gives.
#pragma once

namespace zolvex::platform::posix {

// True when the signal's disposition is to be ignored now; at start-up, that is how the
// process was started (nohup, a background job of a script), and the signal was not
// meant for it: it stays ignored.
bool isIgnored(int signalNumber);

// True when the signal's disposition is its default action now.
bool hasDefaultAction(int signalNumber);

// Lets the signal's disposition act on the calling thread now; the signal is blocked
// again afterwards, if it was and the process still exists. Safe in a signal handler.
void raiseUnblocked(int signalNumber);

// Catches every signal whose default action ends the process and that has no other road:
// not the console events and job control (the console-event thread), not the processor
// faults (their own handler), not SIGPROF (the CPU-time limit's own), not SIGPIPE and
// SIGXFSZ (ignored: a failed write is reported as one), and none that is ignored now. Called before
// any thread exists.
void catchFatalSignals();

// Gives the terminal's mode back and ends the process by the signal's default action.
// Safe in a signal handler.
[[noreturn]] void endBySignal(int signalNumber);

}  // namespace zolvex::platform::posix

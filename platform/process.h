// The process around the run-time: its set-up before any thread exists, and its end.
#pragma once

namespace zolvex::platform {

// Called first thing in the process entry, before any thread exists: it ignores the
// broken-pipe signal (a reader that has gone is a write error, not a silent death) and
// blocks, in every thread to come, the signals that the console-event thread waits for.
void prepareProcess();

// Gives back the terminal's mode, then ends the process with the status without running
// static destructors (another thread may still be using them).
[[noreturn]] void exitProcess(int status);

}  // namespace zolvex::platform

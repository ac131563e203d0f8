// The process around the run-time: its set-up before any thread exists, and its end.
#pragma once

namespace zolvex::platform {

// Called first thing in the process entry, before any thread exists: it ignores the
// broken-pipe and file-size signals (a reader that has gone and a file that may grow no
// further are write errors, not a silent death), makes every other signal that ends the
// process give the terminal's mode back first, and blocks, in every thread to come, the
// signals that the console-event thread waits for.
void prepareProcess();

// The first caller in the process gets true: it decides how the process ends. Every
// later caller (another thread, or a console event caught by a signal handler) gets
// false. Safe in a signal handler.
bool claimProcessEnd();

// For a thread that did not get the claim, or that has nothing left to do but wait for a
// console event or a signal to end the run: sleeps, taking no processor time, until the
// process ends. Safe in a signal handler.
[[noreturn]] void awaitProcessEnd();

// Gives back the terminal's mode, then ends the process with the status without running
// static destructors (another thread may still be using them). Safe in a signal handler.
[[noreturn]] void exitProcess(int status);

}  // namespace zolvex::platform

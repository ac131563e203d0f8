// The process around the run-time: its set-up before any thread exists, and its end.
#pragma once

#include <cstdint>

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

// Lets about a millisecond pass, for a waiter that must not spin. Safe in a signal
// handler.
void pauseOneMillisecond();

// Milliseconds since an unspecified moment, never going back (not the time of day). Safe
// in a signal handler.
std::uint64_t monotonicMilliseconds();

// The calling thread's identity: never 0, and different for every thread that runs at the
// same time. Safe in a signal handler.
using ThreadIdentity = std::uintptr_t;
ThreadIdentity currentThread();

// Gives back the terminal's mode, then ends the process with the status without running
// static destructors (another thread may still be using them). Safe in a signal handler.
[[noreturn]] void exitProcess(int status);

}  // namespace zolvex::platform

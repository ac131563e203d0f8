// The signals that stand for console events, and the job-control signals that travel
// with them, are blocked before any thread exists and received by one thread of their
// own; a process that cannot have that thread catches them with handlers instead.
#pragma once

namespace zolvex::platform::posix {

// Blocks the console-event signals in the calling thread, and so in every thread it
// creates. Called by prepareProcess before any thread exists.
void blockConsoleEventSignals();

}  // namespace zolvex::platform::posix

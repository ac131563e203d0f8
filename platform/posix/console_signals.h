// The signals that stand for console events, and the job-control signals that travel
// with them, are blocked before any thread exists and received by one thread of their
// own; a process that cannot have that thread catches them with handlers instead.
#pragma once

namespace zolvex::platform::posix {

// Blocks the console-event signals in the calling thread, and so in every thread it
// creates. Called by prepareProcess before any thread exists.
void blockConsoleEventSignals();

// The console has gone away for good with no hang-up signal to say so: delivers the
// console-closed event on the calling thread, once in the process (a hang-up that comes
// as well is not delivered again). Returns only when no handler is installed.
void deliverConsoleClosed();

}  // namespace zolvex::platform::posix

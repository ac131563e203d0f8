// The close-down that every end of a run goes through.
#pragma once

namespace zolvex::run_control {

// Closes down the run once: the first thread to get here decides the status; any other
// waits for the process to end. Never waits for a unit's statement: a statement another
// thread is in the middle of writes nothing more.
[[noreturn]] void endRun(int status);

}  // namespace zolvex::run_control

// The run frame: everything around the program's routine. It prepares the process,
// initializes the run-time once, runs the routine with processor faults reported, and
// ends the run with status 0 when the routine returns.
#pragma once

namespace zolvex::run_control {

// Once per process, under its lock and flag: the traceback context, the console-event
// handler, the floating-point environment, the processor identity and the console
// output unit. Later requests return at once.
void initializeRunTime();

// The whole process: prepares it (before any thread exists), initializes the run-time,
// calls routine once and ends the run. A processor fault in the routine is reported as
// a severe run-time error of its kind, with its number as the exit status.
[[noreturn]] void runProgram(void (*routine)());

}  // namespace zolvex::run_control

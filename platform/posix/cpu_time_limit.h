// The CPU-time limit. The keystroke wait keeps a processor busy, so a limit on CPU time
// is one of the ways a run ends. At the soft limit the kernel sends SIGXCPU, which ends
// the process by that signal once the terminal's mode is given back (a fatal signal like
// any other). At the hard limit it sends SIGKILL, which no process can catch: a run whose
// soft limit is its hard limit (bash's ulimit -t sets both) would die with the terminal
// in the wait's mode. So the process ends itself shortly before the hard limit, the way
// SIGXCPU ends it.
#pragma once

namespace zolvex::platform::posix {

// Under a hard limit, sets the profiling timer, which counts the CPU time the limit
// counts, to ring shortly before that limit; its SIGPROF ends the run by SIGXCPU, or,
// for a process started with SIGXCPU ignored, only gives the mode back before the hard
// limit ends it. A SIGPROF sent by another process ends the run by SIGPROF, as any fatal
// signal does. Called before any thread exists.
void endBeforeTheHardCpuLimit();

}  // namespace zolvex::platform::posix

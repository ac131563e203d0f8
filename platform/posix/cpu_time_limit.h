// The CPU-time limit. The keystroke wait keeps a processor busy, so a limit on CPU time
// is one of the ways a run ends. At the soft limit the kernel sends SIGXCPU, which ends
// the process by that signal once the terminal's mode is given back. At the hard limit
// it sends SIGKILL, which no process can catch: a run whose soft limit is its hard limit
// (bash's ulimit -t sets both) would die with the terminal in the wait's mode. So the
// process ends itself shortly before the hard limit, the way SIGXCPU ends it.
#pragma once

namespace zolvex::platform::posix {

// Catches SIGXCPU and, under a hard limit, sets a timer on the process's CPU time that
// raises SIGXCPU shortly before that limit. A process started with SIGXCPU ignored keeps
// ignoring the kernel's SIGXCPU; the timer's still gives the mode back before the hard
// limit ends it. Called before any thread exists.
void endBeforeTheHardCpuLimit();

}  // namespace zolvex::platform::posix

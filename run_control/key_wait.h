// The keystroke wait: looks at the console's pending input and says whether a keystroke
// is waiting there, without taking anything from it.
#pragma once

namespace zolvex::run_control {

// True when at least one pending console input event is a keystroke. Returns at once;
// every failure to look at the input is a false result. A console that has gone for good
// ends the run instead, as the console closed (handleConsoleGone). With no console input
// at all (none could be opened) no key can ever come: the call then never returns, and
// sleeps until a console event or a signal ends the process.
bool keyWaiting();

}  // namespace zolvex::run_control

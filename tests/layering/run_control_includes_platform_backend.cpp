// Compiled as a source of the run control: a backend's header is the platform's alone,
// so this include must not be found.
#include "platform/posix/terminal_mode.h"

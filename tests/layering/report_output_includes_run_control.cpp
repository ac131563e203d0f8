// Compiled as a source of the report output: a higher layer's header must not be found.
#include "run_control/run_end.h"

// Compiled as a source of the platform: a higher layer's header must not be found.
#include "report_output/status.h"

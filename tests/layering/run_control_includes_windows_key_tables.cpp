// Compiled as a source of the run control: the Windows backend's key tables are the
// platform's alone, so this include must not be found.
#include "platform/windows/key_classification.h"

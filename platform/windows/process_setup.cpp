// Process set-up on Windows. A write to a pipe whose reader has gone fails with an error
// code rather than a signal, and console events arrive on a thread the system creates,
// so no signal needs ignoring or blocking here.
#include "platform/process.h"

namespace zolvex::platform {

void prepareProcess() {}

}  // namespace zolvex::platform

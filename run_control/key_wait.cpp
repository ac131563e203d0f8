#include "run_control/key_wait.h"

#include "platform/console_input.h"
#include "platform/lock.h"
#include "platform/process.h"
#include "run_control/console_event_handler.h"

namespace zolvex::run_control {
namespace {

enum class ConsoleInputState : unsigned char { notOpened, open, failed };

constinit platform::Lock consoleInputLock;
ConsoleInputState consoleInputState = ConsoleInputState::notOpened;

// One look at the pending input, under the console-input lock. False when no console
// input could be opened, at the first look or before.
bool lookUnderLock(platform::PendingInput& pending) {
    platform::LockHold hold(consoleInputLock);
    if (consoleInputState == ConsoleInputState::notOpened) {
        consoleInputState =
            platform::openConsoleInput() ? ConsoleInputState::open : ConsoleInputState::failed;
    }
    if (consoleInputState == ConsoleInputState::failed) return false;
    pending = platform::lookAtConsoleInput();
    return true;
}

}  // namespace

bool keyWaiting() {
    platform::PendingInput pending = platform::PendingInput::nothing;
    // No console input could be opened, and none is ever tried again: no key can come, and
    // every look would say so. Only a console event or a signal ends the run, so the wait
    // sleeps until then instead of keeping a processor busy for ever.
    if (!lookUnderLock(pending)) platform::awaitProcessEnd();
    // A console gone for good is the console closed, even when no event came to say so
    // (a terminal that hung up under nohup): no key can come from it any more.
    if (pending == platform::PendingInput::consoleGone) handleConsoleGone();
    return pending == platform::PendingInput::keystroke;
}

}  // namespace zolvex::run_control

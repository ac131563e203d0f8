#include "run_control/key_wait.h"

#include "platform/console_input.h"
#include "platform/heap_array.h"
#include "platform/lock.h"
#include "platform/process.h"
#include "run_control/console_event_handler.h"
#include "run_control/key_classification.h"

namespace zolvex::run_control {
namespace {

enum class ConsoleInputState : unsigned char { notOpened, open, failed };

constinit platform::Lock consoleInputLock;
ConsoleInputState consoleInputState = ConsoleInputState::notOpened;

// The usual pending input is a key or two, so the records are copied into a room on the
// stack, and the polling loop allocates nothing; only a larger backlog takes memory.
constexpr long fixedRoomSize = 64;

enum class Look : unsigned char { noKeystroke, keystroke, consoleGone, noConsoleInput };

// Examines every record, oldest first, to the last one.
bool anyKeystroke(const platform::ConsoleInputEvent* records, long count) {
    bool found = false;
    for (long i = 0; i < count; ++i) found |= isKeystroke(records[i]);
    return found;
}

bool examinePending(platform::ConsoleInputEvent* room, long pending) {
    long copied = platform::peekConsoleInputEvents(room, pending);
    if (copied <= 0 || copied > pending) return false;
    return anyKeystroke(room, copied);
}

// A backlog for which the heap has no room is examined as far as the room on the stack
// reaches, oldest first: a keystroke among those records is waiting all the same, so the
// wait never depends on the heap to see one.
bool examineAllPending(long pending) {
    if (pending > fixedRoomSize) {
        const platform::HeapArray<platform::ConsoleInputEvent> room =
            platform::allocateHeapArray<platform::ConsoleInputEvent>(
                static_cast<std::size_t>(pending));
        if (room != nullptr) return examinePending(room.get(), pending);
    }
    platform::ConsoleInputEvent room[fixedRoomSize];
    return examinePending(room, pending < fixedRoomSize ? pending : fixedRoomSize);
}

// One look at the pending input, under the console-input lock.
Look lookAtConsoleInput() {
    platform::LockHold hold(consoleInputLock);
    if (consoleInputState == ConsoleInputState::notOpened) {
        consoleInputState =
            platform::openConsoleInput() ? ConsoleInputState::open : ConsoleInputState::failed;
    }
    if (consoleInputState == ConsoleInputState::failed) return Look::noConsoleInput;

    long pending = platform::countConsoleInputEvents();
    if (pending == platform::consoleInputGone) return Look::consoleGone;
    if (pending <= 0) return Look::noKeystroke;
    return examineAllPending(pending) ? Look::keystroke : Look::noKeystroke;
}

}  // namespace

bool keyWaiting() {
    const Look look = lookAtConsoleInput();
    // A console gone for good is the console closed, even when no event came to say so
    // (a terminal that hung up under nohup): no key can come from it any more.
    if (look == Look::consoleGone) handleConsoleGone();
    // No console input could be opened, and none is ever tried again: no key can come, and
    // every look would say so. Only a console event or a signal ends the run, so the wait
    // sleeps until then instead of keeping a processor busy for ever.
    if (look == Look::noConsoleInput) platform::awaitProcessEnd();
    return look == Look::keystroke;
}

}  // namespace zolvex::run_control

#include "run_control/key_wait.h"

#include <memory>
#include <mutex>
#include <new>

#include "platform/console_input.h"
#include "run_control/key_classification.h"

namespace zolvex::run_control {
namespace {

enum class ConsoleInputState : unsigned char { notOpened, open, failed };

std::mutex consoleInputLock;
ConsoleInputState consoleInputState = ConsoleInputState::notOpened;

// The usual pending input is a key or two, so the records are copied into a room on the
// stack, and the polling loop allocates nothing; only a larger backlog takes memory.
constexpr long fixedRoomSize = 64;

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

}  // namespace

bool keyWaiting() {
    std::lock_guard guard(consoleInputLock);
    if (consoleInputState == ConsoleInputState::notOpened) {
        consoleInputState =
            platform::openConsoleInput() ? ConsoleInputState::open : ConsoleInputState::failed;
    }
    if (consoleInputState == ConsoleInputState::failed) return false;

    long pending = platform::countConsoleInputEvents();
    if (pending <= 0) return false;
    if (pending <= fixedRoomSize) {
        platform::ConsoleInputEvent room[fixedRoomSize];
        return examinePending(room, pending);
    }
    const std::unique_ptr<platform::ConsoleInputEvent[]> room(
        new (std::nothrow) platform::ConsoleInputEvent[static_cast<std::size_t>(pending)]);
    if (room == nullptr) return false;
    return examinePending(room.get(), pending);
}

}  // namespace zolvex::run_control

#include "run_control/key_wait.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/process_state.h"

// The heap of this program, as the run-time's own requests meet it (the program is linked
// with --wrap=malloc): it answers with a null pointer while a test says it has no memory left.
namespace {
std::atomic<bool> heapIsExhausted{false};
}  // namespace

extern "C" void* __real_malloc(std::size_t size);
extern "C" void* __wrap_malloc(std::size_t size) {
    return heapIsExhausted.load() ? nullptr : __real_malloc(size);
}

namespace zolvex::run_control {
namespace {

using testing::ChildOutcome;
using testing::runInChild;

// The child takes a new pseudo-terminal as its controlling terminal; returns the test's
// side of it. The child's exit status names the first step that went wrong.
int takeNewControllingTerminal(int& terminal) {
    int master = -1;
    if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) _exit(90);
    if (setsid() < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(91);
    return master;
}

int pendingOn(int terminal) {
    int pending = -1;
    return ioctl(terminal, FIONREAD, &pending) == 0 ? pending : -1;
}

// Keys typed while the wait looks, from one to a backlog of hundreds, with the heap working
// and with the heap out of memory: the wait never needs the heap to tell that a key is
// waiting.
TEST(KeyWait, TypedKeysEndTheWaitWhateverTheHeapGives) {
    const struct {
        std::size_t keys;
        bool heapWorks;
    } cases[] = {
        {1, true}, {1, false}, {64, false}, {65, true}, {65, false}, {300, true}, {300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.keys) + (c.heapWorks ? " keys" : " keys, no heap"));
        const ChildOutcome outcome = runInChild([&] {
            int terminal = -1;
            const int master = takeNewControllingTerminal(terminal);
            if (keyWaiting()) _exit(92);  // the first look: the wait's mode, and no key yet
            const std::string keys(c.keys, 'k');
            if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
                _exit(93);
            }
            const auto typed = static_cast<int>(c.keys);
            if (!testing::waitUntil([&] { return pendingOn(terminal) == typed; })) _exit(94);
            heapIsExhausted = !c.heapWorks;
            const bool waiting = keyWaiting();
            heapIsExhausted = false;
            if (!waiting) _exit(95);
            if (pendingOn(terminal) != typed) _exit(96);  // the look took nothing
        });
        EXPECT_TRUE(outcome.exited) << "signal " << outcome.code;
        EXPECT_EQ(outcome.code, 0);
    }
}

}  // namespace
}  // namespace zolvex::run_control

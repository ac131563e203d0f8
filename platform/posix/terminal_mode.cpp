#include "platform/posix/terminal_mode.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace zolvex::platform::posix {
namespace {

// Touched only under the lock.
struct TerminalModeState {
    int descriptor = -1;
    bool saved = false;
    termios userMode{};    // what the end of the run gives back
    bool wanted = false;   // the wait asked for its mode and the run has not ended
    bool applied = false;  // the wait's mode is on the terminal now
    bool stopped = false;  // a job stop is under way: nothing is applied until it ends
    bool ended = false;    // the run is ending: the mode is never applied again
};

TerminalModeState state;
std::atomic_flag modeLockHeld = ATOMIC_FLAG_INIT;

// Every change of the mode, from any thread or signal handler. A handler may take it, so
// it is made of an atomic flag, and its holder blocks every signal while it holds it: no
// handler can then interrupt the holder on its own thread and wait for it for ever. A
// waiter only ever waits for another thread's tcsetattr. The holder's errno is kept for
// it: the thread a signal handler interrupted finds errno as it left it.
class ModeLock {
  public:
    ModeLock() : savedErrno_(errno) {
        sigset_t every;
        sigfillset(&every);
        pthread_sigmask(SIG_BLOCK, &every, &previousMask_);
        while (modeLockHeld.test_and_set(std::memory_order_acquire)) poll(nullptr, 0, 1);
    }
    ~ModeLock() {
        modeLockHeld.clear(std::memory_order_release);
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        errno = savedErrno_;
    }
    ModeLock(const ModeLock&) = delete;
    ModeLock& operator=(const ModeLock&) = delete;

  private:
    int savedErrno_;
    sigset_t previousMask_;
};

termios keyWaitMode(const termios& userMode) {
    termios mode = userMode;
    // Without ICANON a single key is pending at once; ISIG stays, so the interrupt
    // keys still signal; IXON off so Ctrl-S and Ctrl-Q count as keys.
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
    return mode;
}

bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_line == b.c_line &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

bool inForeground(int descriptor) {
    return tcgetpgrp(descriptor) == getpgrp();
}

// TCSANOW, not TCSAFLUSH: the key must stay pending for the shell. The lock blocks
// SIGTTOU, so giving the mode back from a background job does not stop it.
int setMode(int descriptor, const termios& mode) {
    int result;
    do {
        result = tcsetattr(descriptor, TCSANOW, &mode);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// The caller holds the lock.
int applyWanted(TerminalModeState& s) {
    if (!s.wanted || s.applied || s.stopped || s.ended || !inForeground(s.descriptor)) return 0;
    // Marked before the call: should the call take only in part, the end of the run
    // still gives the user's mode back.
    s.applied = true;
    int error = setMode(s.descriptor, keyWaitMode(s.userMode));
    if (error != 0) s.applied = false;
    return error;
}

// The caller holds the lock.
void giveBack(TerminalModeState& s) {
    if (!s.applied) return;
    if (setMode(s.descriptor, s.userMode) == 0) s.applied = false;
}

}  // namespace

int applyKeyWaitMode(int terminalDescriptor) {
    ModeLock lock;
    TerminalModeState& s = state;
    if (!s.saved) {
        if (tcgetattr(terminalDescriptor, &s.userMode) != 0) return errno;
        s.descriptor = terminalDescriptor;
        s.saved = true;
    }
    s.wanted = true;
    return applyWanted(s);
}

void restoreTerminalMode() {
    ModeLock lock;
    TerminalModeState& s = state;
    s.wanted = false;  // the run is ending: a later continue applies nothing
    s.ended = true;    // nor a first wait that starts while the process exits
    giveBack(s);
}

void suspendTerminalMode() {
    ModeLock lock;
    TerminalModeState& s = state;
    s.stopped = true;
    giveBack(s);
}

void resumeTerminalMode() {
    ModeLock lock;
    TerminalModeState& s = state;
    s.stopped = false;
    if (!s.wanted || s.ended) return;
    // Still the wait's own mode: nobody touched the terminal while the job was stopped.
    termios now{};
    const bool readable = tcgetattr(s.descriptor, &now) == 0;
    const bool untouched = readable && sameMode(now, keyWaitMode(s.userMode));
    if (!inForeground(s.descriptor)) {
        // Another job has the terminal. If it still has the wait's mode (a shell that
        // does not put its own back on a stop), it is ours to give back at the end.
        if (!untouched) s.applied = false;
    } else if (readable) {
        // Anything but the wait's own mode is the user's mode now, stty changes included.
        if (!untouched) {
            s.userMode = now;
            s.applied = false;
        }
        applyWanted(s);
    }
}

}  // namespace zolvex::platform::posix

#include "platform/posix/terminal_mode.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/clock_and_thread.h"
#include "platform/posix/beyond_posix.h"

namespace zolvex::platform::posix {
namespace {

// The settings the wait turns off: without ICANON a single key is pending at once,
// without ECHO it does not show, without IXON Ctrl-S and Ctrl-Q are keys like any other.
// ISIG stays, so the interrupt keys still signal.
constexpr tcflag_t waitLocalFlags = ICANON | ECHO;
constexpr tcflag_t waitInputFlags = IXON;

// Which of the wait's settings a mode has on: the ones the wait changes over it.
struct WaitChanges {
    tcflag_t local = 0, input = 0;
    bool any() const { return (local | input) != 0; }
};

WaitChanges changesOver(const termios& mode) {
    return {mode.c_lflag & waitLocalFlags, mode.c_iflag & waitInputFlags};
}

termios withChangesMade(termios mode, WaitChanges changes) {
    mode.c_lflag &= ~changes.local;
    mode.c_iflag &= ~changes.input;
    return mode;
}

termios withChangesUndone(termios mode, WaitChanges changes) {
    mode.c_lflag |= changes.local;
    mode.c_iflag |= changes.input;
    return mode;
}

bool allMade(const termios& mode, WaitChanges changes) {
    return (mode.c_lflag & changes.local) == 0 && (mode.c_iflag & changes.input) == 0;
}

bool allUndone(const termios& mode, WaitChanges changes) {
    return (mode.c_lflag & changes.local) == changes.local &&
           (mode.c_iflag & changes.input) == changes.input;
}

bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b) &&
           sameSystemTerminalSettings(a, b);
}

// Touched only under the lock.
struct TerminalModeState {
    int descriptor = -1;
    bool waiting = false;  // the wait has begun
    bool stopped = false;  // a job stop is under way: nothing is changed until it ends
    bool ended = false;    // the run is ending: the wait's mode is never applied again
    // The wait's changes on the terminal are this process's, made over userMode: the end
    // of the run undoes them.
    bool owned = false;
    termios userMode{};
    WaitChanges changes;  // what userMode had on and the process turned off
    termios ownMode{};    // the terminal's whole mode as last seen while owned
};

TerminalModeState state;

// The thread that holds the lock; 0 while nobody does.
std::atomic<ThreadIdentity> modeLockHolder{0};
static_assert(std::atomic<ThreadIdentity>::is_always_lock_free, "taken in signal handlers");
std::atomic<int> modeLockWaiters{0};

// The signals that the processor raises on the instruction that caused them. Blocked, such
// a signal is not held back: the kernel ends the process by it at once, unreported and
// with the terminal's mode as the holder left it. So the lock leaves them deliverable.
constexpr int synchronousFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS};

// Every change of the mode, from any thread or signal handler. A handler may take it, so
// it is made of an atomic, and its holder blocks every signal it can while it holds it: no
// handler can then interrupt the holder on its own thread and wait for it for ever. A
// waiter only ever waits for another thread's tcsetattr. The holder's errno is kept for
// it: the thread a signal handler interrupted finds errno as it left it.
//
// The one handler that can interrupt the holder is a fault's, on the holder's own thread,
// whose end of the run gives the mode back: it finds the lock held by its thread, takes
// it over as it stands, and never gives it up (the holder it interrupted never goes on).
//
// The wait looks again and again without a pause, so its looks take the lock only when
// nobody waits for it: a handler that must give the mode back (a CPU-time limit's, just
// before the hard limit ends the process) gets the lock at the next release, not once
// the wait happens to be between two looks.
class ModeLock {
  public:
    enum class Waiting { forTheLock, notWhileWanted };

    explicit ModeLock(Waiting waiting = Waiting::forTheLock) : savedErrno_(errno) {
        sigset_t blocked;
        sigfillset(&blocked);
        for (int signalNumber : synchronousFaultSignals) sigdelset(&blocked, signalNumber);
        pthread_sigmask(SIG_BLOCK, &blocked, &previousMask_);
        const ThreadIdentity self = currentThread();
        if (modeLockHolder.load() == self) {
            held_ = true;  // a fault's end of the run, on the holder's thread
            return;
        }
        if (waiting == Waiting::notWhileWanted) {
            took_ = held_ = modeLockWaiters.load() == 0 && take(self);
            return;
        }
        modeLockWaiters.fetch_add(1);
        while (!take(self)) pauseOneMillisecond();
        modeLockWaiters.fetch_sub(1);
        took_ = held_ = true;
    }
    ~ModeLock() {
        if (took_) modeLockHolder.store(0, std::memory_order_release);
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        errno = savedErrno_;
    }
    ModeLock(const ModeLock&) = delete;
    ModeLock& operator=(const ModeLock&) = delete;

    bool held() const { return held_; }

  private:
    static bool take(ThreadIdentity self) {
        ThreadIdentity nobody = 0;
        return modeLockHolder.compare_exchange_strong(nobody, self, std::memory_order_acquire);
    }

    int savedErrno_;
    sigset_t previousMask_;
    bool held_ = false;
    bool took_ = false;  // taken here, so given up here
};

bool inForeground(int descriptor) {
    return tcgetpgrp(descriptor) == getpgrp();
}

// TCSANOW, not TCSAFLUSH: the key must stay pending for the shell. The lock blocks
// SIGTTOU, so giving the mode back from a background job does not stop it.
bool setMode(int descriptor, const termios& mode) {
    int result;
    do {
        result = tcsetattr(descriptor, TCSANOW, &mode);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// The caller holds the lock; the process is in the terminal's foreground.
void keepChangesMade(TerminalModeState& s, const termios& now) {
    if (s.owned && !allUndone(now, s.changes)) {
        // Some of the wait's changes are still in place, so the user's settings are still
        // the saved ones; whatever another process changed besides stays as it made it.
        s.ownMode = withChangesMade(now, s.changes);
        if (!allMade(now, s.changes)) (void)setMode(s.descriptor, s.ownMode);
        return;
    }
    // The wait's settings on the terminal are the user's: they are taken over. A mode that
    // has them all off already (another wait's, or the user's own) is nobody's to undo.
    const WaitChanges changes = changesOver(now);
    s.owned = false;
    if (!changes.any()) return;
    // Owned from before the change is made: a fault while it is made still gives it back.
    s.userMode = now;
    s.changes = changes;
    s.ownMode = withChangesMade(now, changes);
    s.owned = true;
    if (!setMode(s.descriptor, s.ownMode)) s.owned = false;
}

// The caller holds the lock. Another job has the terminal, so the wait's mode does not
// belong there. Still exactly as the process left it (a shell that leaves a stopped job's
// mode on the terminal, or a look that found the process in the foreground just before a
// stop took it to the background), it is given back now; any other mode is the other
// job's own.
void releaseInBackground(TerminalModeState& s, const termios& now) {
    if (!s.owned) return;
    if (!sameMode(now, s.ownMode)) {
        s.owned = false;
        return;
    }
    if (setMode(s.descriptor, withChangesUndone(now, s.changes))) s.owned = false;
}

// The caller holds the lock. Returns whether the process is in the foreground.
bool follow(TerminalModeState& s) {
    const bool foreground = inForeground(s.descriptor);
    if (!s.waiting || s.stopped || s.ended) return foreground;
    termios now{};
    if (tcgetattr(s.descriptor, &now) != 0) return foreground;
    if (foreground) {
        keepChangesMade(s, now);
    } else {
        releaseInBackground(s, now);
    }
    return foreground;
}

// The caller holds the lock. Only the wait's own settings go back: a change that another
// process made to the others stays.
void giveBack(TerminalModeState& s) {
    if (!s.owned) return;
    termios now{};
    if (tcgetattr(s.descriptor, &now) != 0) return;  // the terminal has gone
    if (!inForeground(s.descriptor)) {
        releaseInBackground(s, now);
    } else if (setMode(s.descriptor, withChangesUndone(now, s.changes))) {
        s.owned = false;
    }
}

}  // namespace

void beginKeyWaitMode(int terminalDescriptor) {
    ModeLock lock;
    state.descriptor = terminalDescriptor;
    state.waiting = true;
}

bool followKeyWaitMode() {
    // Wanted by another thread: this look leaves the mode and the keys to the next one.
    ModeLock lock(ModeLock::Waiting::notWhileWanted);
    return lock.held() && state.descriptor >= 0 && follow(state);
}

void restoreTerminalMode() {
    ModeLock lock;
    TerminalModeState& s = state;
    s.ended = true;  // a later continue, or a first look while the process exits, applies nothing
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
    if (s.descriptor >= 0) (void)follow(s);
}

}  // namespace zolvex::platform::posix

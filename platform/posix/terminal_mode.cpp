#include "platform/posix/terminal_mode.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <mutex>

namespace zolvex::platform::posix {
namespace {

struct TerminalModeState {
    std::mutex lock;  // every change of the mode, from any thread
    int descriptor = -1;
    bool saved = false;
    termios savedMode{};
    bool wanted = false;   // the wait asked for its mode and the run has not ended
    bool applied = false;  // the wait's mode is on the terminal now
    bool stopped = false;  // a job stop is under way: nothing is applied until it ends
    bool ended = false;    // the run is ending: the mode is never applied again
};

TerminalModeState& state() {
    // Never destroyed: the exit path may restore the mode after static destruction began.
    static TerminalModeState* instance = new TerminalModeState;
    return *instance;
}

termios keyWaitMode(const termios& saved) {
    termios mode = saved;
    // Without ICANON a single key is pending at once; ISIG stays, so the interrupt
    // keys still signal; IXON off so Ctrl-S and Ctrl-Q count as keys.
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
    return mode;
}

bool inForeground(int descriptor) {
    return tcgetpgrp(descriptor) == getpgrp();
}

// TCSANOW, not TCSAFLUSH: the key must stay pending for the shell. SIGTTOU is held off
// for the call, so giving the mode back from a background job does not stop it.
int setMode(int descriptor, const termios& mode) {
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &previous);
    int result;
    do {
        result = tcsetattr(descriptor, TCSANOW, &mode);
    } while (result != 0 && errno == EINTR);
    int error = result == 0 ? 0 : errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

// Caller holds the lock.
int applyWanted(TerminalModeState& s) {
    if (!s.wanted || s.applied || s.stopped || s.ended || !inForeground(s.descriptor)) return 0;
    int error = setMode(s.descriptor, keyWaitMode(s.savedMode));
    if (error == 0) s.applied = true;
    return error;
}

// Caller holds the lock.
void giveBack(TerminalModeState& s) {
    if (!s.applied) return;
    if (setMode(s.descriptor, s.savedMode) == 0) s.applied = false;
}

}  // namespace

int applyKeyWaitMode(int terminalDescriptor) {
    TerminalModeState& s = state();
    std::lock_guard guard(s.lock);
    if (!s.saved) {
        if (tcgetattr(terminalDescriptor, &s.savedMode) != 0) return errno;
        s.descriptor = terminalDescriptor;
        s.saved = true;
    }
    s.wanted = true;
    return applyWanted(s);
}

void restoreTerminalMode() {
    TerminalModeState& s = state();
    std::lock_guard guard(s.lock);
    s.wanted = false;  // the run is ending: a later continue applies nothing
    s.ended = true;    // nor a first wait that starts while the process exits
    giveBack(s);
}

void suspendTerminalMode() {
    TerminalModeState& s = state();
    std::lock_guard guard(s.lock);
    s.stopped = true;
    giveBack(s);
}

void resumeTerminalMode() {
    TerminalModeState& s = state();
    std::lock_guard guard(s.lock);
    s.stopped = false;
    applyWanted(s);
}

}  // namespace zolvex::platform::posix

#include "platform/posix/terminal_mode.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <functional>

namespace zolvex::platform::posix {
namespace {

// The mode's state is process-wide, so every case runs in a fresh child process that
// takes a new pseudo-terminal as its controlling terminal and so stands in its
// foreground. The child's exit status names the first step that went wrong; 0: none.
int takeNewControllingTerminal() {
    int master = -1, terminal = -1;
    if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) _exit(90);
    if (setsid() < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(91);
    return terminal;  // the master stays open with the child
}

termios modeOf(int terminal) {
    termios mode{};
    if (tcgetattr(terminal, &mode) != 0) _exit(92);
    return mode;
}

// Another process's stty, as far as this process can tell.
void setModeFromOutside(int terminal, const termios& mode) {
    if (tcsetattr(terminal, TCSANOW, &mode) != 0) _exit(93);
}

bool keyWaitModeOn(int terminal) {
    return (modeOf(terminal).c_lflag & ICANON) == 0;
}

termios keyWaitModeOver(termios mode) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
    return mode;
}

bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

[[noreturn]] void failAtStep(int step) {
    _exit(step);
}

void expectMode(int terminal, const termios& expected, int step) {
    if (!sameMode(modeOf(terminal), expected)) failAtStep(step);
}

// Runs the case in a child with a terminal of its own; the case returns nothing when
// every step went as it should.
void runWithTerminal(const std::function<void(int terminal)>& steps) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            steps(takeNewControllingTerminal());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// An interrupt can end the run just as the wait starts: once the mode is given back for
// the end of the run, a wait that looks later must not get it.
TEST(TerminalMode, NothingIsAppliedAfterTheRunsLastRestore) {
    runWithTerminal([](int terminal) {
        beginKeyWaitMode(terminal);
        if (!followKeyWaitMode() || !keyWaitModeOn(terminal)) failAtStep(1);
        restoreTerminalMode();
        if (keyWaitModeOn(terminal)) failAtStep(2);
        followKeyWaitMode();
        resumeTerminalMode();
        if (keyWaitModeOn(terminal)) failAtStep(3);
    });
}

// A wait that starts while a job stop is under way gets its mode when the job is
// continued, not while it is stopped.
TEST(TerminalMode, StopHoldsTheModeOffUntilTheContinue) {
    runWithTerminal([](int terminal) {
        suspendTerminalMode();
        beginKeyWaitMode(terminal);
        followKeyWaitMode();
        if (keyWaitModeOn(terminal)) failAtStep(1);
        resumeTerminalMode();
        if (!keyWaitModeOn(terminal)) failAtStep(2);
        suspendTerminalMode();
        if (keyWaitModeOn(terminal)) failAtStep(3);
        resumeTerminalMode();
        if (!keyWaitModeOn(terminal)) failAtStep(4);
        restoreTerminalMode();
        if (keyWaitModeOn(terminal)) failAtStep(5);
    });
}

// What the end of the run leaves on the terminal after other processes have changed its
// mode during the wait: the wait's three settings as the user had them, whatever else
// those processes set.
TEST(TerminalMode, EndGivesBackTheWaitsSettingsAsTheUserHadThem) {
    struct Case {
        const char* name;
        // From the user's mode: what another process puts on the terminal during the
        // wait, and what the end must leave.
        termios (*during)(const termios& user);
        termios (*after)(const termios& user);
    };
    static const Case cases[] = {
        // Found before the wait, another wait's mode is nobody's to undo; put on during the
        // wait, it cannot be told from the wait's own.
        {"another wait's mode", [](const termios& user) { return keyWaitModeOver(user); },
         [](const termios& user) { return user; }},
        {"another setting changed: it stays, the wait's settings go back",
         [](const termios& user) {
             termios mode = keyWaitModeOver(user);
             mode.c_cc[VKILL] = 0x0B;
             return mode;
         },
         [](const termios& user) {
             termios mode = user;
             mode.c_cc[VKILL] = 0x0B;
             return mode;
         }},
        {"echo alone turned on: the user's settings are still the saved ones",
         [](const termios& user) {
             termios mode = keyWaitModeOver(user);
             mode.c_lflag |= ECHO;
             return mode;
         },
         [](const termios& user) { return user; }},
        {"echo and flow control turned on, line editing left off: still the saved ones",
         [](const termios& user) {
             termios mode = keyWaitModeOver(user);
             mode.c_lflag |= ECHO;
             mode.c_iflag |= IXON;
             return mode;
         },
         [](const termios& user) { return user; }},
        {"the user's settings put back with other flags: that is the user's mode now",
         [](const termios& user) {
             termios mode = user;
             mode.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
             mode.c_iflag |= IXANY;
             return mode;
         },
         [](const termios& user) {
             termios mode = user;
             mode.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
             mode.c_iflag |= IXANY;
             return mode;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Once before the wait: what the wait found is what the end leaves. Once during the
        // wait, followed by a look and a stray continue.
        for (bool beforeTheWait : {true, false}) {
            SCOPED_TRACE(beforeTheWait ? "before the wait" : "during the wait");
            runWithTerminal([&](int terminal) {
                const termios user = modeOf(terminal);
                if (beforeTheWait) setModeFromOutside(terminal, c.during(user));
                beginKeyWaitMode(terminal);
                followKeyWaitMode();
                const termios begun = beforeTheWait ? c.during(user) : user;
                if (!keyWaitModeOn(terminal)) failAtStep(1);
                if (!beforeTheWait) {
                    setModeFromOutside(terminal, c.during(user));
                    followKeyWaitMode();
                    resumeTerminalMode();
                    if (!keyWaitModeOn(terminal)) failAtStep(2);
                }
                restoreTerminalMode();
                expectMode(terminal, beforeTheWait ? begun : c.after(user), 3);
            });
        }
    }
}

}  // namespace
}  // namespace zolvex::platform::posix

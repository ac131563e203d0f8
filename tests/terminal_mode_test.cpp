#include "platform/posix/terminal_mode.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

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

bool keyWaitModeOn(int terminal) {
    termios mode{};
    if (tcgetattr(terminal, &mode) != 0) _exit(92);
    return (mode.c_lflag & ICANON) == 0;
}

[[noreturn]] void failAtStep(int step) {
    _exit(step);
}

class TerminalModeTest : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// An interrupt can end the run just as the wait starts: once the mode is given back for
// the end of the run, a wait that asks for it later must not get it.
TEST_F(TerminalModeTest, NothingIsAppliedAfterTheRunsLastRestore) {
    EXPECT_EXIT(
        {
            int terminal = takeNewControllingTerminal();
            if (applyKeyWaitMode(terminal) != 0 || !keyWaitModeOn(terminal)) failAtStep(1);
            restoreTerminalMode();
            if (keyWaitModeOn(terminal)) failAtStep(2);
            applyKeyWaitMode(terminal);
            resumeTerminalMode();
            if (keyWaitModeOn(terminal)) failAtStep(3);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A wait that starts while a job stop is under way gets its mode when the job is
// continued, not while it is stopped.
TEST_F(TerminalModeTest, StopHoldsTheModeOffUntilTheContinue) {
    EXPECT_EXIT(
        {
            int terminal = takeNewControllingTerminal();
            suspendTerminalMode();
            applyKeyWaitMode(terminal);
            if (keyWaitModeOn(terminal)) failAtStep(1);
            resumeTerminalMode();
            if (!keyWaitModeOn(terminal)) failAtStep(2);
            suspendTerminalMode();
            if (keyWaitModeOn(terminal)) failAtStep(3);
            resumeTerminalMode();
            if (!keyWaitModeOn(terminal)) failAtStep(4);
            restoreTerminalMode();
            if (keyWaitModeOn(terminal)) failAtStep(5);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zolvex::platform::posix

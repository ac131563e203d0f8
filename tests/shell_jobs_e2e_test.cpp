// The real program under real shells, as users run it: sent to the background and
// brought forward, stopped and continued, two at once in one script or one pipeline. The
// terminal must end each run in the mode the user had, and the keys typed at the shell
// must stay the shell's.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process_state.h"
#include "tests/support/program_under_test.h"
#include "tests/support/pty_session.h"
#include "tests/support/shell_session.h"

namespace zolvex::testing {
namespace {

const std::string rootsProgram = rootsUnderTest(ROOTS_PROGRAM);

// The wait's mode on top of the user's: no line editing, no echo, no output flow control.
TerminalModeSnapshot keyWaitModeOver(TerminalModeSnapshot userMode) {
    userMode.localFlags &= ~static_cast<unsigned long>(ICANON | ECHO);
    userMode.inputFlags &= ~static_cast<unsigned long>(IXON);
    return userMode;
}

bool modeBecomes(PtySession& terminal, const TerminalModeSnapshot& expected) {
    return waitUntil([&] { return terminal.terminalMode() == expected; });
}

// A folder of the test's own for the report files; removed with everything in it.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        char name[] = "/tmp/roots-shell-jobs-XXXXXX";
        if (mkdtemp(name) != nullptr) path = name;
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string file(const char* name) const { return (path / name).string(); }
};

// The program has written its report and looks at the terminal, again and again.
bool waitBegun(pid_t job) {
    return waitUntil([&] { return hasTtyOpen(job); }) && RunMark(job).ranOnFor();
}

// What the user has at the shell: the mode while it waits at its prompt, and the mode it
// gives the commands it runs (`stty -g`).
struct ShellModes {
    TerminalModeSnapshot atPrompt;
    std::string forCommands;
    bool operator==(const ShellModes&) const = default;
};

ShellModes shellModes(ShellSession& shell) {
    ShellModes modes;
    modes.atPrompt = shell.terminal().terminalMode();
    const auto shown = shell.run("stty -g");
    if (shown) modes.forCommands = shown->substr(shown->find('\n') + 1);
    return modes;
}

// The job has the terminal with the wait's mode on: a blank typed ends it, stays for the
// shell, and the shell's modes are what they were before the job.
void expectBlankEndsTheJob(ShellSession& shell, const ShellModes& before) {
    PtySession& terminal = shell.terminal();
    ASSERT_TRUE(modeBecomes(terminal, keyWaitModeOver(terminal.initialTerminalMode())))
        << "the job in the foreground has not taken the wait's mode";
    terminal.type(" ");
    ASSERT_TRUE(shell.waitForPrompt().has_value()) << "the blank did not end the job";
    EXPECT_EQ(shell.lastStatus(), 0);
    EXPECT_EQ(shellModes(shell), before);
}

// bash and zsh bring a job that runs in the background forward without a continue: the
// wait must take its mode all the same, or a key is echoed and waits for Enter.
TEST(RootsUnderAShell, JobBroughtForwardWithoutAContinueTakesTheWaitsMode) {
    const struct {
        const char* name;
        bool startedInTheForeground;  // then stopped with Ctrl-Z and sent on with bg
    } cases[] = {{"roots &, fg", false}, {"roots, Ctrl-Z, bg, fg", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        ShellSession shell(bash());
        ASSERT_TRUE(shell.started()) << shell.terminal().screen();
        const ShellModes before = shellModes(shell);
        const std::string command = rootsProgram + " > " + scratch.file("report");
        if (c.startedInTheForeground) {
            shell.start(command);
            ASSERT_TRUE(modeBecomes(shell.terminal(),
                                    keyWaitModeOver(shell.terminal().initialTerminalMode())));
            const pid_t job = shell.terminal().foregroundProcessGroup();
            shell.terminal().type("\x1a");
            ASSERT_TRUE(shell.waitForPrompt().has_value()) << "Ctrl-Z did not stop the job";
            ASSERT_TRUE(shell.run("bg").has_value());
            ASSERT_TRUE(waitUntil([&] { return processState(job) != 'T'; })) << "not continued";
            ASSERT_TRUE(RunMark(job).ranOnFor());
        } else {
            ASSERT_TRUE(waitBegun(shell.startInBackground(command)));
        }
        shell.start("fg");
        expectBlankEndsTheJob(shell, before);
    }
}

// Keys typed at the shell while the wait runs in the background are a command line for
// the shell, not the key the wait waits for.
TEST(RootsUnderAShell, WaitInTheBackgroundLeavesTheKeysToTheShell) {
    for (const Shell* kind : {&bash(), &dash()}) {
        SCOPED_TRACE(kind->name);
        ScratchFolder scratch;
        ShellSession shell(*kind);
        ASSERT_TRUE(shell.started()) << shell.terminal().screen();
        const ShellModes before = shellModes(shell);
        const pid_t job = shell.startInBackground(rootsProgram + " > " + scratch.file("report"));
        ASSERT_TRUE(waitBegun(job));

        const RunMark beforeTheKeys(job);
        const auto shown = shell.run("echo typed-at-the-shell");
        ASSERT_TRUE(shown.has_value());
        EXPECT_NE(shown->find("\ntyped-at-the-shell"), std::string::npos) << *shown;
        EXPECT_TRUE(beforeTheKeys.ranOnFor()) << "the wait ended on keys typed at the shell";

        shell.start("fg");
        expectBlankEndsTheJob(shell, before);
    }
}

// Two waits at once in one process group, however they end, leave the terminal in the
// mode it had before either began.
TEST(RootsUnderAShell, TwoWaitsOfOneProcessGroupLeaveTheUsersMode) {
    ScratchFolder scratch;
    const std::string roots = rootsProgram;
    const struct {
        const char* name;
        std::string script;
    } scripts[] = {
        {"two jobs of one script", roots + " > " + scratch.file("first") + " & " + roots + " > " +
                                       scratch.file("second") + "; wait"},
        {"one pipeline", roots + " | " + roots + " > " + scratch.file("second")},
    };
    // The wait ended first, by SIGTERM; -1: the one key ends both.
    const int endedFirst[] = {-1, 0, 1};
    for (const auto& script : scripts) {
        for (int first : endedFirst) {
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(std::string(script.name) + ", ended first: " + std::to_string(first) +
                             ", round " + std::to_string(round));
                PtyOptions options;
                options.arguments = {"-c", script.script};
                PtySession session("/bin/sh", options);
                ASSERT_TRUE(session.started()) << session.failure();
                const TerminalModeSnapshot waitMode =
                    keyWaitModeOver(session.initialTerminalMode());
                std::vector<pid_t> waits;
                ASSERT_TRUE(waitUntil([&] {
                    waits = childrenOf(session.pid());
                    return waits.size() == 2;
                }));
                for (pid_t wait : waits) ASSERT_TRUE(waitBegun(wait));
                ASSERT_TRUE(modeBecomes(session, waitMode));

                if (first >= 0) {
                    ASSERT_EQ(kill(waits[first], SIGTERM), 0);
                    ASSERT_TRUE(waitUntil([&] { return processState(waits[first]) == '?'; }));
                    const pid_t other = waits[1 - first];
                    ASSERT_TRUE(modeBecomes(session, waitMode))
                        << "the other wait lost its mode: "
                        << ::testing::PrintToString(session.terminalMode()) << ", the other "
                        << processState(other) << " screen [" << session.screen() << "]";
                }
                session.type("k");
                ASSERT_TRUE(session.waitForExit().has_value()) << "the key did not end the waits";
                EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
            }
        }
    }
}

// dash leaves a stopped job's mode on the terminal and reads the next command blind. A
// partial stty typed there, then fg: what the wait finds has its own settings in place,
// so it is not the user's mode; the end gives the user's settings back, and the setting
// stty changed stays.
TEST(RootsUnderAShell, SttyAtABlindPromptThenFgLeavesTheUsersSettings) {
    ShellSession shell(dash());
    ASSERT_TRUE(shell.started()) << shell.terminal().screen();
    PtySession& terminal = shell.terminal();
    const ShellModes before = shellModes(shell);
    shell.start(rootsProgram);
    ASSERT_TRUE(terminal.waitForScreen("Apasa orice tasta"));
    ASSERT_TRUE(modeBecomes(terminal, keyWaitModeOver(terminal.initialTerminalMode())));
    const pid_t job = terminal.foregroundProcessGroup();
    ASSERT_TRUE(otherThreadsAsleep(job));
    ASSERT_EQ(kill(-job, SIGSTOP), 0);
    ASSERT_TRUE(shell.waitForPrompt().has_value()) << "the stop did not reach the shell";
    ASSERT_TRUE(shell.run("stty kill ^K").has_value());

    const SignalMark beforeTheContinue(job);
    shell.start("fg");
    ASSERT_TRUE(beforeTheContinue.dealtWith()) << "not continued";
    ASSERT_TRUE(RunMark(job).ranOnFor());
    terminal.type(" ");
    ASSERT_TRUE(shell.waitForPrompt().has_value()) << "the blank did not end the job";
    EXPECT_EQ(shell.lastStatus(), 0);

    ShellModes expected = before;
    expected.atPrompt.controlCharacters[VKILL] = 0x0B;
    const ShellModes after = shellModes(shell);
    EXPECT_EQ(after.atPrompt, expected.atPrompt);
    EXPECT_NE(after.forCommands, before.forCommands) << "stty's kill character was undone";
}

}  // namespace
}  // namespace zolvex::testing

// Runs a program as a person does: in a pseudo-terminal of its own, with keys typed
// into it and its screen read back, every wait bounded in time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/exit_status.h"
#include "tests/support/pipe.h"

namespace zolvex::testing {

using namespace std::chrono_literals;

// The parts of a terminal's mode that a program may change.
struct TerminalModeSnapshot {
    unsigned long inputFlags = 0, outputFlags = 0, controlFlags = 0, localFlags = 0;
    std::vector<unsigned char> controlCharacters;
    bool operator==(const TerminalModeSnapshot&) const = default;
};

// How a test failure shows a mode: its flags in octal, as termios.h writes them, and its
// control characters.
void PrintTo(const TerminalModeSnapshot& mode, std::ostream* out);

struct PtyOptions {
    std::vector<std::string> arguments;  // after the program's own name
    // Where each standard stream of the program goes: the terminal (the default),
    // closed, or a descriptor of the test (a file or a pipe end), duplicated into place.
    static constexpr int terminal = -1;
    static constexpr int closed = -2;
    int standardInput = terminal;
    int standardOutput = terminal;
    int standardError = terminal;
    // False: the program starts in a session of its own with no controlling terminal
    // (its streams may still be the terminal's descriptors).
    bool controllingTerminal = true;
    // Typed into the terminal before the program starts.
    std::string typeAhead;
    unsigned short rows = 24, columns = 80;
    // Runs in the program's process just before it starts, once its streams and
    // signals are in place: where a test sets limits, a user, ignored signals or a
    // system-call filter, as a shell or a sandbox would (tests/support/child_setup.h).
    std::function<void()> setUpChild;
};

class PtySession {
  public:
    // Starts the program; on failure started() is false and failure() says why.
    PtySession(const std::string& program, const PtyOptions& options = {});
    ~PtySession();  // kills the program if it still runs
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& failure() const { return failure_; }
    pid_t pid() const { return pid_; }

    // Everything the program has put on the screen so far (bytes as the terminal
    // delivered them, CR LF output processing included).
    const std::string& screen();
    // Reads the screen until it holds text at `from` or after, or the bound passes. True
    // when it does.
    bool waitForScreen(std::string_view text, std::chrono::milliseconds bound = 30s,
                       std::size_t from = 0);

    // Types bytes at the keyboard ("\x03" is the interrupt key).
    void type(std::string_view keys);
    // Hangs up the terminal: the test's side of it is closed.
    void hangUp();
    void sendSignal(int signalNumber);

    // Waits for the program to end; empty when it has not ended within the bound.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds bound = 30s);
    // True when the program is still running after the whole bound.
    bool stillRunningAfter(std::chrono::milliseconds bound);
    // Ends the program at once (SIGKILL) and reaps it.
    void kill();

    // The terminal's mode now, as the program's side sees it, and as it was just before
    // the program started.
    TerminalModeSnapshot terminalMode() const;
    // Changes the terminal's mode as the user's stty would. False when it did not take.
    bool setTerminalMode(const TerminalModeSnapshot& mode);
    const TerminalModeSnapshot& initialTerminalMode() const { return initialMode_; }
    // Bytes typed into the terminal and not read by anyone yet.
    int pendingInput() const;
    // The terminal's foreground process group: a job-control shell's foreground job.
    pid_t foregroundProcessGroup() const;
    // Reads (and so removes) the pending input, as the shell would after the program.
    std::string takePendingInput();

  private:
    void drainScreen(std::chrono::milliseconds wait);

    int master_ = -1;
    int slave_ = -1;  // kept open: the terminal's state outlives the program
    pid_t pid_ = -1;
    std::optional<ExitStatus> exit_;
    std::string screen_;
    std::string failure_;
    TerminalModeSnapshot initialMode_;
};

// A program in a pseudo-terminal whose standard output and error go to pipes that the
// test reads. The test's write ends are closed once the program has its own, so a
// read sees the end of each stream when the program ends.
struct PipedSession {
    Pipe output, errors;
    PtySession session;
    explicit PipedSession(const std::string& program, PtyOptions options = {});
};

std::string readFile(const std::string& path);

}  // namespace zolvex::testing

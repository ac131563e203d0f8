// An interactive shell in a pseudo-terminal of its own, used as a person uses one:
// command lines typed at its prompt, its answers read off the screen, its jobs sent to
// the background and brought forward. For behaviour that only a real shell's job
// control shows.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "tests/support/pty_session.h"

namespace zolvex::testing {

struct Shell {
    const char* name;
    std::string path;
    std::vector<std::string> arguments;  // for an interactive shell with job control
};

// bash with readline, as most users meet it; dash (/bin/sh on Debian), which has no line
// editing and leaves a stopped job's mode on the terminal.
const Shell& bash();
const Shell& dash();

class ShellSession {
  public:
    explicit ShellSession(const Shell& shell);
    bool started() const { return terminal_.started() && prompted_; }
    PtySession& terminal() { return terminal_; }

    // Types a command line and waits for the next prompt. Returns what the shell showed
    // in between (its echo of the line included), or nothing when no prompt came.
    std::optional<std::string> run(const std::string& line);
    // Types a command line that hands the terminal to a job; the prompt comes when it
    // ends or stops (waitForPrompt).
    void start(const std::string& line);
    // Waits for the prompt after everything shown so far; returns what came before it.
    std::optional<std::string> waitForPrompt();
    // Starts `line &` and returns the job's process id ($!).
    pid_t startInBackground(const std::string& line);
    // The exit status of the last command ($?), or -1.
    int lastStatus();

  private:
    PtySession terminal_;
    std::size_t seen_ = 0;  // the screen up to here has been answered for
    bool prompted_ = false;
};

}  // namespace zolvex::testing

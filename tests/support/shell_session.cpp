/*
 * Drives an interactive bash or dash as a person would, cutting the screen at each prompt. The
 * child's environment sets a prompt unlike any command output. seen_ marks the end of the last
 * prompt consumed, so each call returns only what came after it.
 */
#include "tests/support/shell_session.h"

#include <stdlib.h>

namespace zolvex::testing {
namespace {

// Unlike anything a command of the tests prints.
constexpr const char* prompt = "roots-test-prompt$ ";

PtyOptions interactive(const Shell& shell) {
    PtyOptions options;
    options.arguments = shell.arguments;
    options.setUpChild = [] {
        // No start-up files, no history file, no terminal capabilities to draw with: the
        // screen holds what the shell and its commands print, and nothing else.
        setenv("PS1", prompt, 1);
        setenv("TERM", "dumb", 1);
        setenv("HISTFILE", "/dev/null", 1);
        unsetenv("ENV");
        unsetenv("BASH_ENV");
    };
    return options;
}

}  // namespace

const Shell& bash() {
    static const Shell shell{"bash", "/bin/bash", {"--norc", "--noprofile", "-i"}};
    return shell;
}

const Shell& dash() {
    static const Shell shell{"dash", "/bin/dash", {"-i"}};
    return shell;
}

ShellSession::ShellSession(const Shell& shell) : terminal_(shell.path, interactive(shell)) {
    // The first prompt is consumed here, so seen_ starts after the shell's start-up output and the
    // first run returns only its own line.
    prompted_ = terminal_.started() && waitForPrompt().has_value();
}

std::optional<std::string> ShellSession::waitForPrompt() {
    std::optional<std::string> shown;
    terminal_.waitForScreen(prompt, 30s, seen_);
    const std::string& screen = terminal_.screen();
    const std::size_t at = screen.find(prompt, seen_);
    if (at == std::string::npos) return shown;
    shown = screen.substr(seen_, at - seen_);
    // Example: with the first prompt at 0, seen_ becomes 19, the prompt's length. When no prompt
    // came, seen_ is left where it was and the result is empty.
    seen_ = at + std::string(prompt).size();
    return shown;
}

void ShellSession::start(const std::string& line) {
    terminal_.type(line + "\n");
}

std::optional<std::string> ShellSession::run(const std::string& line) {
    start(line);
    return waitForPrompt();
}

pid_t ShellSession::startInBackground(const std::string& line) {
    if (!run(line + " &")) return -1;
    const auto shown = run("echo job=$!");
    if (!shown) return -1;
    // The echo of the typed line reads "echo job=$!", with no newline before job=, so this finds
    // only the output line. atol stops at the CR that ends it.
    const std::size_t at = shown->find("\njob=");
    return at == std::string::npos ? -1 : static_cast<pid_t>(std::atol(shown->c_str() + at + 5));
}

int ShellSession::lastStatus() {
    const auto shown = run("echo status=$?");
    if (!shown) return -1;
    const std::size_t at = shown->find("\nstatus=");
    return at == std::string::npos ? -1 : std::atoi(shown->c_str() + at + 8);
}

}  // namespace zolvex::testing

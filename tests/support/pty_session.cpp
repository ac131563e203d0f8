/*
 * Runs a program as a child on the slave side of a pseudo-terminal, optionally as its controlling
 * terminal, while the test works the master side. type writes keystrokes to the master;
 * drainScreen appends whatever the program wrote to screen_, which waitForScreen searches. A
 * close-on-exec pipe reports a failed exec: end of file means exec succeeded, and an errno value
 * means it failed. waitForExit reaps the child and caches its status. After that, sendSignal and
 * kill do nothing, so a reused pid is never signalled. PipedSession points standard output and
 * error at pipes instead of the terminal.
 */
#include "tests/support/pty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zolvex::testing {
namespace {

void closeDescriptorsFrom(int first) {
#ifdef SYS_close_range
    // ~0U as the upper bound closes every descriptor from first upward; if the call is missing or
    // fails, a loop up to 4096 is used instead.
    if (syscall(SYS_close_range, first, ~0U, 0) == 0) return;
#endif
    for (int fd = first; fd < 4096; ++fd) close(fd);
}

// Puts the stream's chosen source at position `target` in the child.
void placeStream(int choice, int slave, int target) {
    // closed leaves the stream shut; terminal picks the slave; any other value is a descriptor the
    // test supplied.
    if (choice == PtyOptions::closed) {
        close(target);
        return;
    }
    int source = choice == PtyOptions::terminal ? slave : choice;
    if (source != target) dup2(source, target);
}

// In the child, between fork and exec: async-signal-safe calls only, and the test's own
// set-up (the test process runs no other thread).
[[noreturn]] void startChild(const std::string& program, char* const* argv,
                             const PtyOptions& options, int master, int slave, int errorPipe) {
    // setsid makes the child leader of a new session with no controlling terminal, which TIOCSCTTY
    // needs before it can adopt the slave.
    setsid();
    if (options.controllingTerminal) ioctl(slave, TIOCSCTTY, 0);
    // Sources above 2 first, so no placement overwrites a source still to be used.
    int sources[3] = {options.standardInput, options.standardOutput, options.standardError};
    for (int& source : sources) {
        // For example, if output's source is 0 and input's placement puts the slave on 0 first,
        // output would copy the slave instead of the test's descriptor.
        if (source >= 0 && source <= 2) source = fcntl(source, F_DUPFD, 10);
    }
    // The slave may itself sit at 0 to 2, so it gets a copy at 10 or above for the same reason.
    int slaveCopy = fcntl(slave, F_DUPFD, 10);
    for (int target = 0; target < 3; ++target) placeStream(sources[target], slaveCopy, target);
    // Only the error pipe survives until exec; it closes itself there.
    int keep = fcntl(errorPipe, F_DUPFD_CLOEXEC, 3);
    if (keep > 3) {
        dup2(keep, 3);
        fcntl(3, F_SETFD, FD_CLOEXEC);
    }
    (void)master;
    // The original copy above 3 is closed here too. If no copy could be made, descriptor 3 is
    // closed as well.
    closeDescriptorsFrom(4);
    if (keep < 0) closeDescriptorsFrom(3);

    sigset_t none;
    sigemptyset(&none);
    // exec keeps the signal mask and ignored signals, so the program starts with none blocked and
    // the listed signals at their defaults.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signalNumber : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU}) {
        signal(signalNumber, SIG_DFL);
    }
    // The test's own set-up runs last, so it can override what came before.
    if (options.setUpChild) options.setUpChild();
    execv(program.c_str(), argv);
    int error = errno;
    (void)!write(3, &error, sizeof error);
    // The errno value written to 3 is what the parent reads as the exec failure.
    _exit(127);
}

}  // namespace

PtySession::PtySession(const std::string& program, const PtyOptions& options) {
    winsize size{};
    size.ws_row = options.rows;
    size.ws_col = options.columns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        failure_ = std::string("openpty: ") + std::strerror(errno);
        return;
    }
    // Close-on-exec keeps later children from inheriting the terminal. A non-blocking master lets
    // drainScreen read until the master has nothing left.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Keys typed before fork are already waiting when the program starts, and initialMode_ records
    // the mode before the program changes it.
    if (!options.typeAhead.empty()) type(options.typeAhead);
    initialMode_ = terminalMode();

    std::vector<std::string> words{program};
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    // argv points into words, which lives until the constructor returns, past fork and exec.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        failure_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    pid_t pid = fork();
    if (pid == 0) startChild(program, argv.data(), options, master_, slave_, errorPipe[1]);
    // The parent closes its write end, so the read below sees end of file once exec closes the
    // child's copy.
    close(errorPipe[1]);
    if (pid < 0) {
        failure_ = std::string("fork: ") + std::strerror(errno);
        close(errorPipe[0]);
        return;
    }
    pid_ = pid;
    int execError = 0;
    ssize_t got;
    do {
        got = read(errorPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    close(errorPipe[0]);
    // A full errno value means exec failed: the child is reaped and pid_ becomes -1, so no later
    // call touches it.
    if (got == static_cast<ssize_t>(sizeof execError)) {
        failure_ = "exec " + program + ": " + std::strerror(execError);
        waitForExit(5s);
        pid_ = -1;
    }
}

PtySession::~PtySession() {
    // A child still running when the session ends is killed and reaped.
    if (pid_ > 0 && !exit_) kill();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

void PtySession::drainScreen(std::chrono::milliseconds wait) {
    if (master_ < 0) return;
    pollfd entry{master_, POLLIN, 0};
    // Waits up to `wait` for the first output, then reads until the non-blocking master has
    // nothing left, has ended or reports an error.
    if (poll(&entry, 1, static_cast<int>(wait.count())) <= 0) return;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0) {
            screen_.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return;
    }
}

const std::string& PtySession::screen() {
    drainScreen(0ms);
    return screen_;
}

bool PtySession::waitForScreen(std::string_view text, std::chrono::milliseconds bound,
                               std::size_t from) {
    auto deadline = Clock::now() + bound;
    for (;;) {
        drainScreen(0ms);
        // `from` restricts the search to output after an offset, e.g. screen().size() taken before
        // typing, so text printed earlier cannot match.
        if (screen_.find(text, from) != std::string::npos) return true;
        int left = remainingMilliseconds(deadline);
        if (left == 0) return false;
        drainScreen(std::chrono::milliseconds(left < 20 ? left : 20));
    }
}

void PtySession::type(std::string_view keys) {
    while (!keys.empty()) {
        ssize_t put = write(master_, keys.data(), keys.size());
        if (put < 0) {
            // The master is non-blocking, so a full input queue gives EAGAIN and the write is
            // retried. Any other error drops the remaining keys.
            if (errno == EINTR || errno == EAGAIN) continue;
            return;
        }
        keys.remove_prefix(static_cast<std::size_t>(put));
    }
}

void PtySession::hangUp() {
    // Output written before the hang-up is kept in screen_.
    drainScreen(0ms);
    if (master_ >= 0) close(master_);
    master_ = -1;
}

void PtySession::sendSignal(int signalNumber) {
    if (pid_ > 0 && !exit_) ::kill(pid_, signalNumber);
}

std::optional<ExitStatus> PtySession::waitForExit(std::chrono::milliseconds bound) {
    // A cached status is returned again; a session that never started gives std::nullopt.
    if (exit_ || pid_ <= 0) return exit_;
    auto deadline = Clock::now() + bound;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exit_ = ExitStatus::fromWaitStatus(status);
            drainScreen(0ms);
            return exit_;
        }
        int left = remainingMilliseconds(deadline);
        if (left == 0) return std::nullopt;
        // Waiting in 5 ms slices keeps reading the screen, so the program's output is captured
        // while the test waits for it to end.
        drainScreen(std::chrono::milliseconds(left < 5 ? left : 5));
    }
}

bool PtySession::stillRunningAfter(std::chrono::milliseconds bound) {
    return !waitForExit(bound).has_value();
}

void PtySession::kill() {
    if (pid_ <= 0 || exit_) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Blocks until the killed child is reaped, retrying on interruption.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    exit_ = ExitStatus::fromWaitStatus(status);
}

TerminalModeSnapshot PtySession::terminalMode() const {
    termios mode{};
    TerminalModeSnapshot snapshot;
    // An unreadable slave gives a default snapshot.
    if (tcgetattr(slave_, &mode) != 0) return snapshot;
    snapshot.inputFlags = mode.c_iflag;
    snapshot.outputFlags = mode.c_oflag;
    snapshot.controlFlags = mode.c_cflag;
    snapshot.localFlags = mode.c_lflag;
    snapshot.controlCharacters.assign(mode.c_cc, mode.c_cc + NCCS);
    return snapshot;
}

bool PtySession::setTerminalMode(const TerminalModeSnapshot& snapshot) {
    termios mode{};
    // Starts from the current mode so fields outside the snapshot, such as speeds, stay as they
    // are; a snapshot needs exactly NCCS control characters.
    if (tcgetattr(slave_, &mode) != 0 || snapshot.controlCharacters.size() != NCCS) return false;
    mode.c_iflag = static_cast<tcflag_t>(snapshot.inputFlags);
    mode.c_oflag = static_cast<tcflag_t>(snapshot.outputFlags);
    mode.c_cflag = static_cast<tcflag_t>(snapshot.controlFlags);
    mode.c_lflag = static_cast<tcflag_t>(snapshot.localFlags);
    std::copy(snapshot.controlCharacters.begin(), snapshot.controlCharacters.end(), mode.c_cc);
    // Reads the mode back, because the terminal may not accept every flag; success means the
    // result equals the snapshot.
    return tcsetattr(slave_, TCSANOW, &mode) == 0 && terminalMode() == snapshot;
}

int PtySession::pendingInput() const {
    int pending = -1;
    // Counts bytes typed but not yet read by the program; -1 when the ioctl fails.
    if (ioctl(slave_, FIONREAD, &pending) != 0) return -1;
    return pending;
}

pid_t PtySession::foregroundProcessGroup() const {
    pid_t group = -1;
    // After hangUp the master is closed and the result is -1.
    if (master_ < 0 || ioctl(master_, TIOCGPGRP, &group) != 0) return -1;
    return group;
}

std::string PtySession::takePendingInput() {
    std::string input;
    int flags = fcntl(slave_, F_GETFL);
    // Non-blocking for this drain only, so no pending input returns at once instead of blocking;
    // the old flags are restored afterwards.
    fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
    char buffer[256];
    ssize_t got;
    while ((got = read(slave_, buffer, sizeof buffer)) > 0) {
        input.append(buffer, static_cast<std::size_t>(got));
    }
    fcntl(slave_, F_SETFL, flags);
    return input;
}

// Flags print in octal after a literal 0 and control characters in hex, e.g. a control character
// of 127 prints as " 7f".
void PrintTo(const TerminalModeSnapshot& mode, std::ostream* out) {
    *out << std::oct << "{iflag 0" << mode.inputFlags << ", oflag 0" << mode.outputFlags
         << ", cflag 0" << mode.controlFlags << ", lflag 0" << mode.localFlags << ", cc"
         << std::hex;
    for (unsigned char c : mode.controlCharacters) *out << ' ' << static_cast<int>(c);
    *out << std::dec << '}';
}

namespace {

PtyOptions withPipes(PtyOptions options, const Pipe& output, const Pipe& errors) {
    options.standardOutput = output.writeEnd;
    options.standardError = errors.writeEnd;
    return options;
}

}  // namespace

PipedSession::PipedSession(const std::string& program, PtyOptions options)
    : session(program, withPipes(std::move(options), output, errors)) {
    // The test's write copies are closed once the child has its own, so readAll on the read ends
    // reaches end of file when the program exits.
    output.closeWrite();
    errors.closeWrite();
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened yields empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

}  // namespace zolvex::testing

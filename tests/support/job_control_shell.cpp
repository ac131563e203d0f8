// Runs a program as the foreground job of a terminal, the way an interactive shell
// does: in a process group of its own, with a parent in the same session. A session
// leader alone forms an orphaned group, whose stops the terminal discards; under this
// parent, Ctrl-Z really stops the job.
//
//   job_control_shell [--background] [--restore-mode-on-stop] [--continue-in-background]
//                     [--job-without-threads] PROGRAM [ARGUMENTS...]
//
// When the job stops, the shell takes the terminal back and writes "[job stopped]"
// on it; with --restore-mode-on-stop it first puts back the terminal's mode as it was
// when the shell started, as bash does. A SIGCONT sent to the shell is its `fg`: the job
// gets the terminal and is continued; with --continue-in-background it is `bg`: the job
// is continued and the shell keeps the terminal. With --background the job starts in
// the background, as `PROGRAM &` does, until that first `fg`. With
// --job-without-threads the job runs under an address-space limit smaller than a
// thread's stack, so it can create no thread.
//
// The shell ends as the job ends: with its exit status, or by its signal. After 30
// seconds it kills the job and exits with 124, so no test waits for ever.
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "tests/support/child_setup.h"

namespace {

constexpr int terminalDescriptor = 0;
constexpr unsigned boundSeconds = 30;

void setDefault(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void setIgnored(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

struct JobOptions {
    bool background = false, restoreModeOnStop = false, continueInBackground = false,
         withoutThreads = false;
};

[[noreturn]] void startJob(char** argv, const sigset_t& originalMask, const JobOptions& options) {
    setpgid(0, 0);
    if (!options.background) tcsetpgrp(terminalDescriptor, getpgrp());
    setDefault(SIGTTOU);  // the program must meet the terminal's job control as usual
    sigprocmask(SIG_SETMASK, &originalMask, nullptr);
    if (options.withoutThreads) zolvex::testing::forbidNewThreads();
    execv(argv[0], argv);
    std::perror("exec");
    _exit(127);
}

[[noreturn]] void endAsTheJobEnded(int status) {
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    int signalNumber = WTERMSIG(status);
    setDefault(signalNumber);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signalNumber);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

void say(const char* text) {
    (void)!write(STDOUT_FILENO, text, std::strlen(text));
}

}  // namespace

int main(int argc, char** argv) {
    JobOptions options;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        options.background |= std::strcmp(argv[first], "--background") == 0;
        options.restoreModeOnStop |= std::strcmp(argv[first], "--restore-mode-on-stop") == 0;
        options.continueInBackground |= std::strcmp(argv[first], "--continue-in-background") == 0;
        options.withoutThreads |= std::strcmp(argv[first], "--job-without-threads") == 0;
    }
    if (first == argc) {
        say("usage: job_control_shell [--background] [--restore-mode-on-stop] "
            "[--continue-in-background] [--job-without-threads] PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    termios shellMode{};
    tcgetattr(terminalDescriptor, &shellMode);
    // The shell gives the terminal away and takes it back from the background.
    setIgnored(SIGTTOU);
    sigset_t watched, originalMask;
    sigemptyset(&watched);
    for (int signalNumber : {SIGCHLD, SIGCONT, SIGALRM}) sigaddset(&watched, signalNumber);
    sigprocmask(SIG_BLOCK, &watched, &originalMask);

    pid_t job = fork();
    if (job < 0) return 127;
    if (job == 0) startJob(argv + first, originalMask, options);
    setpgid(job, job);
    if (!options.background) tcsetpgrp(terminalDescriptor, job);
    alarm(boundSeconds);

    for (;;) {
        int signalNumber = 0;
        if (sigwait(&watched, &signalNumber) != 0) continue;
        if (signalNumber == SIGALRM) {
            kill(-job, SIGKILL);
            waitpid(job, nullptr, 0);
            _exit(124);
        }
        if (signalNumber == SIGCONT) {
            if (!options.continueInBackground) tcsetpgrp(terminalDescriptor, job);
            kill(-job, SIGCONT);
            continue;
        }
        int status = 0;
        pid_t changed;
        while ((changed = waitpid(job, &status, WNOHANG | WUNTRACED)) == job) {
            if (!WIFSTOPPED(status)) endAsTheJobEnded(status);
            tcsetpgrp(terminalDescriptor, getpgrp());
            if (options.restoreModeOnStop) tcsetattr(terminalDescriptor, TCSANOW, &shellMode);
            say("[job stopped]\r\n");
        }
    }
}

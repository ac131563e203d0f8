// Console input on POSIX: the controlling terminal, watched with FIONREAD.
//
// The terminal does not let pending bytes be seen without reading them, and it needs
// not: each pending byte stands for a keystroke. That is what a terminal delivers: a
// character key gives its byte, function, cursor and editing keys give escape sequences,
// and modifier keys alone, key releases and mouse or window events give no byte at all.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console_input.h"
#include "platform/posix/beyond_posix.h"
#include "platform/posix/fatal_signals.h"
#include "platform/posix/terminal_mode.h"
#include "platform/standard_error.h"

namespace zolvex::platform {
namespace {

int consoleInput = -1;

// Descriptors 0 to 2 belong to the standard streams: one of them may be closed now and
// must not be taken over by the terminal.
int aboveStandardStreams(int descriptor) {
    if (descriptor > 2) return descriptor;
    const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    const int error = errno;
    close(descriptor);
    errno = error;
    return moved;
}

// A descriptor of its own on the controlling terminal, or -1 with errno (ENXIO: the
// process has none).
int openControllingTerminal() {
    int descriptor;
    do {
        descriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor < 0 ? -1 : aboveStandardStreams(descriptor);
}

// A standard stream that already is the controlling terminal, for a process that may
// open no more descriptors; -1 when none is.
int standardStreamOnTheTerminal() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (tcgetsid(descriptor) == getsid(0)) return descriptor;
    }
    return -1;
}

// The first of these signals that the process does not ignore ends the wait: the
// interrupt as the interrupt key would (status 0), the hang-up as a closed terminal
// (status 2), the termination by itself. A script's background job starts with the
// interrupt ignored, and it stays ignored; SIGKILL is never ignored.
struct SignalThatEnds {
    int signalNumber;
    const char* killOption;
};
constexpr SignalThatEnds signalsThatEnd[] = {
    {SIGINT, "-INT"}, {SIGHUP, "-HUP"}, {SIGTERM, "-TERM"}};

const char* killOptionThatEndsTheWait() {
    for (const SignalThatEnds& candidate : signalsThatEnd) {
        if (!posix::isIgnored(candidate.signalNumber)) return candidate.killOption;
    }
    return "-KILL";
}

// Without a controlling terminal no key, not even the interrupt key, reaches the process:
// only a signal sent to it ends the wait, and the user is told which.
void sayHowTheWaitEndsWithoutATerminal() {
    const NumberText processNumber(static_cast<unsigned long>(getpid()));
    noteOnStandardError({"no key can end the wait without a terminal; kill ",
                         killOptionThatEndsTheWait(), " ", processNumber.view(), " ends it"});
}

}  // namespace

bool openConsoleInput() {
    int descriptor = openControllingTerminal();
    if (descriptor < 0) {
        const int error = errno;
        descriptor = standardStreamOnTheTerminal();
        if (descriptor < 0) {
            if (error == ENXIO) {
                sayHowTheWaitEndsWithoutATerminal();
            } else {
                warnOnStandardError("no key can end the wait, the terminal cannot be opened",
                                    error);
            }
            return false;
        }
    }
    consoleInput = descriptor;
    posix::beginKeyWaitMode(consoleInput);
    return true;
}

PendingInput lookAtConsoleInput() {
    if (consoleInput < 0) return PendingInput::nothing;
    // Keys typed while another job has the terminal are that job's: a shell's command
    // line, read by the shell. The count and the foreground cannot be read at one moment,
    // so the bytes count only when the process has the foreground before the count and
    // still has it after. A shell hands the terminal over only once it has read the line
    // that says so (`fg`), so bytes counted after the first look were typed for the wait;
    // a stop and `bg` between the two looks leave the keys to the shell.
    const bool inForegroundBefore = posix::followKeyWaitMode();
    int pendingBytes = 0;
    if (ioctl(consoleInput, FIONREAD, &pendingBytes) != 0) {
        // A terminal that has hung up fails every request from now on: it is gone for good.
        return posix::terminalHasHungUp(errno) ? PendingInput::consoleGone : PendingInput::nothing;
    }
    if (!inForegroundBefore || pendingBytes == 0) return PendingInput::nothing;
    return posix::followKeyWaitMode() ? PendingInput::keystroke : PendingInput::nothing;
}

}  // namespace zolvex::platform

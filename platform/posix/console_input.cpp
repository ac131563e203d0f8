// Console input on POSIX: the controlling terminal, watched with FIONREAD.
//
// The terminal does not let pending bytes be seen without reading them, so the events
// handed back carry no character of their own: each pending byte stands for a key
// press that yields a character. That fits what a terminal delivers: a character key
// gives its byte, function, cursor and editing keys give escape sequences, and modifier
// keys alone, key releases and mouse or window events give no byte at all.
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/console_input.h"
#include "platform/posix/console_signals.h"
#include "platform/posix/terminal_mode.h"

namespace zolvex::platform {
namespace {

int consoleInput = -1;

// The character of a pending byte that cannot be seen without reading it.
constexpr unsigned char unseenCharacter = 0xFF;

// Descriptors 0 to 2 belong to the standard streams: one of them may be closed now and
// must not be taken over by the terminal.
int aboveStandardStreams(int descriptor) {
    if (descriptor > 2) return descriptor;
    int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    close(descriptor);
    return moved;
}

}  // namespace

bool openConsoleInput() {
    int descriptor;
    do {
        descriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return false;  // ENXIO: no controlling terminal
    descriptor = aboveStandardStreams(descriptor);
    if (descriptor < 0) return false;
    consoleInput = descriptor;
    // Without this mode a key would stay invisible until Enter. Should the mode not take,
    // the wait still ends, at the first line typed.
    posix::applyKeyWaitMode(consoleInput);
    return true;
}

long countConsoleInputEvents() {
    int pending = 0;
    if (consoleInput < 0) return -1;
    if (ioctl(consoleInput, FIONREAD, &pending) == 0) return pending;
    // A terminal that has hung up answers EIO to every request from now on: it is gone
    // for good, which is the console-closed event even when no hang-up signal came.
    if (errno == EIO) posix::deliverConsoleClosed();
    return -1;
}

long peekConsoleInputEvents(ConsoleInputEvent* room, long capacity) {
    long pending = countConsoleInputEvents();
    if (pending < 0) return -1;
    long copied = pending < capacity ? pending : capacity;
    for (long i = 0; i < copied; ++i) {
        room[i] = ConsoleInputEvent{true, true, unseenCharacter, 0, 0};
    }
    return copied;
}

}  // namespace zolvex::platform

// Console input, for the keystroke wait. The console input device is the controlling
// terminal (the console itself on Windows), never standard input. It is only looked at:
// nothing is taken from it, so the key that ends the wait stays pending for whatever
// reads the console next.
#pragma once

namespace zolvex::platform {

// Opens the console input device. False when there is none (no controlling terminal, no
// console), once it has said on standard error that no key can end the wait, and what
// ends it instead.
bool openConsoleInput();

// What a look at the pending input finds.
enum class PendingInput : unsigned char {
    nothing,    // no keystroke, or the input could not be looked at
    keystroke,  // at least one pending event is a key press that yields a character, or a
                // function, cursor or editing key
    // The console has gone away for good (on POSIX, a terminal that hung up): the console
    // closed, even when no event came to say so.
    consoleGone,
};

// Looks at every event pending on the console input device that openConsoleInput opened,
// and returns at once.
PendingInput lookAtConsoleInput();

}  // namespace zolvex::platform

// Console input, for the keystroke wait. The console input device is the controlling
// terminal (the console itself on Windows), never standard input.
#pragma once

#include <cstdint>

namespace zolvex::platform {

// One pending console input event, as the platform reports it.
struct ConsoleInputEvent {
    bool isKeyEvent = false;
    bool keyDown = false;
    unsigned char character = 0;        // 0: the key yields no character
    std::uint16_t scanCode = 0;         // PC keyboard scan code set 1
    std::uint32_t controlKeyState = 0;  // the ControlKeyState bits below
};

namespace ControlKeyState {
constexpr std::uint32_t rightAltPressed = 0x0001;
constexpr std::uint32_t leftAltPressed = 0x0002;
constexpr std::uint32_t rightCtrlPressed = 0x0004;
constexpr std::uint32_t leftCtrlPressed = 0x0008;
constexpr std::uint32_t shiftPressed = 0x0010;
constexpr std::uint32_t enhancedKey = 0x0100;
}  // namespace ControlKeyState

// Opens the console input device. False when there is none (no controlling terminal, no
// console), once it has said on standard error that no key can end the wait, and what
// ends it instead.
bool openConsoleInput();

// What a count or a copy of pending events gives in place of a number of events.
// consoleInputGone: the console has gone away for good (on POSIX, a terminal that hung
// up), which is the console-closed event even when no event came to say so.
constexpr long consoleInputFailed = -1;
constexpr long consoleInputGone = -2;

// How many input events are pending, consoleInputFailed or consoleInputGone.
long countConsoleInputEvents();

// Copies up to capacity pending events into room without removing them from the
// input. Returns how many were copied, consoleInputFailed or consoleInputGone.
long peekConsoleInputEvents(ConsoleInputEvent* room, long capacity);

}  // namespace zolvex::platform

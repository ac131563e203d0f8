// The console input device, watched by peeking: nothing is ever read from it, so the
// key that ends the wait stays pending for whatever reads the console next.
#include <windows.h>

#include "platform/console_input.h"
#include "platform/heap_array.h"
#include "platform/standard_error.h"

namespace zolvex::platform {

static_assert(ControlKeyState::rightAltPressed == RIGHT_ALT_PRESSED);
static_assert(ControlKeyState::leftAltPressed == LEFT_ALT_PRESSED);
static_assert(ControlKeyState::rightCtrlPressed == RIGHT_CTRL_PRESSED);
static_assert(ControlKeyState::leftCtrlPressed == LEFT_CTRL_PRESSED);
static_assert(ControlKeyState::shiftPressed == SHIFT_PRESSED);
static_assert(ControlKeyState::enhancedKey == ENHANCED_KEY);

namespace {

// Opened once by the keystroke wait (under its lock) and never closed: it belongs to the
// process until the process ends.
HANDLE consoleInput = INVALID_HANDLE_VALUE;

constexpr std::uint32_t keptControlKeyState =
    ControlKeyState::rightAltPressed | ControlKeyState::leftAltPressed |
    ControlKeyState::rightCtrlPressed | ControlKeyState::leftCtrlPressed |
    ControlKeyState::shiftPressed | ControlKeyState::enhancedKey;

ConsoleInputEvent toConsoleInputEvent(const INPUT_RECORD& record) {
    ConsoleInputEvent event;
    if (record.EventType != KEY_EVENT) return event;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    event.isKeyEvent = true;
    event.keyDown = key.bKeyDown != FALSE;
    event.character = static_cast<unsigned char>(key.uChar.AsciiChar);
    event.scanCode = key.wVirtualScanCode;
    event.controlKeyState = key.dwControlKeyState & keptControlKeyState;
    return event;
}

// Most polls see a handful of pending events; only a long backlog needs the heap. As
// many as the keystroke wait examines without the heap fit here, so it never needs the
// heap to see a key among them.
constexpr long recordsOnStack = 64;

// Without a console no key reaches the process, and no console event either: only ending
// the process from outside ends the wait, and the user is told how.
void sayHowTheWaitEndsWithoutAConsole() {
    const NumberText processNumber(GetCurrentProcessId());
    noteOnStandardError({"no key can end the wait without a console; taskkill /F /PID ",
                         processNumber.view(), " ends it"});
}

}  // namespace

bool openConsoleInput() {
    consoleInput =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (consoleInput == INVALID_HANDLE_VALUE) sayHowTheWaitEndsWithoutAConsole();
    return consoleInput != INVALID_HANDLE_VALUE;
}

// A console that has gone is the console closed, which the system delivers as an event of
// its own: the count only ever fails.
long countConsoleInputEvents() {
    if (consoleInput == INVALID_HANDLE_VALUE) return consoleInputFailed;
    // A wait with no time-out consumes nothing. Some console hosts (wine's among them)
    // take in pending terminal input only when the handle is waited on or peeked, so the
    // count would otherwise stay 0 for ever; on Windows it costs nothing.
    WaitForSingleObject(consoleInput, 0);
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(consoleInput, &count)) return consoleInputFailed;
    return static_cast<long>(count);
}

long peekConsoleInputEvents(ConsoleInputEvent* room, long capacity) {
    if (consoleInput == INVALID_HANDLE_VALUE || capacity <= 0) return consoleInputFailed;
    INPUT_RECORD recordsHere[recordsOnStack];
    HeapArray<INPUT_RECORD> recordsOnHeap;
    INPUT_RECORD* records = recordsHere;
    if (capacity > recordsOnStack) {
        recordsOnHeap = allocateHeapArray<INPUT_RECORD>(static_cast<std::size_t>(capacity));
        // Without the heap, the oldest records that fit here are copied.
        if (recordsOnHeap) {
            records = recordsOnHeap.get();
        } else {
            capacity = recordsOnStack;
        }
    }
    DWORD copied = 0;
    if (!PeekConsoleInputA(consoleInput, records, static_cast<DWORD>(capacity), &copied) ||
        copied > static_cast<DWORD>(capacity)) {
        return consoleInputFailed;
    }
    for (DWORD i = 0; i < copied; ++i) room[i] = toConsoleInputEvent(records[i]);
    return static_cast<long>(copied);
}

}  // namespace zolvex::platform

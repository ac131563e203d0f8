// The console input device, watched by peeking: nothing is ever read from it, so the
// key that ends the wait stays pending for whatever reads the console next. Its records
// are keystrokes by the key tables of key_classification.h.
#include <windows.h>

#include "platform/console_input.h"
#include "platform/heap_array.h"
#include "platform/standard_error.h"
#include "platform/windows/key_classification.h"

namespace zolvex::platform {

namespace held = windows::ControlKeyState;
static_assert(held::rightAltPressed == RIGHT_ALT_PRESSED);
static_assert(held::leftAltPressed == LEFT_ALT_PRESSED);
static_assert(held::rightCtrlPressed == RIGHT_CTRL_PRESSED);
static_assert(held::leftCtrlPressed == LEFT_CTRL_PRESSED);
static_assert(held::shiftPressed == SHIFT_PRESSED);
static_assert(held::enhancedKey == ENHANCED_KEY);

namespace {

// Opened once by the keystroke wait (under its lock) and never closed: it belongs to the
// process until the process ends.
HANDLE consoleInput = INVALID_HANDLE_VALUE;

windows::ConsoleInputRecord keyFieldsOf(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT) return {};
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    return {true, key.bKeyDown != FALSE, static_cast<unsigned char>(key.uChar.AsciiChar),
            key.wVirtualScanCode, key.dwControlKeyState};
}

// Examines every record, oldest first, to the last one.
bool anyKeystroke(const INPUT_RECORD* records, DWORD count) {
    bool found = false;
    for (DWORD i = 0; i < count; ++i) found |= windows::isKeystroke(keyFieldsOf(records[i]));
    return found;
}

// Most looks see a handful of pending records, which fit on the stack; only a long backlog
// takes the heap. Without the heap the oldest records that fit on the stack are examined:
// a keystroke among them is waiting all the same, so the wait never needs the heap to see
// one.
constexpr std::size_t recordsOnStack = 64;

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
// its own: a look never finds it gone. Events that arrive after the count are left for
// the next look.
PendingInput lookAtConsoleInput() {
    if (consoleInput == INVALID_HANDLE_VALUE) return PendingInput::nothing;
    // A wait with no time-out consumes nothing. Some console hosts (wine's among them)
    // take in pending terminal input only when the handle is waited on or peeked, so the
    // count would otherwise stay 0 for ever; on Windows it costs nothing.
    WaitForSingleObject(consoleInput, 0);
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(consoleInput, &pending) || pending == 0) {
        return PendingInput::nothing;
    }
    StackOrHeapArray<INPUT_RECORD, recordsOnStack> records(pending);
    const auto asked = static_cast<DWORD>(records.size());
    DWORD copied = 0;
    if (!PeekConsoleInputA(consoleInput, records.data(), asked, &copied) || copied == 0 ||
        copied > asked) {
        return PendingInput::nothing;
    }
    return anyKeystroke(records.data(), copied) ? PendingInput::keystroke : PendingInput::nothing;
}

}  // namespace zolvex::platform

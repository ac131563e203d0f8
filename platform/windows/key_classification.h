// Which console input records are keystrokes that end the keystroke wait: key presses
// that yield a character, and the function, cursor and editing keys that do not, by
// the enhanced-key table and the normal-key table of scan codes (PC set 1). Plain C++,
// without <windows.h>, so that the tests of every platform check the tables.
#pragma once

#include <cstdint>

namespace zolvex::platform::windows {

// The fields of a console input record (INPUT_RECORD) that tell a keystroke.
struct ConsoleInputRecord {
    bool isKeyEvent = false;
    bool keyDown = false;
    unsigned char character = 0;        // 0: the key yields no character
    std::uint16_t scanCode = 0;         // PC keyboard scan code set 1
    std::uint32_t controlKeyState = 0;  // among others, the ControlKeyState bits below
};

// The bits of the control key state that the tables read, as <windows.h> defines them.
namespace ControlKeyState {
constexpr std::uint32_t rightAltPressed = 0x0001;
constexpr std::uint32_t leftAltPressed = 0x0002;
constexpr std::uint32_t rightCtrlPressed = 0x0004;
constexpr std::uint32_t leftCtrlPressed = 0x0008;
constexpr std::uint32_t shiftPressed = 0x0010;
constexpr std::uint32_t enhancedKey = 0x0100;
}  // namespace ControlKeyState

// Alt if either Alt key is down; otherwise Ctrl if either Ctrl key is; otherwise Shift.
enum class ModifierClass : unsigned char { none, shift, ctrl, alt };

ModifierClass modifierClassOf(std::uint32_t controlKeyState);

// A key press without a character, flagged as an enhanced key: the dedicated cursor
// and editing keys, keypad Enter and keypad /, with any modifiers.
bool isCountedEnhancedKey(std::uint16_t scanCode);

// A key press without a character and not an enhanced key, with its modifier class.
bool isCountedNormalKey(std::uint16_t scanCode, ModifierClass modifiers);

bool isKeystroke(const ConsoleInputRecord& record);

}  // namespace zolvex::platform::windows

// Which console input events are keystrokes that end the keystroke wait: key presses
// that yield a character, and the function, cursor and editing keys that do not, by
// the enhanced-key table and the normal-key table of scan codes (PC set 1).
#pragma once

#include <cstdint>

#include "platform/console_input.h"

namespace zolvex::run_control {

// Alt if either Alt key is down; otherwise Ctrl if either Ctrl key is; otherwise Shift.
enum class ModifierClass : unsigned char { none, shift, ctrl, alt };

ModifierClass modifierClassOf(std::uint32_t controlKeyState);

// A key press without a character, flagged as an enhanced key: the dedicated cursor
// and editing keys, keypad Enter and keypad /, with any modifiers.
bool isCountedEnhancedKey(std::uint16_t scanCode);

// A key press without a character and not an enhanced key, with its modifier class.
bool isCountedNormalKey(std::uint16_t scanCode, ModifierClass modifiers);

bool isKeystroke(const platform::ConsoleInputEvent& event);

}  // namespace zolvex::run_control

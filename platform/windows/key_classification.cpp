#include "platform/windows/key_classification.h"

#include <array>

namespace zolvex::platform::windows {
namespace {

constexpr std::array<std::uint16_t, 12> countedEnhancedKeys = {
    0x1C,  // keypad Enter
    0x35,  // keypad /
    0x47,  // Home
    0x48,  // Up
    0x49,  // Page Up
    0x4B,  // Left
    0x4D,  // Right
    0x4F,  // End
    0x50,  // Down
    0x51,  // Page Down
    0x52,  // Insert
    0x53,  // Delete
};

// One row per scan code 0x00-0x58; bit n set: the key counts in modifier class n. The
// letters: N no modifier, S Shift, C Ctrl, A Alt; F a function key, counted in every
// class; P a keypad cursor key with Num Lock off.
constexpr unsigned char N = 1 << static_cast<int>(ModifierClass::none);
constexpr unsigned char S = 1 << static_cast<int>(ModifierClass::shift);
constexpr unsigned char C = 1 << static_cast<int>(ModifierClass::ctrl);
constexpr unsigned char A = 1 << static_cast<int>(ModifierClass::alt);
constexpr unsigned char F = N | S | C | A;
constexpr unsigned char P = N | C;

// clang-format off
constexpr std::array<unsigned char, 0x59> normalKeyTable = {
//  x0     x1     x2     x3     x4     x5     x6     x7
    0,     A,     A,     C | A, A,     A,     A,     A,      // 00: -, Esc, 1, 2, 3-6
    A,     A,     A,     A,     A,     A,     A,     S|C|A,  // 08: 7-0, -, =, BS, Tab
    A,     A,     A,     A,     A,     A,     A,     A,      // 10: Q W E R T Y U I
    A,     A,     A,     A,     A,     0,     A,     A,      // 18: O P [ ] Enter, Ctrl, A S
    A,     A,     A,     A,     A,     A,     A,     A,      // 20: D F G H J K L ;
    A,     A,     0,     0,     A,     A,     A,     A,      // 28: ' `, LShift, \, Z X C V
    A,     A,     A,     A,     A,     A,     0,     0,      // 30: B N M , . /, RShift, kp*
    0,     0,     0,     F,     F,     F,     F,     F,      // 38: Alt, Space, Caps, F1-F5
    F,     F,     F,     F,     F,     0,     0,     P,      // 40: F6-F10, NumLk, ScrLk, kp7
    P,     P,     0,     P,     0,     P,     0,     P,      // 48: kp8 kp9 kp- kp4 kp5 kp6 kp+ kp1
    P,     P,     P,     P,     0,     0,     0,     F,      // 50: kp2 kp3 kp0 kp., -, -, -, F11
    F,                                                       // 58: F12
};
// clang-format on

}  // namespace

ModifierClass modifierClassOf(std::uint32_t controlKeyState) {
    namespace held = ControlKeyState;
    if (controlKeyState & (held::leftAltPressed | held::rightAltPressed)) return ModifierClass::alt;
    if (controlKeyState & (held::leftCtrlPressed | held::rightCtrlPressed)) {
        return ModifierClass::ctrl;
    }
    if (controlKeyState & held::shiftPressed) return ModifierClass::shift;
    return ModifierClass::none;
}

bool isCountedEnhancedKey(std::uint16_t scanCode) {
    for (std::uint16_t counted : countedEnhancedKeys) {
        if (counted == scanCode) return true;
    }
    return false;
}

bool isCountedNormalKey(std::uint16_t scanCode, ModifierClass modifiers) {
    if (scanCode >= normalKeyTable.size()) return false;
    return (normalKeyTable[scanCode] >> static_cast<int>(modifiers)) & 1;
}

bool isKeystroke(const ConsoleInputRecord& record) {
    if (!record.isKeyEvent || !record.keyDown) return false;
    if (record.character != 0) return true;
    if (record.controlKeyState & ControlKeyState::enhancedKey) {
        return isCountedEnhancedKey(record.scanCode);
    }
    return isCountedNormalKey(record.scanCode, modifierClassOf(record.controlKeyState));
}

}  // namespace zolvex::platform::windows

/*
 * Checks which Windows console key records count as keystrokes, scan code by scan code from 0 to
 * 0x7F. Expected answers are built here from ranges per modifier class and compared with
 * isCountedNormalKey and isKeystroke. Further tests check keys with enhancedKey set, how
 * modifierClassOf ranks a state with several modifiers, records that carry a character, and that
 * the lock-key bits are ignored. keyPress builds a pressed-key record with no character, so in the
 * table tests only the scan code and state decide the answer.
 */
#include "platform/windows/key_classification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <utility>

namespace zolvex::platform::windows {
namespace {

namespace K = ControlKeyState;

// The counted keys of each modifier class, written as the ranges a keyboard chart shows.
using Ranges = std::initializer_list<std::pair<int, int>>;

// Each pair is an inclusive range, so {0x4B, 0x4B} gives the single code 0x4B and {0x3B, 0x44}
// gives ten codes.
std::set<int> expand(Ranges ranges) {
    std::set<int> codes;
    for (auto [first, last] : ranges) {
        for (int code = first; code <= last; ++code) codes.insert(code);
    }
    return codes;
}

// countedFor starts from this set, so these codes, beginning with F1 (0x3B), count in every
// modifier class.
const std::set<int> functionKeys = expand({{0x3B, 0x44}, {0x57, 0x58}});
// The gap between 0x4B and 0x4D leaves out 0x4C (keypad 5), which the tests below expect not to
// count without a character.
const std::set<int> keypadCursorKeys =
    expand({{0x47, 0x49}, {0x4B, 0x4B}, {0x4D, 0x4D}, {0x4F, 0x53}});

// Builds the expected set for one class: the function keys plus the class's own extras. Shift adds
// only 0x0F (Shift+Tab). Alt adds three ranges.
std::set<int> countedFor(ModifierClass modifiers) {
    std::set<int> codes = functionKeys;
    switch (modifiers) {
        case ModifierClass::none:
            codes.insert(keypadCursorKeys.begin(), keypadCursorKeys.end());
            break;
        case ModifierClass::shift:
            codes.insert(0x0F);
            break;
        case ModifierClass::ctrl:
            // Ctrl adds 0x03 and 0x0F on top of the keypad cursor keys that the no-modifier class
            // also counts.
            codes.insert({0x03, 0x0F});
            codes.insert(keypadCursorKeys.begin(), keypadCursorKeys.end());
            break;
        case ModifierClass::alt:
            // The Alt ranges skip 0x1D, 0x2A, 0x2B and everything from 0x36 up, apart from the
            // function keys. So 0x2B with Alt (Alt+backslash) does not count, as the lock-state
            // test below also expects.
            for (int code : expand({{0x01, 0x1C}, {0x1E, 0x29}, {0x2C, 0x35}})) codes.insert(code);
            break;
    }
    return codes;
}

// Pairs a class with one control-key state that modifierClassOf maps to it, so that isKeystroke
// can be run on a full record of that class.
struct ClassCase {
    ModifierClass modifiers;
    std::uint32_t controlKeyState;  // a state that selects the class
};

// Ctrl is chosen through the left flag and Alt through the right one, so each side of the state is
// used at least once.
constexpr ClassCase classCases[] = {
    {ModifierClass::none, 0},
    {ModifierClass::shift, K::shiftPressed},
    {ModifierClass::ctrl, K::leftCtrlPressed},
    {ModifierClass::alt, K::rightAltPressed},
};

// Fields in order: is a key event, is a key press, character, scan code, state. The character
// defaults to 0, so a record counts only by its scan code.
ConsoleInputRecord keyPress(std::uint16_t scanCode, std::uint32_t state,
                            unsigned char character = 0) {
    return {true, true, character, scanCode, state};
}

// Both lookups are checked for each code: the table lookup by class, and the full record built
// with that class's state.
TEST(KeyClassification, NormalKeyTableEveryRowAndClass) {
    for (const ClassCase& c : classCases) {
        const std::set<int> counted = countedFor(c.modifiers);
        for (int code = 0; code <= 0x7F; ++code) {
            const bool expected = counted.count(code) == 1;
            EXPECT_EQ(isCountedNormalKey(static_cast<std::uint16_t>(code), c.modifiers), expected)
                << "scan code 0x" << std::hex << code << " class " << static_cast<int>(c.modifiers);
            EXPECT_EQ(isKeystroke(keyPress(static_cast<std::uint16_t>(code), c.controlKeyState)),
                      expected)
                << "scan code 0x" << std::hex << code << " state 0x" << c.controlKeyState;
        }
    }
}

// With enhancedKey set only these twelve codes count, whatever the modifier class. For example,
// 0x1D and 0x38 never count here, unlike the normal table under some classes.
TEST(KeyClassification, EnhancedKeysCountWithAnyModifiers) {
    const std::set<int> counted = {0x1C, 0x35, 0x47, 0x48, 0x49, 0x4B,
                                   0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53};
    for (const ClassCase& c : classCases) {
        for (int code = 0; code <= 0x7F; ++code) {
            const auto record =
                keyPress(static_cast<std::uint16_t>(code), c.controlKeyState | K::enhancedKey);
            EXPECT_EQ(isKeystroke(record), counted.count(code) == 1)
                << "enhanced scan code 0x" << std::hex << code;
        }
    }
    // Right Ctrl and right Alt are enhanced keys that yield nothing.
    EXPECT_FALSE(isKeystroke(keyPress(0x1D, K::enhancedKey | K::rightCtrlPressed)));
    EXPECT_FALSE(isKeystroke(keyPress(0x38, K::enhancedKey | K::rightAltPressed)));
}

// Alt beats Ctrl, and Ctrl beats Shift. The enhancedKey bit alone selects no modifier class.
TEST(KeyClassification, ModifierClassPrefersAltThenCtrlThenShift) {
    const struct {
        std::uint32_t state;
        ModifierClass expected;
    } cases[] = {
        {0, ModifierClass::none},
        {K::shiftPressed, ModifierClass::shift},
        {K::leftCtrlPressed, ModifierClass::ctrl},
        {K::rightCtrlPressed | K::shiftPressed, ModifierClass::ctrl},
        {K::leftAltPressed, ModifierClass::alt},
        {K::rightAltPressed | K::leftCtrlPressed | K::shiftPressed, ModifierClass::alt},
        {K::enhancedKey, ModifierClass::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modifierClassOf(c.state), c.expected) << "state 0x" << std::hex << c.state;
    }
}

// A nonzero character counts only when the record is a key event and a press. Keypad 5 counts with
// '5' but not with character 0. Code 0x59 lies past the counted ranges, so with no character it
// does not count.
TEST(KeyClassification, CharacterCountsOnlyOnAKeyPress) {
    const struct {
        ConsoleInputRecord record;
        bool expected;
    } cases[] = {
        {{true, true, 'x', 0x2D, 0}, true},
        {{true, true, 0x1B, 0x01, 0}, true},              // Esc
        {{true, true, '5', 0x4C, 0}, true},               // keypad 5, Num Lock on
        {{true, true, 0, 0x4C, 0}, false},                // keypad 5, Num Lock off
        {{true, false, 'x', 0x2D, 0}, false},             // key release
        {{true, false, 0, 0x3B, 0}, false},               // F1 released
        {{false, true, 'x', 0x2D, 0}, false},             // not a key event
        {{true, true, 0, 0x2A, K::shiftPressed}, false},  // Shift alone
        {{true, true, 0, 0x3A, 0}, false},                // Caps Lock
        {{true, true, 0, 0x59, 0}, false},                // beyond the table
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isKeystroke(c.record), c.expected)
            << "scan 0x" << std::hex << c.record.scanCode << " char " << int(c.record.character);
    }
}

// The console reports the lock keys' states in the same word (NUMLOCK_ON 0x20,
// SCROLLLOCK_ON 0x40, CAPSLOCK_ON 0x80): the record counts as it would without them.
TEST(KeyClassification, LockKeyStatesChangeNothing) {
    // Each bit is tried alone, and then all three are tried together.
    constexpr std::uint32_t lockStates[] = {0, 0x20, 0x40, 0x80, 0x20 | 0x40 | 0x80};
    const struct {
        ConsoleInputRecord record;
        bool expected;
    } cases[] = {
        {keyPress(0x3B, 0), true},                                      // F1
        {keyPress(0x4C, 0), false},                                     // keypad 5, Num Lock off
        {keyPress(0x47, K::enhancedKey), true},                         // Home
        {keyPress(0x1D, K::enhancedKey | K::rightCtrlPressed), false},  // right Ctrl alone
        {keyPress(0x0F, K::shiftPressed), true},                        // Shift+Tab
        {keyPress(0x2B, K::leftAltPressed), false},                     // Alt+backslash
        {keyPress(0x3A, 0), false},                                     // Caps Lock
        {keyPress(0x1E, 0, 'a'), true},
    };
    for (const auto& c : cases) {
        for (std::uint32_t lockState : lockStates) {
            // Each lock state is ORed onto a fresh copy of the case's record, so the bits never
            // build up from one pass to the next.
            ConsoleInputRecord withLocks = c.record;
            withLocks.controlKeyState |= lockState;
            EXPECT_EQ(isKeystroke(withLocks), c.expected)
                << "scan 0x" << std::hex << c.record.scanCode << " state 0x"
                << withLocks.controlKeyState;
        }
    }
}

}  // namespace
}  // namespace zolvex::platform::windows

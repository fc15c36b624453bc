/*
 * Pins down two lookups that turn SDL input codes into the codes the rest of the program works
 * with: scancodes into virtual keys, and mouse buttons into raw input button flags. The scancode
 * lookup is tested twice. A table of rows fixes single pairs, then a sweep over a whole range
 * compares the set of keys produced with the set wanted. The rows catch a key in the wrong place,
 * and the sweep catches a key that is missing or extra. In both lookups 0 means there is no
 * counterpart.
 */
#include "Platform/Keys.h"

#include "Platform/Window.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// SDL scancodes are the USB keyboard usage numbers.
TEST(KeysTest, ScancodesGiveTheVirtualKeysScriptsName)
{
    struct Row
    {
        const char* name;
        int scancode;
        int virtualKey;
    };
    // Several scancodes may share one virtual key: 40 and 88 both give 13, and 224 and 228 both
    // give 17, so the mapping can't be reversed. The last rows must give 0. Of these, -1 and
    // 100000 need a range check ahead of any table access.
    const Row rows[] = {
        {"A", 4, 65},           {"Z", 29, 90},           {"1", 30, 49},          {"9", 38, 57},
        {"0", 39, 48},          {"Enter", 40, 13},       {"Escape", 41, 27},     {"Backspace", 42, 8},
        {"Tab", 43, 9},         {"Space", 44, 32},       {"minus", 45, 189},     {"equals", 46, 187},
        {"[", 47, 219},         {"]", 48, 221},          {"backslash", 49, 220}, {";", 51, 186},
        {"'", 52, 222},         {"`", 53, 192},          {",", 54, 188},         {".", 55, 190},
        {"/", 56, 191},         {"CapsLock", 57, 20},    {"F1", 58, 112},        {"F12", 69, 123},
        {"PrtSc", 70, 44},      {"Home", 74, 36},        {"PageUp", 75, 33},     {"Delete", 76, 46},
        {"End", 77, 35},        {"PageDown", 78, 34},    {"Right", 79, 39},      {"Left", 80, 37},
        {"Down", 81, 40},       {"Up", 82, 38},          {"NumLock", 83, 144},   {"keypad /", 84, 111},
        {"keypad *", 85, 106},  {"keypad -", 86, 109},   {"keypad +", 87, 107},  {"keypad Enter", 88, 13},
        {"keypad 1", 89, 97},   {"keypad 9", 97, 105},   {"keypad 0", 98, 96},   {"keypad .", 99, 110},
        {"left Ctrl", 224, 17}, {"left Shift", 225, 16}, {"left Alt", 226, 18},  {"right Ctrl", 228, 17},
        {"right Shift", 229, 16}, {"right Alt", 230, 18},
        {"unknown", 0, 0},      {"F13", 104, 0},         {"Insert", 73, 0},      {"negative", -1, 0},
        {"past the table", 100000, 0},
    };
    for (const Row& row : rows)
    {
        // EXPECT_EQ lets the loop go on after a failure, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(VirtualKeyFromScancode(row.scancode), row.virtualKey);
    }
}

TEST(KeysTest, EveryKeyboardConstantHasAKey)
{
    // A set, because keys reached from two scancodes must count once.
    std::set<int> wanted;
    for (int code = 65; code <= 90; ++code)
        wanted.insert(code);
    // Gives 112 for F1 up to 123 for F12. F13 is expected to have no key.
    for (int n = 1; n <= 12; ++n)
        wanted.insert(111 + n);
    for (int n = 0; n <= 9; ++n)
    {
        // The digit row gives 48 to 57 and the keypad digits give 96 to 105, so the two stay
        // distinguishable.
        wanted.insert(48 + n);
        wanted.insert(96 + n);
    }
    for (int code : {107, 110, 111, 106, 109, 18, 8, 20, 221, 188, 17, 46, 40, 35, 13, 27, 187, 36, 37,
                     144, 219, 34, 33, 190, 44, 222, 39, 186, 16, 191, 32, 9, 192, 189, 38, 220})
        wanted.insert(code);
    // 26 letters, 12 function keys, 20 digits and 36 others make 94. A code listed twice above
    // would make the set smaller and stop the test here.
    ASSERT_EQ(wanted.size(), 94u);

    std::set<int> produced;
    // The sweep runs well past 230, the highest scancode with a key in the rows above. Results of
    // 0 are left out because they mean no key.
    for (int scancode = 0; scancode < 512; ++scancode)
        if (int code = VirtualKeyFromScancode(scancode); code != 0)
            produced.insert(code);
    // Set equality fails in both directions, for a wanted key no scancode gives and for a produced
    // key nobody listed.
    EXPECT_EQ(produced, wanted);
}

TEST(KeysTest, MouseButtonsMapToTheEngineButtons)
{
    struct Row
    {
        int sdlButton;
        uint16_t down;
        uint16_t up;
    };
    // SDL: 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
    const Row rows[] = {
        {1, RI_MOUSE_LEFT_BUTTON_DOWN, RI_MOUSE_LEFT_BUTTON_UP},
        {2, RI_MOUSE_MIDDLE_BUTTON_DOWN, RI_MOUSE_MIDDLE_BUTTON_UP},
        {3, RI_MOUSE_RIGHT_BUTTON_DOWN, RI_MOUSE_RIGHT_BUTTON_UP},
        {4, 0, 0}, {5, 0, 0}, {0, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.sdlButton);
        // The second argument picks the press or the release flag. Buttons without a flag, such as
        // 4, must give 0 for both.
        EXPECT_EQ(RawButtonFlagFromSdlButton(row.sdlButton, true), row.down);
        EXPECT_EQ(RawButtonFlagFromSdlButton(row.sdlButton, false), row.up);
    }
}

} // namespace

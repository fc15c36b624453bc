#include "Platform/Keys.h"

#include "Platform/Window.h"

#include <SDL_mouse.h>
#include <SDL_scancode.h>

#include <array>

namespace
{

struct KeyRow
{
    SDL_Scancode scancode;
    uint8_t virtualKey;
};

// Only the keys the game's scripts can name have a code; every other key is dropped at the boundary.
constexpr KeyRow KEY_ROWS[] = {
    {SDL_SCANCODE_A, 65}, {SDL_SCANCODE_B, 66}, {SDL_SCANCODE_C, 67}, {SDL_SCANCODE_D, 68},
    {SDL_SCANCODE_E, 69}, {SDL_SCANCODE_F, 70}, {SDL_SCANCODE_G, 71}, {SDL_SCANCODE_H, 72},
    {SDL_SCANCODE_I, 73}, {SDL_SCANCODE_J, 74}, {SDL_SCANCODE_K, 75}, {SDL_SCANCODE_L, 76},
    {SDL_SCANCODE_M, 77}, {SDL_SCANCODE_N, 78}, {SDL_SCANCODE_O, 79}, {SDL_SCANCODE_P, 80},
    {SDL_SCANCODE_Q, 81}, {SDL_SCANCODE_R, 82}, {SDL_SCANCODE_S, 83}, {SDL_SCANCODE_T, 84},
    {SDL_SCANCODE_U, 85}, {SDL_SCANCODE_V, 86}, {SDL_SCANCODE_W, 87}, {SDL_SCANCODE_X, 88},
    {SDL_SCANCODE_Y, 89}, {SDL_SCANCODE_Z, 90},
    // Digits of the main block: SDL puts 0 after 9, the codes run 48 (0) to 57 (9).
    {SDL_SCANCODE_0, 48}, {SDL_SCANCODE_1, 49}, {SDL_SCANCODE_2, 50}, {SDL_SCANCODE_3, 51},
    {SDL_SCANCODE_4, 52}, {SDL_SCANCODE_5, 53}, {SDL_SCANCODE_6, 54}, {SDL_SCANCODE_7, 55},
    {SDL_SCANCODE_8, 56}, {SDL_SCANCODE_9, 57},
    {SDL_SCANCODE_F1, 112}, {SDL_SCANCODE_F2, 113}, {SDL_SCANCODE_F3, 114}, {SDL_SCANCODE_F4, 115},
    {SDL_SCANCODE_F5, 116}, {SDL_SCANCODE_F6, 117}, {SDL_SCANCODE_F7, 118}, {SDL_SCANCODE_F8, 119},
    {SDL_SCANCODE_F9, 120}, {SDL_SCANCODE_F10, 121}, {SDL_SCANCODE_F11, 122}, {SDL_SCANCODE_F12, 123},
    // Keypad digits 96 (0) to 105 (9); as with the main digits, SDL lists keypad 0 last.
    {SDL_SCANCODE_KP_0, 96}, {SDL_SCANCODE_KP_1, 97}, {SDL_SCANCODE_KP_2, 98}, {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100}, {SDL_SCANCODE_KP_5, 101}, {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103}, {SDL_SCANCODE_KP_8, 104}, {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, 106}, // NumpadMultiply
    {SDL_SCANCODE_KP_PLUS, 107},     // NumpadAdd
    {SDL_SCANCODE_KP_MINUS, 109},    // NumpadSubtract
    {SDL_SCANCODE_KP_PERIOD, 110},   // NumpadDecimal
    {SDL_SCANCODE_KP_DIVIDE, 111},   // NumpadDivide
    {SDL_SCANCODE_KP_ENTER, 13},     // the keypad's Enter is Enter, as on the main block
    {SDL_SCANCODE_NUMLOCKCLEAR, 144}, // NumLock
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, 13},       // Enter
    {SDL_SCANCODE_LSHIFT, 16}, {SDL_SCANCODE_RSHIFT, 16}, // Shift, either side
    {SDL_SCANCODE_LCTRL, 17}, {SDL_SCANCODE_RCTRL, 17},   // Ctrl, either side
    {SDL_SCANCODE_LALT, 18}, {SDL_SCANCODE_RALT, 18},     // Alt, either side (AltGr included)
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44},  // PrtSc
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_SEMICOLON, 186},   // SemiColon
    {SDL_SCANCODE_EQUALS, 187},      // Equals
    {SDL_SCANCODE_COMMA, 188},       // Comma
    {SDL_SCANCODE_MINUS, 189},       // Underscore: the minus key
    {SDL_SCANCODE_PERIOD, 190},      // Period
    {SDL_SCANCODE_SLASH, 191},       // Slash
    {SDL_SCANCODE_GRAVE, 192},       // Tilde: the key left of 1
    {SDL_SCANCODE_LEFTBRACKET, 219}, // OpenBracket
    {SDL_SCANCODE_BACKSLASH, 220},   // Whack
    {SDL_SCANCODE_RIGHTBRACKET, 221}, // CloseBracket
    {SDL_SCANCODE_APOSTROPHE, 222},  // Quotes
};

// Scancodes are small dense numbers, so a lookup array built once beats walking the rows per key.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> BuildScancodeTable()
{
    std::array<uint8_t, SDL_NUM_SCANCODES> table{};
    for (const KeyRow& row : KEY_ROWS)
        table[row.scancode] = row.virtualKey;
    return table;
}

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> SCANCODE_TABLE = BuildScancodeTable();

} // namespace

uint8_t VirtualKeyFromScancode(int scancode)
{
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return SCANCODE_TABLE[static_cast<size_t>(scancode)];
}

uint16_t RawButtonFlagFromSdlButton(int sdlButton, bool down)
{
    // SDL's middle is 2 and its right 3; the engine's right is 2 and its middle 4.
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return down ? RI_MOUSE_LEFT_BUTTON_DOWN : RI_MOUSE_LEFT_BUTTON_UP;
    case SDL_BUTTON_RIGHT:
        return down ? RI_MOUSE_RIGHT_BUTTON_DOWN : RI_MOUSE_RIGHT_BUTTON_UP;
    case SDL_BUTTON_MIDDLE:
        return down ? RI_MOUSE_MIDDLE_BUTTON_DOWN : RI_MOUSE_MIDDLE_BUTTON_UP;
    default:
        return 0;
    }
}

#pragma once

#include <cstdint>

/// Translation of SDL's key and button numbers into the engine's codes: virtual-key codes for keys
/// (the values of the Keyboard script constants) and raw button flags for mouse buttons.

/// The virtual-key code of an SDL scancode, or 0 for a key the engine does not know.
/// Left and right Shift, Ctrl and Alt share one code each.
uint8_t VirtualKeyFromScancode(int scancode);

/// The raw-input button flag of an SDL mouse button going down or up, or 0 for a button the engine
/// does not use (the side buttons). SDL numbers left, middle, right 1, 2, 3.
uint16_t RawButtonFlagFromSdlButton(int sdlButton, bool down);

#pragma once

#include "Input/KeyState.h"

struct RawKeyboard;

/// The keyboard's 256 key states, indexed by virtual-key code. Owned by the input system; raw key
/// records move the states during the window's pump, Update ages them once per frame.
class Keyboard
{
public:
    static constexpr int KEY_COUNT = 256;

    void HandleRawKey(const RawKeyboard& record);
    /// The frame step of keys 1 to 254; keys 0 and 255 change only by events.
    void Update();

    /// A key outside 0 to 255 gives false.
    bool IsTriggered(int key) const;
    bool IsPressed(int key) const;
    bool IsReleased(int key) const;

private:
    static bool InRange(int key) { return key >= 0 && key < KEY_COUNT; }

    KeyState keys_[KEY_COUNT];
};

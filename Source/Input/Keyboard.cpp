#include "Input/Keyboard.h"

#include "Platform/Window.h"

void Keyboard::HandleRawKey(const RawKeyboard& record)
{
    // Scan code and extended flags are not read, so left and right variants share an entry.
    if (record.virtualKey >= KEY_COUNT)
        return;
    KeyState& key = keys_[record.virtualKey];
    if ((record.flags & RI_KEY_BREAK) != 0)
        key.Up();
    else
        key.Down();
}

void Keyboard::Update()
{
    for (int key = 1; key < KEY_COUNT - 1; ++key)
        keys_[key].Step();
}

bool Keyboard::IsTriggered(int key) const
{
    return InRange(key) && keys_[key].IsTriggered();
}

bool Keyboard::IsPressed(int key) const
{
    return InRange(key) && keys_[key].IsPressed();
}

bool Keyboard::IsReleased(int key) const
{
    return InRange(key) && keys_[key].IsReleased();
}

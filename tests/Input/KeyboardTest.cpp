#include "Input/Keyboard.h"

#include "Platform/Window.h"

#include <gtest/gtest.h>

namespace
{

RawKeyboard Key(uint16_t virtualKey, bool up)
{
    return RawKeyboard{0, static_cast<uint16_t>(up ? RI_KEY_BREAK : 0), virtualKey};
}

TEST(KeyboardTest, StepAgesKeysOneTo254Only)
{
    Keyboard keyboard;
    for (uint16_t key : {0, 1, 254, 255})
        keyboard.HandleRawKey(Key(key, false));
    keyboard.Update();
    keyboard.Update();

    // Stepped keys went from triggered to held.
    EXPECT_TRUE(keyboard.IsPressed(1));
    EXPECT_FALSE(keyboard.IsTriggered(1));
    EXPECT_TRUE(keyboard.IsPressed(254));
    // Keys 0 and 255 keep the event's changed bit forever: pressed but never triggered.
    for (int key : {0, 255})
    {
        SCOPED_TRACE(key);
        EXPECT_TRUE(keyboard.IsPressed(key));
        EXPECT_FALSE(keyboard.IsTriggered(key));
    }

    keyboard.HandleRawKey(Key(255, true));
    keyboard.Update();
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsReleased(255)); // never aged to up
}

TEST(KeyboardTest, CodesOutsideTheTableAreIgnored)
{
    Keyboard keyboard;
    keyboard.HandleRawKey(Key(256, false));
    keyboard.HandleRawKey(Key(256 + 65, false)); // must not wrap onto A
    keyboard.Update();
    for (int key = 0; key < Keyboard::KEY_COUNT; ++key)
        ASSERT_FALSE(keyboard.IsPressed(key)) << key;

    keyboard.HandleRawKey(Key(65, false));
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsTriggered(65));
    for (int key : {-1, 256, 65 + 256, -256 + 65})
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(keyboard.IsTriggered(key));
        EXPECT_FALSE(keyboard.IsPressed(key));
        EXPECT_FALSE(keyboard.IsReleased(key));
    }
}

} // namespace

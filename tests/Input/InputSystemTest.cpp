#include "Input/InputSystem.h"

#include "Core/Message.h"
#include "Core/MessageDispatcher.h"
#include "InputTestEngine.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

constexpr int KEY_A = 65;

TEST(InputSystemTest, KeysGoDownAndUpThroughTheWindowPump)
{
    InputTestEngine test;
    Keyboard& keyboard = test.input->GetKeyboard();

    test.fake->QueueKey(KEY_A, false);
    test.Frame();
    EXPECT_TRUE(keyboard.IsTriggered(KEY_A));
    test.fake->QueueKey(KEY_A, false); // auto-repeat
    test.Frame();
    EXPECT_FALSE(keyboard.IsTriggered(KEY_A));
    EXPECT_TRUE(keyboard.IsPressed(KEY_A));
    test.fake->QueueKey(KEY_A, true);
    test.Frame();
    EXPECT_TRUE(keyboard.IsReleased(KEY_A));
    test.Frame();
    EXPECT_FALSE(keyboard.IsReleased(KEY_A));
    EXPECT_FALSE(keyboard.IsPressed(KEY_A));
}

TEST(InputSystemTest, FailedRegistrationIsReportedOnceAndNoKeyEverChanges)
{
    LogCapture capture;
    InputTestEngine::Options options;
    options.failRegistration = true;
    InputTestEngine test(options);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"Error in registering input devices"});

    for (int frame = 0; frame < 3; ++frame)
    {
        test.fake->QueueKey(KEY_A, false);
        test.fake->QueueButtons(RI_MOUSE_LEFT_BUTTON_DOWN);
        test.Frame();
        EXPECT_FALSE(test.input->GetKeyboard().IsPressed(KEY_A));
        EXPECT_FALSE(test.input->GetMouse().IsPressed(1));
    }
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST(InputSystemTest, WithoutAWindowSystemRegistrationFails)
{
    LogCapture capture;
    ScratchFolder scratch;
    ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", scratch.Path().c_str());
    CoreEngine engine;
    auto* input = new InputSystem();
    engine.AddSystem(input);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"Error in registering input devices"});
    input->HandleRawInput(1); // nothing to read from, nothing breaks
    input->Update(0.0);
}

TEST(InputSystemTest, RecordThatCannotBeReadIsSkipped)
{
    InputTestEngine test;
    test.fake->failRecordRead = true;
    test.fake->QueueKey(KEY_A, false);
    test.Frame();
    EXPECT_FALSE(test.input->GetKeyboard().IsPressed(KEY_A));

    test.fake->failRecordRead = false;
    test.fake->QueueKey(KEY_A + 1, false);
    test.Frame();
    EXPECT_FALSE(test.input->GetKeyboard().IsPressed(KEY_A));
    EXPECT_TRUE(test.input->GetKeyboard().IsTriggered(KEY_A + 1));
}

TEST(InputSystemTest, RecordBufferIsKeptFromEventToEvent)
{
    InputTestEngine test;
    EXPECT_EQ(test.input->GetRawInputCapacity(), 0u);
    test.fake->QueueKey(KEY_A, false);
    test.Frame();
    const uint32_t capacity = test.input->GetRawInputCapacity();
    EXPECT_GE(capacity, sizeof(RawInputHeader));
    for (int i = 0; i < 20; ++i)
    {
        test.fake->QueueKey(KEY_A, i % 2 == 0);
        test.fake->QueueButtons(RI_MOUSE_RIGHT_BUTTON_DOWN);
    }
    test.Frame();
    EXPECT_EQ(test.input->GetRawInputCapacity(), capacity);
}

TEST(InputSystemTest, PayloadsOfOtherTypesAndUnknownHandlesAreIgnored)
{
    InputTestEngine test;
    MessageDispatcher& dispatcher = test.engine->GetDispatcher();
    dispatcher.Send(Message(MessageId::InputUpdate, Containers::Any(1)));    // an int, not a long
    dispatcher.Send(Message(MessageId::InputUpdate, Containers::Any()));     // nothing
    dispatcher.Send(Message(MessageId::InputUpdate, Containers::Any(12345L))); // no such record
    test.Frame();
    for (int key = 0; key < Keyboard::KEY_COUNT; ++key)
        ASSERT_FALSE(test.input->GetKeyboard().IsPressed(key)) << key;
}

TEST(InputSystemTest, MouseButtonsMapToOneTwoAndFour)
{
    struct Row
    {
        const char* name;
        uint16_t flags;
        int button;
    };
    const Row rows[] = {
        {"left", RI_MOUSE_LEFT_BUTTON_DOWN, 1},
        {"right", RI_MOUSE_RIGHT_BUTTON_DOWN, 2},
        {"middle", RI_MOUSE_MIDDLE_BUTTON_DOWN, 4},
        {"down and up in one record counts as down", RI_MOUSE_LEFT_BUTTON_DOWN | RI_MOUSE_LEFT_BUTTON_UP, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        InputTestEngine test;
        test.fake->QueueButtons(row.flags);
        test.Frame();
        const Mouse& mouse = test.input->GetMouse();
        for (int button = -1; button <= Mouse::BUTTON_COUNT; ++button)
        {
            SCOPED_TRACE(button);
            EXPECT_EQ(mouse.IsTriggered(button), button == row.button);
        }
        test.Frame();
        EXPECT_TRUE(mouse.IsPressed(row.button));
    }
}

TEST(InputSystemTest, OneRecordMayMoveSeveralButtons)
{
    InputTestEngine test;
    const Mouse& mouse = test.input->GetMouse();
    test.fake->QueueButtons(RI_MOUSE_LEFT_BUTTON_DOWN | RI_MOUSE_MIDDLE_BUTTON_DOWN);
    test.Frame();
    test.fake->QueueButtons(RI_MOUSE_LEFT_BUTTON_UP | RI_MOUSE_RIGHT_BUTTON_DOWN);
    test.Frame();
    EXPECT_TRUE(mouse.IsReleased(1));
    EXPECT_TRUE(mouse.IsTriggered(2));
    EXPECT_TRUE(mouse.IsPressed(4));
    EXPECT_FALSE(mouse.IsTriggered(4));
}

} // namespace

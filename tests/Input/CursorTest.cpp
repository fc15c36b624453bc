/*
 * Checks where the cursor is and when it counts as clicked, with mouse input queued on a fake
 * platform and a fake sensor standing in for hand tracking. Queued input takes effect at the next
 * Frame, so each test queues, runs a frame and then asks the cursor functions. The sensor is
 * reached through a global pointer and is read directly, without a frame in between.
 */
#include "Input/Cursor.h"

#include "InputTestEngine.h"

#include <gtest/gtest.h>

namespace
{

class FakeSensor : public CursorSensor
{
public:
    bool GetPlayerOneHand(float& x, float& y) const override
    {
        // An untracked hand leaves x and y as they were.
        if (!tracked)
            return false;
        x = handX;
        y = handY;
        return true;
    }
    bool ConsumeSelection() override
    {
        ++consumeCalls;
        // Reading clears the selection, so one selection answers one call.
        const bool had = selection;
        selection = false;
        return had;
    }

    bool tracked = false;
    float handX = 0.0f;
    float handY = 0.0f;
    bool selection = false;
    int consumeCalls = 0;
};

class CursorTest : public ::testing::Test
{
protected:
    CursorTest()
    {
        InputTestEngine::Options options;
        // With this size the move to (160, 120) gives 160/640 = 0.25 and 120/480 = 0.25.
        options.desktop = {640, 480};
        test = std::make_unique<InputTestEngine>(options);
        test->fake->QueueMouseMove(160, 120);
        test->Frame();
    }
    // The sensor is a member of the fixture, so the global pointer must be cleared before it dies.
    ~CursorTest() override { SetCursorSensor(nullptr); }

    std::unique_ptr<InputTestEngine> test;
    FakeSensor sensor;
};

TEST_F(CursorTest, FollowsTheMouseUnlessPlayerOneIsTracked)
{
    EXPECT_FLOAT_EQ(CursorGetScreenX(), 0.25f);
    EXPECT_FLOAT_EQ(CursorGetScreenY(), 0.25f);

    SetCursorSensor(&sensor); // active, but nobody in view
    EXPECT_FLOAT_EQ(CursorGetScreenX(), 0.25f);

    sensor.tracked = true;
    sensor.handX = 0.7f;
    sensor.handY = 0.1f;
    EXPECT_FLOAT_EQ(CursorGetScreenX(), 0.7f);
    EXPECT_FLOAT_EQ(CursorGetScreenY(), 0.1f);
}

TEST_F(CursorTest, ClickIsTheLeftButtonTriggeredElseASensorSelection)
{
    SetCursorSensor(&sensor);
    sensor.selection = true;
    test->fake->QueueButtons(RI_MOUSE_LEFT_BUTTON_DOWN);
    test->Frame();
    EXPECT_TRUE(CursorIsClicked());
    EXPECT_TRUE(sensor.selection) << "the mouse click leaves the selection unconsumed";

    test->Frame(); // held: no longer a click
    EXPECT_TRUE(CursorIsClicked()) << "now the selection answers";
    EXPECT_FALSE(sensor.selection);
    EXPECT_FALSE(CursorIsClicked());

    // Pressed and released within one frame: never triggered, so no click.
    test->fake->QueueButtons(RI_MOUSE_LEFT_BUTTON_UP);
    // The button is still held from the first click; releasing it lets the next press start from
    // up.
    test->Frame();
    test->Frame();
    test->fake->QueueButtons(RI_MOUSE_LEFT_BUTTON_DOWN);
    test->fake->QueueButtons(RI_MOUSE_LEFT_BUTTON_UP);
    test->Frame();
    EXPECT_FALSE(CursorIsClicked());
}

TEST_F(CursorTest, RightButtonIsNoClick)
{
    // No sensor is set, so only the button could make a click.
    test->fake->QueueButtons(RI_MOUSE_RIGHT_BUTTON_DOWN);
    test->Frame();
    EXPECT_FALSE(CursorIsClicked());
}

} // namespace

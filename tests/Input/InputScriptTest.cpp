#include "InputTestEngine.h"
#include "ScriptBinding/ScriptHostFixture.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{

// The Window, Keyboard, Mouse, Cursor and Kinect modules over an engine with a fake window.
class InputScriptTest : public ScriptHostFixture
{
protected:
    InputScriptTest() : test(Windowed()) {}

    static InputTestEngine::Options Windowed()
    {
        InputTestEngine::Options options;
        options.modes = {{640, 480}, {800, 600}};
        options.desktop = {640, 480};
        return options;
    }

    void Register(PythonSystem&) override { RegisterScriptFunctions(); }

    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        ASSERT_TRUE(Run("import Window, Keyboard, Mouse, Cursor, Kinect"));
    }

    InputTestEngine test;
};

TEST_F(InputScriptTest, KeysAndButtonsReachTheScripts)
{
    test.fake->QueueKey(65, false);
    test.fake->QueueButtons(RI_MOUSE_RIGHT_BUTTON_DOWN);
    test.Frame();
    EXPECT_EQ(Repr("(Keyboard.IsTriggered(65), Keyboard.IsPressed(65), Keyboard.IsReleased(65))"),
              "(True, True, False)");
    EXPECT_EQ(Repr("(Mouse.IsTriggered(2), Mouse.IsPressed(2), Mouse.IsTriggered(1), Cursor.IsClicked())"),
              "(True, True, False, False)");
    test.fake->QueueKey(65, true);
    test.fake->QueueButtons(RI_MOUSE_RIGHT_BUTTON_UP | RI_MOUSE_LEFT_BUTTON_DOWN);
    test.Frame();
    EXPECT_EQ(Repr("(Keyboard.IsTriggered(65), Keyboard.IsPressed(65), Keyboard.IsReleased(65))"),
              "(False, False, True)");
    EXPECT_EQ(Repr("(Mouse.IsReleased(2), Mouse.IsTriggered(1), Cursor.IsClicked())"), "(True, True, True)");
    EXPECT_EQ(Repr("(Keyboard.IsPressed(-1), Keyboard.IsPressed(256), Mouse.IsPressed(10))"),
              "(False, False, False)");
}

TEST_F(InputScriptTest, CursorPositionAndSetPosition)
{
    test.fake->QueueMouseMove(160, 360);
    test.Frame();
    EXPECT_EQ(Repr("(Mouse.GetX(), Mouse.GetY(), Cursor.GetScreenX(), Cursor.GetScreenY())"),
              "(0.25, 0.75, 0.25, 0.75)");
    ASSERT_TRUE(Run("Mouse.SetPosition(0.5, 0.125)"));
    test.Frame();
    EXPECT_EQ(Repr("(Mouse.GetX(), Mouse.GetY())"), "(0.5, 0.125)");
    EXPECT_EQ(Repr("(Mouse.GetWorldX(), Mouse.GetWorldY(), Mouse.GetWorldZ())"), "(0.0, 0.0, 0.0)");
}

TEST_F(InputScriptTest, WindowFunctions)
{
    EXPECT_EQ(Repr("(Window.GetWidth(), Window.GetHeight(), Window.IsFullscreen(), Window.GetResolution())"),
              "(640, 480, True, 0)");
    EXPECT_EQ(Repr("(Window.GetNumberOfResolutions(), Window.GetResolutionWidth(1), Window.GetResolutionHeight(1))"),
              "(2, 800, 600)");
    EXPECT_EQ(Repr("(Window.GetResolutionWidth(2), Window.GetResolutionHeight(-1))"), "(0, 0)");
    ASSERT_TRUE(Run("Window.SetResolution(1)"));
    EXPECT_EQ(Repr("(Window.GetWidth(), Window.GetHeight(), Window.GetResolution())"), "(800, 600, 1)");

    ASSERT_TRUE(Run("Window.SetCursorVisibility(False)"));
    EXPECT_EQ(Repr("Window.GetCursorVisibility()"), "False");
    EXPECT_FALSE(test.fake->cursorVisible);
}

TEST_F(InputScriptTest, KinectWithoutASensorReadsNobody)
{
    test.Frame();
    EXPECT_EQ(Repr("(Kinect.IsKinected(), Kinect.IsPlayer1(), Kinect.IsPlayer2(), Kinect.GetPause(), Kinect.HandsUp())"),
              "(False, False, False, True, True)");
    EXPECT_EQ(Repr("(Kinect.GetScreenX(), Kinect.GetScreenY(), Kinect.GetX(0, 2), Kinect.GetY(1, 1), Kinect.GetZ(7, 2))"),
              "(0.0, 0.0, 0.0, 0.0, 0.0)");
    EXPECT_EQ(Repr("(Kinect.GetVel(0, 1, 1), Kinect.IsPressed(0), Kinect.IsReleased(4), Kinect.IsTriggered(5))"),
              "(0.0, False, False, False)");
    EXPECT_EQ(Repr("Kinect.DrawDebugSkeleton()"), "None");
    LogCapture capture;
    EXPECT_EQ(Repr("Kinect.GetVel(0, 1)"), "None");
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"ERROR: Kinect.GetVel takes 3 parameters"}));
}

TEST_F(InputScriptTest, WrongArgumentCountsAndTheSnapToggle)
{
    LogCapture capture;
    EXPECT_EQ(Repr("Window.SetResolution()"), "None");
    EXPECT_EQ(Repr("Keyboard.IsPressed(1, 2)"), "None");
    EXPECT_EQ(Repr("Mouse.GetX(0)"), "None");
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"ERROR: Window.SetResolution takes 1 parameters",
                                                         "ERROR: Keyboard.IsPressed takes 1 parameters",
                                                         "ERROR: Mouse.GetX takes 0 parameters"}));

    EXPECT_EQ(Repr("Mouse.ToggleMouseWindowSnap()"), "None");
    EXPECT_FALSE(GetMouseWindowSnap());
    EXPECT_EQ(Repr("Mouse.ToggleMouseWindowSnap()"), "None");
    EXPECT_TRUE(GetMouseWindowSnap());
}

} // namespace

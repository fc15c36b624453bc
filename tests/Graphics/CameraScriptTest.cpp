// The Camera script module against the renderer's camera.
#include "DebugScriptFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using CameraScriptTest = DebugScriptFixture;

TEST_F(CameraScriptTest, ScriptsMoveAimAndReadTheRenderersCamera)
{
    EXPECT_EQ(Repr("Camera.GetPositionY()"), "30.0");
    // Code 2 moves toward +x at 5 units per second, so one second takes x from 0 to 5.
    ASSERT_TRUE(Run("Camera.Move(2, 1.0)"));
    EXPECT_EQ(Repr("(Camera.GetPositionX(), Camera.GetPositionY(), Camera.GetPositionZ())"), "(5.0, 30.0, 0.0)");
    // The look-at point moves along with the eye, which keeps the view straight down.
    EXPECT_FLOAT_EQ(Renderer().GetCamera().GetLookAt().x, 5.0f);

    // The edges are those of the last render; the next frame shows the move.
    Frame();
    // The visible half width is about 22.09, so around x = 5 the edges are 5 - 22.09 = -17.09 and
    // 27.09.
    EXPECT_EQ(Repr("round(Camera.GetLeftEdge(), 2), round(Camera.GetRightEdge(), 2)"), "(-17.09, 27.09)");
    EXPECT_EQ(Repr("round(Camera.GetTopEdge(), 2), round(Camera.GetBottomEdge(), 2)"), "(-12.43, 12.43)");

    // A level direction never meets the ground, so the look-at point falls back to the origin.
    ASSERT_TRUE(Run("Camera.SetDirection(1.0, 0.0, 0.0)"));
    const Vector4& lookAt = Renderer().GetCamera().GetLookAt();
    EXPECT_EQ(lookAt.x, 0.0f);
    EXPECT_EQ(lookAt.z, 0.0f);
    ASSERT_TRUE(Run("Camera.SetPosition(1, 2, 3)"));
    ASSERT_TRUE(Run("Camera.InterpolateCamPos(11.0, 12.0, 13.0, 0.5)"));
    // Half-way from (1, 2, 3) to (11, 12, 13).
    EXPECT_EQ(Repr("(Camera.GetPositionX(), Camera.GetPositionY(), Camera.GetPositionZ())"), "(6.0, 7.0, 8.0)");
}

TEST_F(CameraScriptTest, WrongArgumentsWriteOneLineAndMoveNothing)
{
    struct Row
    {
        const char* call;
        const char* line;
    };
    // The message counts parameters from 0, so 'east' is parameter 0.
    const Row rows[] = {
        {"Camera.Move(2)", "ERROR: Camera.Move takes 2 parameters"},
        {"Camera.Move('east', 1.0)", "ERROR: Camera.Move parameter 0 cannot be converted to int"},
        {"Camera.InterpolateCamPos(1.0, 2.0, 3.0)", "ERROR: Camera.InterpolateCamPos takes 4 parameters"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.call);
        LogCapture capture;
        // A rejected call returns None to the script and raises nothing.
        EXPECT_EQ(Repr(row.call), "None");
        ASSERT_EQ(capture.Lines().size(), 1u) << capture.Text();
        EXPECT_EQ(capture.Lines()[0], row.line);
        EXPECT_EQ(Repr("(Camera.GetPositionX(), Camera.GetPositionY())"), "(0.0, 30.0)");
    }
}

} // namespace

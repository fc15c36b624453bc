/*
 * Checks how the mouse turns queued input into a normalised cursor position, a point on the ground
 * plane and button states. The tests put raw moves and buttons into the engine's fake platform and
 * call Frame(), which carries them into the object behind g_Mouse. SetPosition works the other
 * way, from the mouse to the platform cursor, and the ground point also needs a camera, handed
 * over by LookFrom before the frame that uses it.
 */
#include "Input/Mouse.h"

#include "InputTestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// This client size makes the fractions easy to check: 320 / 640 = 0.5 and -64 / 640 = -0.1.
InputTestEngine::Options Windowed640x480()
{
    InputTestEngine::Options options;
    options.desktop = {640, 480};
    return options;
}

TEST(MouseTest, CursorIsNormalisedToTheClientAreaWithoutClamping)
{
    struct Row
    {
        int x, y;
        float expectedX, expectedY;
    };
    const Row rows[] = {
        {0, 0, 0.0f, 0.0f},     {320, 240, 0.5f, 0.5f}, {640, 480, 1.0f, 1.0f},
        {-64, -48, -0.1f, -0.1f}, {960, 720, 1.5f, 1.5f},
    };
    InputTestEngine test(Windowed640x480());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        test.fake->QueueMouseMove(row.x, row.y);
        test.Frame();
        EXPECT_FLOAT_EQ(g_Mouse->GetX(), row.expectedX);
        EXPECT_FLOAT_EQ(g_Mouse->GetY(), row.expectedY);
    }
}

TEST(MouseTest, SetPositionIsReadBackByTheNextUpdate)
{
    InputTestEngine test(Windowed640x480());
    g_Mouse->SetPosition(0.25f, 0.75f);
    // The platform cursor moves at once, before a frame runs: 0.25 * 640 = 160 and 0.75 * 480 =
    // 360. The next frame divides these pixels back.
    EXPECT_EQ(test.fake->cursorX, 160);
    EXPECT_EQ(test.fake->cursorY, 360);
    test.Frame();
    EXPECT_FLOAT_EQ(g_Mouse->GetX(), 0.25f);
    EXPECT_FLOAT_EQ(g_Mouse->GetY(), 0.75f);

    // Values no screen has are stored but do not wreck the cursor.
    g_Mouse->SetPosition(NAN, 1e30f);
    // NaN is unequal even to itself, so an equality check could not show that it was stored.
    EXPECT_TRUE(std::isnan(g_Mouse->GetX()));
    EXPECT_GE(test.fake->cursorY, 0);
}

// A right-handed perspective with clip depth 0 to 1, as the renderer builds it.
Matrix Perspective(float fovY, float aspect, float nearZ, float farZ)
{
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    Matrix m{};
    m.m[0][0] = yScale / aspect;
    m.m[1][1] = yScale;
    // With w = -z from m[2][3], view z = -nearZ comes out at depth 0 and z = -farZ at depth 1.
    m.m[2][2] = farZ / (nearZ - farZ);
    m.m[2][3] = -1.0f;
    m.m[3][2] = nearZ * farZ / (nearZ - farZ);
    return m;
}

void LookFrom(Vector4 eye, Vector4 target)
{
    Matrix view;
    MatrixLookAt(view, eye, target, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    Matrix viewProjection;
    // Vectors are rows here, so the view comes first in the product. The mouse needs the inverse,
    // which leads from clip space back to the world.
    MatrixMultiply(viewProjection, view, Perspective(0.8f, 640.0f / 480.0f, 0.5f, 500.0f));
    MatrixInverse(viewProjection);
    g_Mouse->SetGroundProjection(viewProjection, eye);
}

TEST(MouseTest, GroundPointUnderTheCursor)
{
    InputTestEngine test(Windowed640x480());
    test.fake->QueueMouseMove(320, 240);
    test.Frame();
    EXPECT_EQ(g_Mouse->GetWorldX(), 0.0f) << "no camera yet";
    EXPECT_EQ(g_Mouse->GetWorldY(), 0.0f);
    EXPECT_EQ(g_Mouse->GetWorldZ(), 0.0f);

    LookFrom({0.0f, 10.0f, 10.0f, 1.0f}, {3.0f, 0.0f, -2.0f, 1.0f});
    test.Frame();
    // The cursor is still at the window's centre, so its ray runs along the view direction and
    // meets the ground at the target itself.
    EXPECT_NEAR(g_Mouse->GetWorldX(), 3.0f, 1e-3f);
    EXPECT_NEAR(g_Mouse->GetWorldY(), 0.0f, 1e-4f);
    EXPECT_NEAR(g_Mouse->GetWorldZ(), -2.0f, 1e-3f);

    // Looking level, the top of the screen shows sky: the point stays where it was.
    LookFrom({0.0f, 2.0f, 0.0f, 1.0f}, {0.0f, 2.0f, -10.0f, 1.0f});
    test.fake->QueueMouseMove(320, 0);
    test.Frame();
    EXPECT_NEAR(g_Mouse->GetWorldX(), 3.0f, 1e-3f);
    EXPECT_NEAR(g_Mouse->GetWorldZ(), -2.0f, 1e-3f);
    // The bottom of the screen shows ground ahead of the eye.
    test.fake->QueueMouseMove(320, 480);
    test.Frame();
    EXPECT_NEAR(g_Mouse->GetWorldY(), 0.0f, 1e-4f);
    // Half of the 0.8 radian field of view points 0.4 down from height 2, so the hit lies about 2
    // / tan(0.4) = 4.7 ahead, near z = -4.7.
    EXPECT_LT(g_Mouse->GetWorldZ(), 0.0f);
    EXPECT_NEAR(g_Mouse->GetWorldX(), 0.0f, 1e-3f);
}

TEST(MouseTest, PressAndReleaseInOneFrameIsNeverTriggered)
{
    InputTestEngine test;
    test.fake->QueueButtons(RI_MOUSE_LEFT_BUTTON_DOWN);
    test.fake->QueueButtons(RI_MOUSE_LEFT_BUTTON_UP);
    test.Frame();
    // Both events are taken in by one frame, so the button is judged by its final state, which is
    // up.
    EXPECT_FALSE(g_Mouse->IsTriggered(1));
    EXPECT_FALSE(g_Mouse->IsPressed(1));
    EXPECT_TRUE(g_Mouse->IsReleased(1));
}

TEST(MouseTest, GlobalPointerFollowsTheInputSystem)
{
    {
        InputTestEngine test;
        EXPECT_EQ(g_Mouse, &test.input->GetMouse());
    }
    // The inner scope has destroyed the engine, and the pointer must be null by then, not left
    // dangling.
    EXPECT_EQ(g_Mouse, nullptr);
}

} // namespace

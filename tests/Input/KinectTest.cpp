#include "Input/Kinect.h"

#include "Input/Cursor.h"
#include "InputTestEngine.h"
#include "KinectTestSupport.h"
#include "Platform/Clock.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The Kinect as the input system, the cursor and scripts see it; KinectCaptureTest and
// KinectTrackingTest hold the sensor's life and the players and hands.

namespace
{

// ---- The input system's Kinect ----

/// The input system on the environment's synchronous replay of these directives, started.
struct ReplayedInput
{
    explicit ReplayedInput(const std::string& directives)
    {
        environment.Set("QUILLFEN_SENSOR_REPLAY",
                        scratch.Write("session.txt", "quillfen-sensor-replay 1\n" + directives).c_str());
        environment.Set("QUILLFEN_SENSOR_SYNC", "1");
        engine = std::make_unique<InputTestEngine>();
        engine->input->PostInitialize();
    }

    ScratchFolder scratch;
    ScopedEnvironment environment;
    std::unique_ptr<InputTestEngine> engine;
};

TEST(KinectTest, TheInputSystemPlaysTheEnvironmentsReplayAndTheCursorFollowsPlayerOne)
{
    ReplayedInput replayed(Frame(3, Pose()) + "hold 4\n");
    InputTestEngine& test = *replayed.engine;
    Kinect& kinect = test.input->GetKinect();
    ASSERT_TRUE(kinect.IsKinected());
    bool selected = true;
    kinect.SetSelectionSource([&selected] { return std::exchange(selected, false); });

    test.fake->QueueMouseMove(256, 192);
    for (int frame = 1; frame <= 5; ++frame)
    {
        SCOPED_TRACE(frame);
        test.Frame();
        // When frames stop, the players stay: only a frame without anyone clears them.
        const bool tracked = frame >= 3;
        EXPECT_EQ(kinect.IsPlayer1(), tracked);
        EXPECT_NEAR(CursorGetScreenX(), tracked ? 0.75f : 0.25f, 1e-6f);
        EXPECT_NEAR(CursorGetScreenY(), tracked ? 0.5f : 0.25f, 1e-6f);
    }
    EXPECT_TRUE(CursorIsClicked()) << "the selection source answers when the mouse did not click";
    EXPECT_FALSE(CursorIsClicked());
}

TEST(KinectTest, InTheFrameAfterARenderTheHandAndItsBonesSeeThatRendersCameraAsTheMouseDoes)
{
    ReplayedInput replayed(Frame(1, Pose()) + "hold 3\n");
    InputTestEngine& test = *replayed.engine;
    Kinect& kinect = test.input->GetKinect();
    ASSERT_TRUE(kinect.IsKinected());
    std::vector<Vector3> boneEnds;
    kinect.SetDebugLineWriter([&boneEnds](const Vector3&, const Vector3& to, const Vector3&)
                              { boneEnds.push_back(to); });
    // The mouse on the right hand's screen point.
    test.fake->QueueMouseMove(768, 384);
    for (float eyeX : {0.0f, 6.0f, -4.0f})
    {
        SCOPED_TRACE(eyeX);
        // The render before this frame, its camera moved sideways.
        Camera camera(Vector4{eyeX, 30.0f, 0.0f, 1.0f}, Vector4{0.0f, -1.0f, 0.0f, 0.0f});
        camera.SetRenderedFrame(StartupCamera(eyeX).inverseViewProjection);
        boneEnds.clear();
        test.Frame();
        const Mouse& mouse = test.input->GetMouse();
        ASSERT_NEAR(mouse.GetWorldX(), 8.2843f + eyeX, 1e-3f);
        // With dt 0 the smoothed point stays at 0, so the target is a quarter of the hand's ground point.
        EXPECT_NEAR(4.0f * kinect.GetSnapshot().rightTarget[0].x, mouse.GetWorldX(), 1e-3f);
        EXPECT_NEAR(4.0f * kinect.GetSnapshot().rightTarget[0].z, mouse.GetWorldZ(), 1e-3f);
        ASSERT_EQ(boneEnds.size(), 11u) << "the debug skeleton drawn once in the input update";
        EXPECT_NEAR(boneEnds[10].x, mouse.GetWorldX(), 1e-3f) << "the last bone ends at this frame's right hand";
        EXPECT_NEAR(boneEnds[10].z, mouse.GetWorldZ(), 1e-3f);
    }
}

// ---- Pause ----

TEST(KinectTest, PauseIsTheUnsignedTimeSinceTheLastFrame)
{
    struct Row
    {
        uint32_t last;
        uint32_t now;
        bool paused;
    };
    const Row rows[] = {
        {10000, 11500, false},
        {10000, 11501, true},
        {0xFFFFFF00u, 1245, true},
        {0x80000001u, 0x80000001u + 1430, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.last);
        uint32_t clock = row.last;
        const TimeSource previous = SetTimeSource([&clock] { return clock; });
        KinectUnderTest test(ReplayOf(Frame(1, "skel 0 2\n")));
        EXPECT_TRUE(test.kinect.GetPause()) << "no frame yet";
        test.Frame();
        clock = row.now;
        EXPECT_EQ(test.kinect.GetPause(), row.paused);
        SetTimeSource(previous);
    }
}

// ---- Key states ----

TEST(KinectTest, TheKinectsOwnKeysNeverChange)
{
    KinectUnderTest test(ReplayOf(Frame(1, Pose())));
    test.Frame();
    for (int key = -1; key <= Kinect::KEY_COUNT; ++key)
    {
        EXPECT_FALSE(test.kinect.IsPressed(key)) << key;
        EXPECT_FALSE(test.kinect.IsReleased(key)) << key;
        EXPECT_FALSE(test.kinect.IsTriggered(key)) << key;
    }
}

} // namespace

// The capture thread against the main thread, with a replay ticking every millisecond. Run under
// ThreadSanitizer by tools/test.sh (suite names KinectThreads*), and in the ordinary builds too.
#include "Input/Kinect.h"

#include "KinectTestSupport.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{

using namespace std::chrono_literals;

std::string BusyReplay()
{
    std::string text = "id OURS\n";
    for (int n = 1; n <= 400; ++n)
    {
        const float x = 0.1f + 0.0005f * static_cast<float>(n % 100);
        text += "frame " + std::to_string(n) + "\nskel 1 2\njoint 11 " + std::to_string(x) +
                " 0.2 -0.1\njoint 7 -0.2 0.1 0\nskel 3 " + (n % 3 == 0 ? "2" : "0") + "\nend\n";
        if (n == 150)
            text += "unplug 150 SOMEONE-ELSE\n";
    }
    return text + "hold 5000\n";
}

// Reads everything a script or the cursor can read, so a race on any of it shows.
float ReadAll(const Kinect& kinect)
{
    float sum = kinect.GetScreenX() + kinect.GetScreenY();
    for (int player = 0; player < 2; ++player)
    {
        for (int hand = 1; hand <= 2; ++hand)
            sum += kinect.GetX(player, hand) + kinect.GetY(player, hand) + kinect.GetZ(player, hand) +
                   kinect.GetVel(player, hand, 1) + kinect.GetVel(player, hand, 2);
    }
    sum += kinect.HandsUp() + kinect.GetPause() + kinect.IsPlayer1() + kinect.IsPlayer2() + kinect.IsKinected();
    float x = 0.0f;
    float y = 0.0f;
    if (kinect.GetPlayerOneHand(x, y))
        sum += x + y;
    return sum;
}

TEST(KinectThreadsTest, MainThreadUpdatesWhileTheCaptureThreadProcessesFrames)
{
    KinectUnderTest test(ReplayOf(BusyReplay(), ReplayRuntime::Mode::Threaded, 1000us));
    int lines = 0;
    test.kinect.SetDebugLineWriter([&lines](const Vector3&, const Vector3&, const Vector3&) { ++lines; });
    for (int restart = 0; restart < 3; ++restart)
    {
        SCOPED_TRACE(restart);
        ASSERT_TRUE(test.kinect.IsKinected());
        bool sawPlayer = false;
        float sum = 0.0f;
        const auto end = std::chrono::steady_clock::now() + 250ms;
        for (unsigned frame = 0; std::chrono::steady_clock::now() < end; ++frame)
        {
            GroundProjection camera = StartupCamera();
            camera.eye.x = static_cast<float>(frame % 7) * 0.01f;
            test.kinect.SetGroundProjection(camera);
            test.kinect.SetWindowSize(1024 + frame % 3, 768);
            test.kinect.BeginFrame();
            test.kinect.DrawDebugSkeleton();
            test.kinect.Update(1.0 / 60.0);
            sum += ReadAll(test.kinect);
            sawPlayer = sawPlayer || test.kinect.IsPlayer1();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(sawPlayer);
        EXPECT_TRUE(std::isfinite(sum));
        EXPECT_TRUE(test.exits.empty()) << "another sensor's removal is no concern of ours";
        // Frames still arriving: the stop must reach the thread between two of them.
        test.kinect.Shutdown();
        EXPECT_FALSE(test.kinect.IsKinected());
        test.kinect.StartSensor();
    }
    EXPECT_GT(lines, 0);
}

TEST(KinectThreadsTest, AFrameProcessedAfterARenderProjectsTheHandsWithThatRendersCamera)
{
    // The capture thread stamps each frame with a player: the count tells a frame processed after the render.
    std::atomic<int> processed{0};
    const TimeSource previous = SetTimeSource(
        [&processed]
        {
            ++processed;
            return 5000u;
        });
    {
        KinectUnderTest test(ReplayOf(Frame(1, Pose()) + "hold 1000000\n", ReplayRuntime::Mode::Threaded, 1000us));
        for (float eyeX : {6.0f, -4.0f})
        {
            SCOPED_TRACE(eyeX);
            // A render between two input updates: no hand-over of the main thread's comes in between.
            Camera camera(Vector4{eyeX, 30.0f, 0.0f, 1.0f}, Vector4{0.0f, -1.0f, 0.0f, 0.0f});
            camera.SetRenderedFrame(StartupCamera(eyeX).inverseViewProjection);
            const int before = processed.load();
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (processed.load() == before && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            ASSERT_GT(processed.load(), before);
            test.kinect.Update(0.0);
            Vector3 hand{};
            ASSERT_TRUE(StartupCamera(eyeX).ScreenToGround(0.75f, 0.5f, hand));
            // With dt 0 the smoothed point stays at 0, so the target is a quarter of the hand's ground point.
            EXPECT_NEAR(4.0f * test.kinect.GetSnapshot().rightTarget[0].x, hand.x, 1e-3f);
        }
        test.kinect.Shutdown();
    }
    SetTimeSource(previous);
}

} // namespace

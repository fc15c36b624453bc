// The capture thread against the main thread, with a replay ticking every millisecond. Run under
// ThreadSanitizer by tools/test.sh (suite names KinectThreads*), and in the ordinary builds too.
#include "Input/Kinect.h"

#include "KinectTestSupport.h"

#include <gtest/gtest.h>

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
    KinectUnderTest test(ReplayOf(BusyReplay(), ReplaySensor::Mode::Threaded, 1000us));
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

} // namespace

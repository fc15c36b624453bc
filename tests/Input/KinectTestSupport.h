#pragma once
// Shared by the Kinect tests: replays written inline, the renderer's start-up camera, and a Kinect
// whose exits are recorded instead of ending the test.

#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Input/GroundProjection.h"
#include "Input/Kinect.h"
#include "Platform/Sensor/ReplayFile.h"
#include "Platform/Sensor/ReplayRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

inline std::unique_ptr<ReplayRuntime> ReplayOf(const std::string& directives,
                                               ReplayRuntime::Mode mode = ReplayRuntime::Mode::Synchronous,
                                               std::chrono::microseconds interval = ReplayRuntime::FRAME_INTERVAL)
{
    ReplayFile replay;
    EXPECT_TRUE(ParseReplayFile("quillfen-sensor-replay 1\n" + directives, "inline", replay));
    return std::make_unique<ReplayRuntime>(std::move(replay), mode, interval);
}

/// The camera the renderer starts with: eye (0, 30, 0) looking straight down, 45 degrees, 4:3;
/// `eyeX` moves it sideways.
inline GroundProjection StartupCamera(float eyeX = 0.0f)
{
    Camera camera(Vector4{eyeX, 30.0f, 0.0f, 1.0f}, Vector4{0.0f, -1.0f, 0.0f, 0.0f});
    Matrix view;
    camera.GetView(view);
    const float s = 1.0f / std::tan(Graphics::FIELD_OF_VIEW * 0.01745328f * 0.5f);
    const float a = 1024.0f / 768.0f;
    const float n = Graphics::NEAR_PLANE;
    const float f = Graphics::FAR_PLANE;
    const Matrix projection{{{s / a, 0.0f, 0.0f, 0.0f},
                             {0.0f, s, 0.0f, 0.0f},
                             {0.0f, 0.0f, f / (n - f), -1.0f},
                             {0.0f, 0.0f, n * f / (n - f), 0.0f}}};
    GroundProjection ground;
    MatrixMultiply(ground.inverseViewProjection, view, projection);
    MatrixInverse(ground.inverseViewProjection);
    ground.eye = camera.GetEye();
    ground.rendered = true;
    return ground;
}

/// Replay frame n with these skel and joint lines.
inline std::string Frame(int n, const std::string& records)
{
    return "frame " + std::to_string(n) + "\n" + records + "end\n";
}

// A body centred at (0.2, 0.3, 2.0) whatever the hip's height, right hand (0.25, 0, -0.3) and left
// hand (-0.25, 0.4, 0) from it; `rightZ` replaces the right hand's relative depth.
inline std::string Pose(float rightX = 0.25f, float rightY = 0.0f, float rightZ = -0.3f)
{
    auto joint = [](int j, float x, float y, float z)
    {
        return "joint " + std::to_string(j) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(z) + "\n";
    };
    return "skel 0 2\n" + joint(0, 0.2f, -0.5f, 2.0f) + joint(2, 0.2f, 0.3f, 2.0f) + joint(4, 0.0f, 0.3f, 2.0f) +
           joint(8, 0.4f, 0.3f, 2.0f) + joint(11, 0.2f + rightX, 0.3f + rightY, 2.0f + rightZ) +
           joint(7, -0.05f, 0.7f, 2.0f);
}

/// A Kinect on a runtime, seen at 1024 x 768 through the start-up camera, its exit codes recorded.
struct KinectUnderTest
{
    explicit KinectUnderTest(std::unique_ptr<SensorRuntime> runtime, unsigned width = 1024)
        : kinect(std::move(runtime))
    {
        kinect.SetExitHook([this](int code) { exits.push_back(code); });
        kinect.SetWindowSize(width, 768);
        kinect.SetGroundProjection(StartupCamera());
        kinect.StartSensor();
    }

    /// One input update's Kinect steps, as the input system runs them.
    void Frame(double dt = 1.0 / 60.0)
    {
        kinect.BeginFrame();
        if (kinect.IsKinected())
            kinect.Update(dt);
    }

    Kinect kinect;
    std::vector<int> exits;
};

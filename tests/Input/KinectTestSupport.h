#pragma once
// Shared by the Kinect tests: replays written inline, the renderer's start-up camera, and a Kinect
// whose exits are recorded instead of ending the test.

#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Input/GroundProjection.h"
#include "Input/Kinect.h"
#include "Platform/Sensor/ReplaySensor.h"
#include "Platform/Sensor/SensorReplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

inline std::unique_ptr<ReplaySensor> ReplayOf(const std::string& directives,
                                              ReplaySensor::Mode mode = ReplaySensor::Mode::Synchronous,
                                              std::chrono::microseconds interval = ReplaySensor::FRAME_INTERVAL)
{
    SensorReplay replay;
    EXPECT_TRUE(ParseSensorReplay("quillfen-sensor-replay 1\n" + directives, "inline", replay));
    return std::make_unique<ReplaySensor>(std::move(replay), mode, interval);
}

/// The camera the renderer starts with: eye (0, 30, 0) looking straight down, 45 degrees, 4:3.
inline GroundProjection StartupCamera()
{
    Camera camera(Vector4{0.0f, 30.0f, 0.0f, 1.0f}, Vector4{0.0f, -1.0f, 0.0f, 0.0f});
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

#pragma once
// A real GL device on a small SDL window, for tests that need the GPU (run under Xvfb). A test that
// cannot get one fails: call ASSERT_TRUE(gl.Open()) first.

#include "Graphics/RenderDevice.h"
#include "Platform/WindowSDL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// Call before the first window of a GL test: keeps the session bus out of the test process.
void PrepareGLTestProcess();
/// Call once a context exists: the GL driver's libraries stay loaded until the process ends.
void KeepGLDriverLoaded();

class GLTestWindow
{
public:
    explicit GLTestWindow(int width = 64, int height = 64) : width_(width), height_(height) {}
    ~GLTestWindow() { device.Release(); }

    /// Opens the window and creates the device on it.
    ::testing::AssertionResult Open()
    {
        PrepareGLTestProcess();
        if (!window.Create(WindowDesc{"Glowmoth GL test", "GlowmothTest", width_, height_, false}, nullptr))
            return ::testing::AssertionFailure() << "no window: is a display (Xvfb) running?";
        window.Show();
        if (device.Create(width_, height_, false, window.GetNativeHandle()) != 0)
            return ::testing::AssertionFailure() << "no GL device on the window";
        KeepGLDriverLoaded();
        if (device.CheckCaps() != 0)
            return ::testing::AssertionFailure() << "the context is below 3.3 core";
        return ::testing::AssertionSuccess();
    }

    /// One pixel of a readback (4 floats per pixel, top row first).
    struct Pixel
    {
        float r, g, b, a;
    };
    static Pixel At(const std::vector<float>& rgba, int width, int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }

    WindowSDL window{"GlowmothTest"};
    RenderDevice device;

private:
    int width_;
    int height_;
};

/// A file of tests/Graphics/fixtures/.
inline std::string GraphicsFixture(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Graphics" / "fixtures" / name)
        .string();
}

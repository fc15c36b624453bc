#include "Graphics/Fade.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace
{
struct FadeRow
{
    const char* name;
    double duration;
    double dt;
    int steps;
    float expectedX;
    bool runningAfter;
};
} // namespace

// (0,0,0) faded to (1,0,0) over 2 s; t is clamped, so no step ends past the target.
TEST(FadeTest, ColourFadeReachesTheTargetWithoutOvershoot)
{
    const FadeRow rows[] = {
        {"half way", 2.0, 0.5, 2, 0.5f, true},
        {"exactly done", 2.0, 0.5, 4, 1.0f, false},
        {"last step past the end", 2.0, 0.6, 4, 1.0f, false},
        {"zero duration never runs", 0.0, 0.5, 3, 0.0f, false},
        {"negative duration never runs", -1.0, 0.5, 3, 0.0f, false},
        {"tiny duration lands on the target", 1e-6, 0.016, 1, 1.0f, false},
        {"NaN duration stays idle", std::numeric_limits<double>::quiet_NaN(), 0.016, 3, 0.0f, false},
    };
    for (const FadeRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        Fade<Vector3d> fade;
        Vector3d colour{};
        fade.Begin(colour, Vector3d{1.0f, 0.0f, 0.0f}, row.duration);
        for (int i = 0; i < row.steps; ++i)
            fade.Step(row.dt, colour);
        EXPECT_FLOAT_EQ(colour.x, row.expectedX);
        EXPECT_EQ(colour.y, 0.0f);
        EXPECT_EQ(fade.IsRunning(), row.runningAfter);
    }
}

// A fade to 0 must end on 0, never below it (a negative light colour subtracts light).
TEST(FadeTest, FadeDownEndsOnZero)
{
    Fade<float> fade;
    float intensity = 1.0f;
    fade.Begin(intensity, 0.0f, 0.5);
    for (int i = 0; i < 44; ++i) // 0.704 s of 0.016 steps
        fade.Step(0.016, intensity);
    EXPECT_EQ(intensity, 0.0f);
}

// A new request starts from wherever the running fade got to; an idle fade leaves the value alone.
TEST(FadeTest, RequestDuringFadeStartsFromTheCurrentValue)
{
    Fade<float> fade;
    float value = 7.0f;
    EXPECT_FALSE(fade.Step(0.5, value));
    EXPECT_EQ(value, 7.0f);

    value = 1.0f;
    fade.Begin(value, 0.0f, 2.0);
    fade.Step(0.5, value);
    ASSERT_FLOAT_EQ(value, 0.75f);
    fade.Begin(value, 1.0f, 1.0);
    fade.Step(0.5, value);
    EXPECT_FLOAT_EQ(value, 0.875f);
}

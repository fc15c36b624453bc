// The five effects frame by frame at dt = 1/64 (an exact binary step): when they first apply, what
// they set, when they leave, what a clear leaves, the pulse's shape and repeat, timing values that
// would divide by zero or never end, and the removal that is posted twice in one frame.
#include "UI/UIEffect.h"

#include "Graphics/ScreenQuad.h"
#include "UI/UIObject.h"
#include "UI/UISpriteObject.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

class UIEffectTest : public UITest
{
protected:
    void Prepare() override
    {
        UITest::Prepare();
        screen_ =
            AddScreen("Screen.xml", "<S><A><Image>Play.png</Image><Position><X>0.25</X><Y>0.5</Y></Position></A>"
                                    "<B><Image>Play.png</Image><Position><X>0.5</X><Y>0.25</Y></Position></B></S>");
    }

    UISpriteObject& Sprite(int index) { return *static_cast<UISpriteObject*>(UI().GetUIObject(screen_, index)); }
    float Alpha(int index = 0) { return Sprite(index).GetQuad().alphaModifier; }
    bool Shown(int index = 0) { return !Sprite(index).GetQuad().isHidden; }
    float DrawnY(int index = 0) { return Sprite(index).GetQuad().position.y; }
    size_t Running(int index = 0) { return Sprite(index).GetEffects().size(); }

    /// Frames until the sum of steps reaches `seconds` (exactly, for multiples of 1/64).
    void RunFor(double seconds)
    {
        for (int frames = int(std::lround(seconds / DT)); frames > 0; --frames)
            Frame();
    }

    int screen_ = -1;
};

TEST_F(UIEffectTest, FadeInWaitsItsDelayThenRisesAndLeavesPastItsEnd)
{
    UI().UseObjectEffect("FadeIn", screen_, 0, 1.0, 2.0);
    Sprite(0).SetAlpha(0.75f);
    RunFor(1.0 - DT);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Alpha(), 0.75f) << "untouched during the delay";
    Frame(); // elapsed 1: applies at t = 0
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Alpha(), 0.0f);
    RunFor(1.0);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    RunFor(1.0); // elapsed 3: t equals the duration, still running
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(Running(), 1u);
    Frame(); // first frame past the end
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(UIEffectTest, FadeOutOfAHiddenSpriteNeverShowsIt)
{
    UI().UseObjectEffect("FadeOut", screen_, 0, 0.0, 1.0);
    RunFor(0.5);
    EXPECT_FALSE(Shown());
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    Sprite(0).SetVisible(true);
    RunFor(0.5 + DT);
    EXPECT_FALSE(Shown()) << "hidden at its end";
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(UIEffectTest, MoveDownSlidesIntoThePositionAndStays)
{
    UI().UseObjectEffect("MoveDown", screen_, 0, 0.0, 0.5);
    Frame();
    EXPECT_NEAR(DrawnY(), 0.5f - 0.1f + DT / 0.5 * 0.1, 1e-6);
    RunFor(0.5 - DT);
    EXPECT_EQ(DrawnY(), 0.5f);
    Frame();
    EXPECT_EQ(DrawnY(), 0.5f) << "also in the last frame";
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(Sprite(0).GetLogicalPosition().y, 0.5f) << "the hover test does not move";
}

TEST_F(UIEffectTest, TwoMoveUpsEndTwoTenthsAbove)
{
    UI().UseObjectEffect("MoveUp", screen_, 0, 0.0, 0.25);
    RunFor(0.25 + DT);
    EXPECT_NEAR(DrawnY(), 0.4f, 1e-6);
    UI().UseObjectEffect("MoveUp", screen_, 0, 0.0, 0.25);
    RunFor(0.25 + DT);
    EXPECT_NEAR(DrawnY(), 0.3f, 1e-6);
    EXPECT_EQ(Sprite(0).GetQuad().position.x, 0.25f);
}

// Exact, for positions where y - 0.1 + 0.1 rounds away from y.
TEST_F(UIEffectTest, MovesStartAndEndExactlyOnTheirPoints)
{
    for (const float y : {0.001f, 0.01f, 0.03f, 0.5f, 0.75f, 1e-30f})
    {
        SCOPED_TRACE(y);
        Sprite(0).SetPosition(0.25f, y);
        // A delay of one frame: the first application is at t = 0.
        UI().UseObjectEffect("MoveDown", screen_, 0, DT, 0.25);
        Frame();
        EXPECT_EQ(DrawnY(), y - 0.1f);
        RunFor(0.25);
        EXPECT_EQ(DrawnY(), y) << "at the end of its time";
        Frame();
        EXPECT_EQ(DrawnY(), y) << "in its last frame";
        EXPECT_EQ(Running(), 0u);

        UI().UseObjectEffect("MoveUp", screen_, 0, DT, 0.25);
        Frame();
        EXPECT_EQ(DrawnY(), y);
        RunFor(0.25 + DT);
        EXPECT_EQ(DrawnY(), y - 0.1f);
        EXPECT_EQ(Running(), 0u);
    }
}

TEST_F(UIEffectTest, PulseRisesFallsHoldsThenRestarts)
{
    UI().UseObjectEffect("Pulse", screen_, 0, 0.0, 1.0);
    std::vector<float> alphas;
    for (int frame = 1; frame <= 24; ++frame)
    {
        Frame();
        if (frame == 1 || frame == 4 || frame == 8 || frame == 14 || frame == 20 || frame == 24)
            alphas.push_back(Alpha());
    }
    ASSERT_EQ(alphas.size(), 6u);
    const float third = 1.0f / 3.0f;
    EXPECT_FLOAT_EQ(alphas[0], 0.05f / 0.4f * 2.0f / 3.0f + third);
    EXPECT_FLOAT_EQ(alphas[1], 0.2f / 0.4f * 2.0f / 3.0f + third);
    EXPECT_FLOAT_EQ(alphas[2], 1.0f);
    EXPECT_FLOAT_EQ(alphas[3], 1.0f - 0.3f / 0.6f * 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(alphas[4], third);
    EXPECT_EQ(alphas[5], third);
    EXPECT_TRUE(Shown());
    RunFor(1.0 - 24 * DT); // elapsed 1: still the first pulse
    const uint64_t first = Sprite(0).GetEffects().front()->GetSerial();
    Frame(); // past its end: a new pulse replaces it
    ASSERT_EQ(Running(), 1u);
    EXPECT_NE(Sprite(0).GetEffects().front()->GetSerial(), first);
    EXPECT_EQ(Sprite(0).GetEffects().front()->GetElapsed(), 0.0);
    Frame();
    EXPECT_FLOAT_EQ(Alpha(), 0.05f / 0.4f * 2.0f / 3.0f + third) << "the restart begins in the next frame";
}

struct ClearCase
{
    const char* effect;
    bool shown;
    float alpha;
    float drawnY;
};

TEST_F(UIEffectTest, AClearEndsEachKindAtItsEnd)
{
    const ClearCase cases[] = {
        {"FadeIn", true, 1.0f, 0.5f},
        {"FadeOut", false, 0.0f, 0.5f},
        {"MoveDown", false, 1.0f, 0.5f},
        {"MoveUp", false, 1.0f, 0.4f},
        {"Pulse", true, 0.05f / 4.0f * 2.0f / 3.0f + 1.0f / 3.0f, 0.5f}, // one counter step of a 10 s pulse
    };
    for (const ClearCase& row : cases)
    {
        SCOPED_TRACE(row.effect);
        Sprite(0).SetVisible(false);
        Sprite(0).SetAlpha(1.0f);
        Sprite(0).SetQuadPosition(0.25f, 0.5f);
        UI().UseObjectEffect(row.effect, screen_, 0, 0.0, 10.0);
        UI().ClearObjectEffects(screen_, 0);
        engine_->GetDispatcher().DeliverPosted();
        EXPECT_EQ(Shown(), row.shown);
        EXPECT_FLOAT_EQ(Alpha(), row.alpha);
        EXPECT_NEAR(DrawnY(), row.drawnY, 1e-6);
        EXPECT_EQ(Running(), 0u) << "no pulse restarts after a clear";
    }
}

TEST_F(UIEffectTest, AClearDoesNotReachAnEffectStillInItsDelay)
{
    UI().UseInterfaceEffect("FadeIn", screen_, 200000.0, 1.0);
    UI().ClearInterfaceEffects(screen_);
    Frame();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Running(), 1u);
    EXPECT_EQ(Running(1), 1u);
}

TEST_F(UIEffectTest, TimingsThatWouldDivideByZeroOrNeverEndGiveNoNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> timings[] = {{0.0, 0.0}, {0.0, -1.0}, {-5.0, 0.5}, {nan, 0.5},     {0.0, nan},
                                                 {nan, nan}, {-inf, inf}, {0.0, inf},  {1e300, 1e300}, {-inf, -inf}};
    for (const char* effect : {"FadeIn", "FadeOut", "MoveDown", "MoveUp", "Pulse"})
        for (const auto& [delay, duration] : timings)
        {
            SCOPED_TRACE(std::string(effect) + " " + std::to_string(delay) + " " + std::to_string(duration));
            UI().UseObjectEffect(effect, screen_, 0, delay, duration);
            Frame();
            Frame();
            EXPECT_FALSE(std::isnan(Alpha()));
            EXPECT_FALSE(std::isnan(DrawnY()));
            UI().ClearObjectEffects(screen_, 0);
            Frame();
            EXPECT_FALSE(std::isnan(Alpha()));
            EXPECT_FALSE(std::isnan(DrawnY()));
        }
}

TEST_F(UIEffectTest, ZeroDurationAppliesItsEndAtOnce)
{
    UI().UseObjectEffect("FadeIn", screen_, 0, 0.0, 0.0);
    UI().UseObjectEffect("MoveDown", screen_, 1, 0.0, 0.0);
    Frame();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(DrawnY(1), 0.25f);
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(Running(1), 0u);
}

TEST_F(UIEffectTest, ARemovalPostedTwiceSparesAPulseRestartedInBetween)
{
    // Both pulses end in the same frame; clearing the first in that frame posts its removal again,
    // after the second's restart has made a new effect (which may take the freed memory).
    UI().UseObjectEffect("Pulse", screen_, 0, 0.0, 0.5);
    UI().UseObjectEffect("Pulse", screen_, 1, 0.0, 0.5);
    RunFor(0.5);
    UI().Update(DT);                     // past both ends: both post
    UI().ClearObjectEffects(screen_, 0); // a script's clear in the same frame posts the first again
    engine_->GetDispatcher().DeliverPosted();
    EXPECT_EQ(Running(0), 0u);
    ASSERT_EQ(Running(1), 1u);
    const uint64_t restarted = Sprite(1).GetEffects().front()->GetSerial();
    Frame();
    ASSERT_EQ(Running(1), 1u);
    EXPECT_EQ(Sprite(1).GetEffects().front()->GetSerial(), restarted);
    EXPECT_TRUE(Shown(1));
}

} // namespace

// World texts and hints through the real frame on the GL device: a window on the test display (the
// test command starts Xvfb; without a display the window, and so the test, fails), the presented
// picture read back.
#include "Graphics/DebugDraw.h"

#include "Support/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

struct Colour
{
    float r, g, b;
};

class DebugDrawGLTest : public RendererFixture
{
protected:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 480;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRenderer({.width = WIDTH, .height = HEIGHT})); }

    // One frame at the longest step the renderer counts; the back buffer as it was presented.
    void Frame() { RendererFixture::Frame(0.017); }

    // The brightest pixel of a rectangle, by each channel on its own.
    Colour Brightest(int left, int top, int right, int bottom) const
    {
        Colour best{0.0f, 0.0f, 0.0f};
        for (int y = std::max(top, 0); y < std::min(bottom, HEIGHT); ++y)
            for (int x = std::max(left, 0); x < std::min(right, WIDTH); ++x)
            {
                const float* p = &pixels[(size_t(y) * WIDTH + size_t(x)) * 4];
                best = {std::max(best.r, p[0]), std::max(best.g, p[1]), std::max(best.b, p[2])};
            }
        return best;
    }

    Graphics& Renderer() { return *graphics; }
};

TEST_F(DebugDrawGLTest, AWorldTextSitsAtItsGroundPointAndFollowsTheCamera)
{
    // From (0, 30, 0) at 4:3 the ground spans +-16.5685 in x and +-12.4264 in z: the point (5, 0, -3)
    // lies at x = 320 + 5 / 16.5685 x 320 and y = 240 - 3 / 12.4264 x 240.
    Renderer().GetDebugDraw().AddWorldText("MMMM", 5.0f, -3.0f, 0.0f, 1.0f, 1.0f);
    Frame();
    Colour text = Brightest(416, 182, 446, 196);
    EXPECT_GT(text.g, 0.5f);
    EXPECT_GT(text.b, 0.5f);
    EXPECT_LT(text.r, 0.1f);
    EXPECT_LT(Brightest(300, 160, 414, 220).g, 0.05f) << "nothing left of the text's corner";

    // Five units to the right, the camera has the point straight ahead in x.
    Renderer().GetCamera().Move(Camera::RIGHT, 1.0);
    Renderer().GetDebugDraw().AddWorldText("MMMM", 5.0f, -3.0f, 0.0f, 1.0f, 1.0f);
    Frame();
    text = Brightest(320, 182, 350, 196);
    EXPECT_GT(text.g, 0.5f);
    EXPECT_GT(text.b, 0.5f);
    EXPECT_LT(Brightest(400, 160, 480, 220).g, 0.05f) << "nothing left at the old place";

    // Drawn once: the next frame without a new call shows nothing there.
    Frame();
    EXPECT_LT(Brightest(320, 182, 350, 196).g, 0.05f);
}

TEST_F(DebugDrawGLTest, AShownHintIsDimmedToAlpha153AndCrossFadesIntoTheNextOne)
{
    // Both hints centred across the width; their tops at 0.2 x 0.95 and 0.6 x 0.95 of the height.
    const int redTop = int(0.2f * 0.95f * HEIGHT);
    const int blueTop = int(0.6f * 0.95f * HEIGHT);
    const int rows = HintDisplay::FontHeight(WIDTH) + 8;
    auto red = [&] { return Brightest(WIDTH / 4, redTop, 3 * WIDTH / 4, redTop + rows).r; };
    auto blue = [&] { return Brightest(WIDTH / 4, blueTop, 3 * WIDTH / 4, blueTop + rows).b; };

    Renderer().SetHintAdvanced("Hint", 0.0f, 0.2f, 255, 0, 0);
    Frame();
    const float fadingIn = red();
    for (int i = 0; i < 70; ++i)
        Frame();
    ASSERT_EQ(Renderer().GetHints().GetShown().timer, 1.5f);
    const float shown = red();
    // Over black, alpha 153 gives at most 0.6 of the colour, and the first frame of the fade far less.
    EXPECT_GT(shown, 0.4f);
    EXPECT_LT(shown, 0.62f);
    EXPECT_LT(fadingIn, 0.05f);
    EXPECT_LT(Brightest(0, 0, WIDTH / 6, HEIGHT).r, 0.02f) << "centred, nothing at the left edge";

    // Half-way through the cross-fade both are drawn, each at about half its steady brightness.
    Renderer().SetHintAdvanced("Hint", 0.0f, 0.6f, 0, 0, 255);
    for (int i = 0; i < 29; ++i)
        Frame();
    EXPECT_GT(red(), 0.25f * shown);
    EXPECT_LT(red(), 0.75f * shown);
    EXPECT_GT(blue(), 0.25f * shown);
    EXPECT_LT(blue(), 0.75f * shown);

    for (int i = 0; i < 31; ++i)
        Frame();
    EXPECT_LT(red(), 0.02f) << "the old hint is gone once the new one is in";
    EXPECT_GT(blue(), 0.9f * shown);
}

} // namespace

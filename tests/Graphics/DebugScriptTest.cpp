// The Graphics script functions of the debug overlay and the hint, against the renderer.
#include "DebugScriptFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using DebugScriptTest = DebugScriptFixture;

TEST_F(DebugScriptTest, LinesCirclesAndTextsReachTheRenderersOverlay)
{
    ASSERT_TRUE(Run("Graphics.DrawDebugLine(1, 2, 3, 4, 5, 6, 1.0, 0.5, 0.0)\n"
                    "Graphics.DrawDebugCircle(0.0, 0.0, 0.0, 2.0, 0.0, 1.0, 0.0)\n"
                    "Graphics.DrawScreenText('score ' + str(12), 0.1, 0.2, 1.5, 0.0, 1.0)\n"
                    "Graphics.DrawWorldText('here', 3.0, -4.0, 1.0, 1.0, 1.0)\n"));
    const DebugDraw& overlay = Renderer().GetDebugDraw();
    ASSERT_EQ(overlay.GetLines().size(), 2u + 60u);
    EXPECT_EQ(overlay.GetLines()[1].z, 6.0f);
    EXPECT_EQ(overlay.GetLines()[1].g, 0.5f);
    EXPECT_EQ(overlay.GetLines()[3].x, 2.0f); // the circle starts at centre + (radius, 0, 0)
    ASSERT_EQ(overlay.GetTextCount(), 2u);
    // The script's string was a temporary of the call; the overlay kept its own copy.
    EXPECT_STREQ(SafeCStr(overlay.GetText(0).text), "score 12");
    EXPECT_EQ(DebugDraw::TextColour(overlay.GetText(0)), 0xFF7E00FFu);
    EXPECT_FALSE(overlay.GetText(1).screen);
    EXPECT_EQ(overlay.GetText(1).position.z, -4.0f);

    Frame();
    EXPECT_TRUE(overlay.GetLines().empty());
    EXPECT_EQ(overlay.GetTextCount(), 0u);
}

TEST_F(DebugScriptTest, HintsFromScriptsFadeInWithTheirColourBytes)
{
    ASSERT_TRUE(Run("Graphics.SetHint('Place a tower')"));
    const HintDisplay& hints = Renderer().GetHints();
    EXPECT_STREQ(SafeCStr(hints.GetPending().text), "Place a tower");
    EXPECT_EQ(hints.GetPending().y, 0.85f);
    EXPECT_EQ(hints.GetPending().timer, 0.01f);

    // Colour components keep their low 8 bits: 300 gives 44 and -1 gives 255.
    ASSERT_TRUE(Run("Graphics.SetHintAdvanced('Wave 2', 0.25, 0.5, 300, -1, 7)"));
    EXPECT_STREQ(SafeCStr(hints.GetPending().text), "Wave 2");
    EXPECT_EQ(hints.GetPending().r, 44);
    EXPECT_EQ(hints.GetPending().g, 255);
    EXPECT_EQ(hints.GetPending().b, 7);
    EXPECT_EQ(hints.GetPending().x, 0.25f);

    for (int i = 0; i < 70; ++i)
        Frame();
    EXPECT_EQ(hints.GetShown().timer, HintDisplay::SHOWN);
    ASSERT_TRUE(Run("Graphics.RemoveHint()"));
    EXPECT_EQ(hints.GetShown().timer, 0.99f);

    LogCapture capture;
    EXPECT_EQ(Repr("Graphics.SetHint()"), "None");
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"ERROR: Graphics.SetHint takes 1 parameters"});
}

} // namespace

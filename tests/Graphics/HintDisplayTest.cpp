#include "Graphics/HintDisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// The renderer's clamped frame step.
constexpr double FRAME = 0.017;

struct Drawn
{
    std::string text;
    int left, top, right, bottom;
    uint32_t colour;
};

std::vector<Drawn> DrawnAt1280x720(const HintDisplay& hints)
{
    HintDraw items[2];
    const int count = hints.GetDrawItems(1280.0f, 720.0f, items);
    std::vector<Drawn> drawn;
    for (int i = 0; i < count; ++i)
        drawn.push_back({items[i].text, items[i].left, items[i].top, items[i].right, items[i].bottom, items[i].colour});
    return drawn;
}

void Frames(HintDisplay& hints, int count)
{
    for (int i = 0; i < count; ++i)
        hints.Update(FRAME);
}

TEST(HintDisplayTest, AHintFadesInStaysAndFadesOut)
{
    HintDisplay hints;
    EXPECT_TRUE(DrawnAt1280x720(hints).empty());

    hints.SetHint("Build a tower");
    std::vector<Drawn> drawn = DrawnAt1280x720(hints);
    ASSERT_EQ(drawn.size(), 1u);
    // Centred across the whole width, its top at 0.85 x 0.95 of the height.
    EXPECT_EQ(drawn[0].left, 0);
    EXPECT_EQ(drawn[0].top, 581);
    EXPECT_EQ(drawn[0].right, 1280);
    EXPECT_EQ(drawn[0].bottom, 720);
    EXPECT_EQ(drawn[0].colour, 0x01FFFFFFu); // 0.01 x 255 x 0.6 = 1.53

    // Fading in: alpha follows the timer; 58 frames after 0.01 it is still just below 1.
    Frames(hints, 29);
    EXPECT_NEAR(hints.GetPending().timer, 0.503f, 1e-4f);
    EXPECT_EQ(DrawnAt1280x720(hints)[0].colour >> 24, 76u); // 0.503 x 153 = 76.96
    Frames(hints, 29);
    EXPECT_LT(hints.GetPending().timer, 1.0f);
    EXPECT_EQ(hints.GetShown().timer, -1.0f);

    // The frame it reaches 1 it becomes the shown hint, steady at alpha 153.
    Frames(hints, 1);
    EXPECT_EQ(hints.GetPending().timer, -1.0f);
    EXPECT_EQ(hints.GetShown().timer, HintDisplay::SHOWN);
    drawn = DrawnAt1280x720(hints);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "Build a tower");
    EXPECT_EQ(drawn[0].colour, 0x99FFFFFFu);
    Frames(hints, 500);
    EXPECT_EQ(hints.GetShown().timer, HintDisplay::SHOWN);

    hints.RemoveHint();
    EXPECT_EQ(hints.GetShown().timer, 0.99f);
    EXPECT_EQ(DrawnAt1280x720(hints)[0].colour >> 24, 151u); // 0.99 x 153 = 151.47
    Frames(hints, 58);
    EXPECT_GT(hints.GetShown().timer, 0.0f);
    Frames(hints, 1);
    EXPECT_LE(hints.GetShown().timer, 0.0f);
    EXPECT_TRUE(DrawnAt1280x720(hints).empty());
    Frames(hints, 1);
    EXPECT_EQ(hints.GetShown().timer, -1.0f);
    // Removing again, with nothing shown, changes nothing.
    hints.RemoveHint();
    EXPECT_EQ(hints.GetShown().timer, -1.0f);
}

TEST(HintDisplayTest, ANewHintFadesInOverTheShownOneAndReplacesItWhenFullyIn)
{
    HintDisplay hints;
    hints.SetHintAdvanced("old", 0.0f, 0.5f, 255, 0, 0);
    Frames(hints, 60);
    ASSERT_EQ(hints.GetShown().timer, HintDisplay::SHOWN);

    hints.SetHintAdvanced("new", 0.5f, 0.1f, 0, 0, 255);
    EXPECT_EQ(hints.GetShown().timer, 0.99f);
    Frames(hints, 10);
    std::vector<Drawn> drawn = DrawnAt1280x720(hints);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "old");
    EXPECT_EQ(drawn[0].colour & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(drawn[1].text, "new");
    EXPECT_EQ(drawn[1].colour & 0xFFFFFFu, 0x0000FFu);
    // Each at its own place: x shifts the centring box, y is scaled by 0.95.
    EXPECT_EQ(drawn[1].left, 640);
    EXPECT_EQ(drawn[1].top, 68);
    EXPECT_GT(drawn[0].colour >> 24, drawn[1].colour >> 24);

    // The old one was not fully out yet when the new one arrived; it is replaced at once.
    Frames(hints, 48);
    EXPECT_EQ(DrawnAt1280x720(hints).size(), 2u);
    Frames(hints, 1);
    drawn = DrawnAt1280x720(hints);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "new");
    EXPECT_EQ(drawn[0].colour, 0x990000FFu);
    EXPECT_EQ(drawn[0].left, 640);
}

TEST(HintDisplayTest, SecondHintWithinASecondRestartsTheFadeInAndLeavesTheShownOneAlone)
{
    HintDisplay hints;
    hints.SetHint("shown");
    Frames(hints, 60);
    hints.SetHint("first");
    Frames(hints, 20);
    const float fading = hints.GetShown().timer;
    ASSERT_LT(fading, 0.99f);

    hints.SetHint("second");
    EXPECT_EQ(hints.GetPending().timer, 0.01f);
    EXPECT_EQ(hints.GetShown().timer, fading);
    EXPECT_EQ(std::string(SafeCStr(hints.GetPending().text)), "second");
}

TEST(HintDisplayTest, RemoveWhileFadingInLetsTheHintArriveAndStay)
{
    HintDisplay hints;
    hints.SetHint("arriving");
    Frames(hints, 10);
    hints.RemoveHint();
    Frames(hints, 49);
    EXPECT_EQ(hints.GetShown().timer, HintDisplay::SHOWN);
    EXPECT_EQ(DrawnAt1280x720(hints)[0].text, "arriving");
}

TEST(HintDisplayTest, TheTextIsACopyOfTheCallersBuffer)
{
    HintDisplay hints;
    char buffer[16] = "Wave 3";
    hints.SetHintAdvanced(buffer, 0.0f, 0.5f, 44, 255, 0);
    std::strcpy(buffer, "garbage");
    Frames(hints, 60);
    const std::vector<Drawn> drawn = DrawnAt1280x720(hints);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "Wave 3");
    EXPECT_EQ(drawn[0].colour, 0x992CFF00u);

    // A null text is an empty hint, not a crash; Reset hides both.
    hints.SetHint(nullptr);
    EXPECT_EQ(std::string(DrawnAt1280x720(hints)[1].text), "");
    hints.Reset();
    EXPECT_TRUE(DrawnAt1280x720(hints).empty());
}

} // namespace

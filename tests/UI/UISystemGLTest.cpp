// The UI's quads in the real frame at 640x480 on the shared renderer fixture: sprites unseen until a
// fade-in shows them, a fade's alpha over the picture, a later quad over an earlier, the highlight
// image while selected, and a fade-out hiding one sprite of two.
#include "UI/UISystem.h"

#include "Graphics/ScreenQuad.h"
#include "Support/RendererFixture.h"
#include "UI/UIInterface.h"
#include "UI/UISpriteObject.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{

class UISystemGLTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        // The repository's solid textures: red.png, Default.png (white), ZeroBlack.png.
        scratch.Write("Assets/Art/UI/Screen.xml",
                      "<S><Back><Image>red.png</Image><Highlighted>ZeroBlack.png</Highlighted>"
                      "<Scale><X>0.5</X><Y>0.5</Y></Scale><Position><X>0.25</X><Y>0.25</Y></Position><Name>Back</"
                      "Name><Code/></Back>"
                      "<Front><Image>Default.png</Image>"
                      "<Scale><X>0.125</X><Y>0.125</Y></Scale><Position><X>0.625</X><Y>0.625</Y></"
                      "Position><Name>Front</Name><Code/></Front></S>");
        ASSERT_NO_FATAL_FAILURE(StartRenderer({.width = 640, .height = 480, .lightMeshes = false}));
        ui = &CreateUISystem(*graphics);
        RegisterUIEffects();
        screen = ui->AddInterface("Screen.xml");
    }

    std::array<float, 3> At(int x, int y) const
    {
        const size_t i = (size_t(y) * 640 + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    /// A pixel near the colour, within 0.05 per channel.
    ::testing::AssertionResult Near(int x, int y, std::array<float, 3> expected) const
    {
        const auto seen = At(x, y);
        for (int c = 0; c < 3; ++c)
            if (std::abs(seen[c] - expected[c]) > 0.05f)
                return ::testing::AssertionFailure()
                       << "(" << x << "," << y << ") is " << seen[0] << " " << seen[1] << " " << seen[2];
        return ::testing::AssertionSuccess();
    }

    static constexpr std::array<float, 3> BLACK{0.0f, 0.0f, 0.0f};
    static constexpr std::array<float, 3> RED{1.0f, 0.0f, 0.0f};
    static constexpr std::array<float, 3> WHITE{1.0f, 1.0f, 1.0f};
    UISystem* ui = nullptr; // owned by the renderer
    int screen = -1;
};

TEST_F(UISystemGLTest, SpritesAppearWithTheirFadeOnTheirRectanglesLaterOverEarlier)
{
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_TRUE(Near(320, 240, BLACK)) << "hidden until an effect shows them";

    ui->UseInterfaceEffect("FadeIn", screen, 0.0, 0.032);
    ASSERT_NO_FATAL_FAILURE(Frame()); // the frame's step comes first: half way
    EXPECT_TRUE(Near(320, 240, {0.5f, 0.0f, 0.0f}));
    ASSERT_NO_FATAL_FAILURE(Frame());
    // Back spans x 160..480, y 120..360; Front x 400..480, y 300..360, over Back's corner.
    const struct
    {
        int x, y;
        std::array<float, 3> colour;
    } points[] = {{161, 121, RED},   {478, 358, WHITE}, {420, 320, WHITE}, {398, 320, RED},
                  {158, 240, BLACK}, {320, 118, BLACK}, {482, 240, BLACK}, {320, 362, BLACK}};
    for (const auto& point : points)
        EXPECT_TRUE(Near(point.x, point.y, point.colour));
}

TEST_F(UISystemGLTest, TheHighlightImageShowsWhileSelected)
{
    ui->UseInterfaceEffect("FadeIn", screen, 0.0, 0.0);
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_TRUE(Near(320, 240, RED));
    ui->SetUIObjectSelected(screen, 0, true);
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_TRUE(Near(320, 240, BLACK));
    ui->SetUIObjectSelected(screen, 0, false);
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_TRUE(Near(320, 240, RED));
}

TEST_F(UISystemGLTest, AFadeOutHidesItsSpriteOnly)
{
    ui->UseInterfaceEffect("FadeIn", screen, 0.0, 0.0);
    ASSERT_NO_FATAL_FAILURE(Frame());
    ui->UseObjectEffect("FadeOut", screen, 0, 0.0, 0.0);
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_TRUE(Near(320, 240, BLACK));
    EXPECT_TRUE(Near(420, 320, WHITE));
    EXPECT_EQ(graphics->GetScreenQuads().size(), 3u) << "two sprites and the loader";
}

} // namespace

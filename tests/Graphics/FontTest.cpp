#include "Graphics/Font.h"

#include "Platform/Gpu/FontAtlas.h"
#include "Platform/Gpu/FontFaces.h"
#include "Platform/Gpu/OGLTextureTestContext.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class FontTest : public ::testing::Test
{
protected:
    ~FontTest() override { FontFaces::ClearPrivateFontFiles(); }
};

// Columns of the framebuffer holding any lit pixel: first and last.
std::pair<int, int> InkColumns(const std::vector<uint8_t>& rgba, int width)
{
    // With no lit pixel the result stays {width, -1}, so first > last marks an empty picture.
    int first = width, last = -1;
    for (size_t i = 0; i < rgba.size() / 4; ++i)
    {
        // Green alone is tested, as the text is drawn in 0xFF00FF00.
        if (rgba[i * 4 + 1] > 40)
        {
            first = std::min(first, int(i) % width);
            last = std::max(last, int(i) % width);
        }
    }
    return {first, last};
}
} // namespace

TEST_F(FontTest, ReportsFilesAndFacesItCannotUse)
{
    LogCapture capture;
    EXPECT_FALSE(Font::AddPrivateFontFile("Assets\\Art\\Fonts\\NOSUCH.TTF"));
    Font font;
    EXPECT_FALSE(font.Create(nullptr, 0, 400, "Consolas"));
    EXPECT_EQ(font.DrawText("nothing", TextRect{}, TEXT_NOCLIP, 0xFFFFFFFF), 0);
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "WARNING: Could not add font file: Assets/Art/Fonts/NOSUCH.TTF, a system font stands in");
    EXPECT_EQ(lines[1].rfind("ERROR: Could not create font: Consolas: ", 0), 0u) << lines[1];
}

TEST_F(FontTest, DrawsLeftOrCentredAndGivesTheTextHeight)
{
    constexpr int WIDTH = 300;
    OGLTextureTestContext gl(WIDTH, 60);
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    const std::string hintFont =
        (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets/Art/Fonts/MTCORSVA.TTF").string();
    LogCapture capture;
    ASSERT_TRUE(Font::AddPrivateFontFile(hintFont.c_str()));
    Font hint;
    // 300 / 28 is 10 in whole numbers, the height checked next.
    ASSERT_TRUE(hint.Create(nullptr, WIDTH / 28, 400, "Monotype Corsiva"));
    EXPECT_EQ(hint.GetHeight(), 10);
    EXPECT_EQ(hint.GetAtlas().GetFaceFile(), hintFont);

    Font debug;
    ASSERT_TRUE(debug.Create(nullptr, 14, 400, "Consolas"));
    const TextRect rect{200, 10, WIDTH, 60};
    // Two lines of 14 give 28.
    EXPECT_EQ(debug.DrawText("two\nlines", rect, TEXT_LEFT | TEXT_NOCLIP, 0xFF00FF00), 28);
    const auto left = InkColumns(gl.Read(), WIDTH);
    EXPECT_GE(left.first, 200);
    EXPECT_LE(left.first, 203);

    // Without this the left-aligned ink would still count in the second scan.
    gl.Clear(0, 0, 0, 1);
    EXPECT_EQ(debug.DrawText("two", rect, TEXT_CENTER | TEXT_NOCLIP, 0xFF00FF00), 14);
    const auto centred = InkColumns(gl.Read(), WIDTH);
    // The box runs from 200 to 300, so its middle is 250.
    EXPECT_NEAR((centred.first + centred.second) / 2, 250, 3);
    EXPECT_TRUE(capture.Lines().empty());
}

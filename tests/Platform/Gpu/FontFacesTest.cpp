#include "Platform/Gpu/FontFaces.h"

#include "Platform/Gpu/HintFontFile.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
bool IsFixedWidthFace(const std::string& file)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool fixed = false;
    if (FT_Init_FreeType(&library) == 0)
    {
        if (FT_New_Face(library, file.c_str(), 0, &face) == 0)
        {
            fixed = FT_IS_FIXED_WIDTH(face);
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
    return fixed;
}

class FontFacesTest : public ::testing::Test
{
protected:
    ~FontFacesTest() override { FontFaces::ClearPrivateFontFiles(); }
};
} // namespace

TEST_F(FontFacesTest, ServesTheDesignsFacesFromPrivateAndSystemFiles)
{
    // "Consolas" is no Linux face: fontconfig gives a monospace one.
    const std::string debugFace = FontFaces::FindFaceFile("Consolas", 400);
    ASSERT_FALSE(debugFace.empty());
    EXPECT_TRUE(IsFixedWidthFace(debugFace)) << debugFace;

    // The hint face comes from the private file only once it is registered.
    EXPECT_NE(FontFaces::FindFaceFile("Monotype Corsiva", 400), NativeHintFontFile());
    std::string error;
    ASSERT_TRUE(FontFaces::AddPrivateFontFile(HintFontFile().c_str(), error)) << error;
    EXPECT_EQ(FontFaces::FindFaceFile("Monotype Corsiva", 400), NativeHintFontFile());
    EXPECT_EQ(FontFaces::FindFaceFile("monotype corsiva", 400), NativeHintFontFile());
    // A private file also serves the family it names itself.
    EXPECT_EQ(FontFaces::FindFaceFile("Z003", 400), NativeHintFontFile());
    EXPECT_NE(FontFaces::FindFaceFile("Consolas", 400), NativeHintFontFile());

    for (const char* bad : {"/no/such/font.ttf", __FILE__})
    {
        SCOPED_TRACE(bad);
        error.clear();
        EXPECT_FALSE(FontFaces::AddPrivateFontFile(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

// Two owners may add the same file: it serves its face until both have removed it.
TEST_F(FontFacesTest, APrivateFileServesItsFaceUntilEveryAddIsRemoved)
{
    std::string error;
    EXPECT_FALSE(FontFaces::RemovePrivateFontFile(HintFontFile().c_str())) << "never added";
    ASSERT_TRUE(FontFaces::AddPrivateFontFile(HintFontFile().c_str(), error)) << error;
    ASSERT_TRUE(FontFaces::AddPrivateFontFile(HintFontFile().c_str(), error)) << error;
    EXPECT_FALSE(FontFaces::AddPrivateFontFile("/no/such/font.ttf", error));
    EXPECT_FALSE(FontFaces::RemovePrivateFontFile("/no/such/font.ttf")) << "a failed add registers nothing";

    EXPECT_TRUE(FontFaces::RemovePrivateFontFile(HintFontFile().c_str()));
    EXPECT_EQ(FontFaces::FindFaceFile("Monotype Corsiva", 400), NativeHintFontFile()) << "one add is left";
    // The native spelling names the same registration.
    EXPECT_TRUE(FontFaces::RemovePrivateFontFile(NativeHintFontFile().c_str()));
    EXPECT_NE(FontFaces::FindFaceFile("Monotype Corsiva", 400), NativeHintFontFile());
    EXPECT_FALSE(FontFaces::RemovePrivateFontFile(HintFontFile().c_str()));
}

#include "Platform/Gpu/FontAtlasPreload.h"

#include "Platform/Gpu/FontFaces.h"
#include "Platform/Gpu/HintFontFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class FontAtlasPreloadTest : public ::testing::Test
{
protected:
    ~FontAtlasPreloadTest() override { FontFaces::ClearPrivateFontFiles(); }
};

void ExpectSameGlyphs(const FontGlyphs& worker, const FontGlyphs& here)
{
    EXPECT_TRUE(worker.ok) << worker.error;
    EXPECT_EQ(worker.faceFile, here.faceFile);
    EXPECT_EQ(worker.height, here.height);
    EXPECT_EQ(worker.family, here.family);
    EXPECT_EQ(worker.ascender, here.ascender);
    EXPECT_EQ(worker.atlasHeight, here.atlasHeight);
    for (unsigned code = 0; code < 256; ++code)
    {
        SCOPED_TRACE(code);
        const FontGlyphs::Glyph& a = worker.glyphs[code];
        const FontGlyphs::Glyph& b = here.glyphs[code];
        EXPECT_EQ(a.advance, b.advance);
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(a.top, b.top);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.atlasX, b.atlasX);
        EXPECT_EQ(a.atlasY, b.atlasY);
    }
    EXPECT_TRUE(worker.rgba == here.rgba) << "the atlas pixels differ";
}
} // namespace

// The renderer's two faces rendered on the worker are, byte for byte, what rendering them on this
// thread gives; each is handed over once, and only for its own file and height.
TEST_F(FontAtlasPreloadTest, HandsOverWhatRenderingHereWouldGiveOnceForTheSameFileAndHeight)
{
    const std::string debugFile = FontFaces::FindSystemFaceFile("Consolas", 400);
    ASSERT_FALSE(debugFile.empty());
    FontAtlasPreload preload;
    preload.Start({{"", "Consolas", 14, 400}, {HintFontFile(), "Monotype Corsiva", 45, 400}});

    EXPECT_EQ(preload.Take(debugFile, 15), nullptr) << "another height";
    EXPECT_EQ(preload.Take(NativeHintFontFile() + ".other", 45), nullptr) << "another file";
    const auto debug = preload.Take(debugFile, 14);
    ASSERT_NE(debug, nullptr);
    ExpectSameGlyphs(*debug, *FontGlyphs::Render(debugFile, 14));
    const auto hint = preload.Take(NativeHintFontFile(), 45);
    ASSERT_NE(hint, nullptr);
    ExpectSameGlyphs(*hint, *FontGlyphs::Render(NativeHintFontFile(), 45));
    EXPECT_EQ(preload.Take(debugFile, 14), nullptr) << "taken once";

    // A new batch drops what the last one left; a file FreeType refuses is never handed over.
    preload.Start({{"", "Consolas", 20, 400}, {"no\\such.ttf", "Nothing", 20, 400}});
    preload.Start({{"", "Consolas", 21, 400}});
    EXPECT_EQ(preload.Take(debugFile, 20), nullptr);
    EXPECT_EQ(preload.Take("no/such.ttf", 20), nullptr);
    EXPECT_NE(preload.Take(debugFile, 21), nullptr);
}

// An atlas made with the preload is the one made without it: the face it resolves to, through the
// private registry for the hint face, picks the worker's glyphs; a height the worker did not render
// is rendered here.
TEST_F(FontAtlasPreloadTest, AtlasMadeWithThePreloadMeasuresAsOneMadeWithout)
{
    FontAtlasPreload preload;
    preload.Start({{HintFontFile(), "Monotype Corsiva", 45, 400}, {"", "Consolas", 14, 400}});
    std::string error;
    ASSERT_TRUE(FontFaces::AddPrivateFontFile(HintFontFile().c_str(), error)) << error;

    struct Row
    {
        const char* face;
        int height;
    };
    for (const Row& row : {Row{"Monotype Corsiva", 45}, Row{"Consolas", 14}, Row{"Consolas", 16}})
    {
        SCOPED_TRACE(std::string(row.face) + " " + std::to_string(row.height));
        FontAtlas with;
        FontAtlas without;
        ASSERT_TRUE(with.Create(row.face, row.height, 400, &preload)) << with.GetLastError();
        ASSERT_TRUE(without.Create(row.face, row.height, 400)) << without.GetLastError();
        EXPECT_EQ(with.GetFaceFile(), without.GetFaceFile());
        EXPECT_EQ(with.GetFamilyName(), without.GetFamilyName());
        EXPECT_EQ(with.GetLineHeight(), without.GetLineHeight());
        for (unsigned code = 1; code < 256; ++code)
        {
            const char text[2] = {char(code), '\0'};
            EXPECT_EQ(with.MeasureLine(text, 1), without.MeasureLine(text, 1)) << code;
        }
    }
    EXPECT_EQ(preload.Take(NativeHintFontFile(), 45), nullptr) << "the atlas took it";
}

#include "Platform/Gpu/FontAtlas.h"

#include "Platform/Gpu/FontAtlasPreload.h"

#include "Platform/Gpu/FontFaces.h"
#include "Platform/Gpu/HintFontFile.h"
#include "Platform/Gpu/OGLState.h"
#include "Platform/Gpu/OGLTextureTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
class FontAtlasTest : public ::testing::Test
{
protected:
    // Private fonts are registered for the whole process, so they are cleared after each test to
    // keep one test's font from reaching the next.
    ~FontAtlasTest() override { FontFaces::ClearPrivateFontFiles(); }
};

/// The rectangle of pixels whose red channel is above threshold; empty when there are none.
struct Box
{
    // The edges start inside out, so the first pixel found sets all four through min and max.
    // Without any pixel they stay meaningless, so check Empty() before using them.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // right and bottom inclusive
    int pixels = 0;
    int brightest = 0;
    bool Empty() const { return pixels == 0; }
};

// Expects four bytes per pixel in rows of the given width, so with width 320 pixel 650 is x 10, y
// 2. The channel picks the byte that is compared. The brightest value counts every pixel, also
// those at or below the threshold.
Box InkBox(const std::vector<uint8_t>& rgba, int width, int channel = 0, int threshold = 40)
{
    Box box;
    for (size_t i = 0; i < rgba.size() / 4; ++i)
    {
        const int value = rgba[i * 4 + size_t(channel)];
        box.brightest = std::max(box.brightest, value);
        if (value <= threshold)
            continue;
        const int x = int(i) % width, y = int(i) / width;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        ++box.pixels;
    }
    return box;
}
} // namespace

TEST_F(FontAtlasTest, LaysOutLinesWithoutAContext)
{
    ASSERT_FALSE(OGLState::HasContext());
    FontAtlas atlas;
    ASSERT_TRUE(atlas.Create("Consolas", 14, 400)) << atlas.GetLastError();
    EXPECT_EQ(atlas.GetLineHeight(), 14);
    const int four = atlas.MeasureLine("iiii", 4);
    EXPECT_GT(four, 8);
    // In a fixed-pitch face the narrowest and the widest letters advance equally, so this fails if
    // a proportional font was picked.
    EXPECT_EQ(atlas.MeasureLine("WWWW", 4), four);
    // The second argument limits how many bytes are measured: two of the six letters give half the
    // width of four.
    EXPECT_EQ(atlas.MeasureLine("iiiiii", 2), four / 2);
    // Bytes above 127 are Latin-1 letters with glyphs of their own, not nothing.
    EXPECT_EQ(atlas.MeasureLine("\xE9", 1), four / 4);

    struct Row
    {
        const char* text;
        int lines;
    };
    // "\r\n" counts as one break and a lone "\r" or "\n" as one each, so "a\r\nb\rc\n" has three
    // breaks and four lines. A break at the end opens another, empty line, but empty text has no
    // lines at all.
    for (const Row& row : {Row{"", 0}, Row{"one", 1}, Row{"a\nb", 2}, Row{"a\r\nb\rc\n", 4}, Row{"\n\n", 3}})
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FontAtlas::CountLines(row.text), row.lines);
    }
    atlas.Draw("drawn without a context", 0, 0, 100, FontAtlas::Align::Left, 0xFFFFFFFF); // nothing happens

    FontAtlas none;
    EXPECT_FALSE(none.Create("Consolas", 0, 400));
    EXPECT_FALSE(none.GetLastError().empty());
    EXPECT_FALSE(none.IsCreated());
}

TEST_F(FontAtlasTest, DrawsBothFacesInTheExpectedRectangle)
{
    constexpr int WIDTH = 320, HEIGHT = 120;
    OGLTextureTestContext gl(WIDTH, HEIGHT);
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    std::string error;
    // The font file must be registered before the atlas asks for its face by name.
    ASSERT_TRUE(FontFaces::AddPrivateFontFile(HintFontFile().c_str(), error)) << error;

    struct Row
    {
        const char* name;
        const char* face;
        int height;
        const char* text;
        int left, top, right;
        FontAtlas::Align align;
    };
    const Row rows[] = {
        {"debug text, left-aligned", "Consolas", 14, "Debug 123", 17, 9, WIDTH, FontAtlas::Align::Left},
        {"hint, centred", "Monotype Corsiva", 45, "Glowmoth", 0, 50, WIDTH, FontAtlas::Align::Center},
        {"hint centred right of x", "Monotype Corsiva", 45, "Hint", 100, 30, WIDTH, FontAtlas::Align::Center},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Declared after the context, the atlas is destroyed while that context still exists.
        FontAtlas atlas;
        ASSERT_TRUE(atlas.Create(row.face, row.height, 400)) << atlas.GetLastError();
        gl.Clear(0, 0, 0, 1);
        // The colour has alpha in its top byte, then red, green and blue, so this is opaque red.
        atlas.Draw(row.text, row.left, row.top, row.right, row.align, 0xFFFF0000);
        const std::vector<uint8_t> pixels = gl.Read();
        const Box ink = InkBox(pixels, WIDTH);
        ASSERT_FALSE(ink.Empty());
        EXPECT_EQ(InkBox(pixels, WIDTH, 1, 10).pixels, 0) << "red text has no green";
        EXPECT_GE(ink.brightest, 250);

        // The ink lies in the line's cell: below its top, within its height.
        EXPECT_GE(ink.top, row.top);
        EXPECT_LE(ink.bottom, row.top + row.height);
        // Ink higher than a third of the line rules out a few stray pixels or a flattened strip.
        EXPECT_GT(ink.bottom - ink.top, row.height / 3);
        const int width = atlas.MeasureLine(row.text, std::strlen(row.text));
        // Whole-number division gives 3 pixels for the height of 14 and 11 for 45.
        const int slack = row.height / 4; // italic overhang and side bearings
        if (row.align == FontAtlas::Align::Left)
        {
            EXPECT_GE(ink.left, row.left - 1);
            EXPECT_LE(ink.left, row.left + slack);
            EXPECT_LE(ink.right, row.left + width + slack);
        }
        else
        {
            const int centre = (ink.left + ink.right) / 2;
            // Centring works between left and right, not across the whole target: for 100 and 320
            // the middle is 210.
            EXPECT_NEAR(centre, (row.left + row.right) / 2, slack);
            EXPECT_NEAR(ink.right - ink.left, width, 2 * slack);
        }
    }
}

// Glyphs rendered on the preload's worker draw the very pixels of glyphs rendered at Create.
TEST_F(FontAtlasTest, DrawsTheSamePixelsWithGlyphsFromThePreload)
{
    constexpr int WIDTH = 320, HEIGHT = 60;
    OGLTextureTestContext gl(WIDTH, HEIGHT);
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    std::string error;
    ASSERT_TRUE(FontFaces::AddPrivateFontFile(HintFontFile().c_str(), error)) << error;
    FontAtlasPreload preload;
    preload.Start({{"", "Consolas", 14, 400}, {HintFontFile(), "Monotype Corsiva", 45, 400}});
    for (const auto& [face, height] : {std::pair{"Consolas", 14}, std::pair{"Monotype Corsiva", 45}})
    {
        SCOPED_TRACE(face);
        std::vector<uint8_t> pictures[2];
        for (int withPreload = 0; withPreload < 2; ++withPreload)
        {
            FontAtlas atlas;
            ASSERT_TRUE(atlas.Create(face, height, 400, withPreload ? &preload : nullptr)) << atlas.GetLastError();
            gl.Clear(0, 0, 0, 1);
            atlas.Draw("Glowmoth 123\n\xE9t\xE9", 3, 2, WIDTH, FontAtlas::Align::Left, 0xFFFFC040);
            pictures[withPreload] = gl.Read();
        }
        EXPECT_FALSE(InkBox(pictures[0], WIDTH).Empty());
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the preloaded glyphs draw other pixels";
        EXPECT_EQ(preload.Take(FontFaces::FindFaceFile(face, 400), height), nullptr) << "the atlas took them";
    }
}

TEST_F(FontAtlasTest, BlendsByAlphaAndPutsTheGlStateBack)
{
    constexpr int WIDTH = 200, HEIGHT = 40;
    OGLTextureTestContext gl(WIDTH, HEIGHT);
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    FontAtlas atlas;
    ASSERT_TRUE(atlas.Create("Consolas", 30, 400)) << atlas.GetLastError();

    // Half-transparent white over black, then a second line in another colour below.
    gl.Clear(0, 0, 0, 1);
    // Depth test and culling on, blending off and a vertex array of the test's own: each differs
    // from the GL default, so resetting to defaults instead of restoring would be noticed.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    // An owner is set beforehand, so finding null afterwards proves that drawing cleared it.
    OGLState::SetStateOwner(&atlas);
    // With a line height of 30 the first line covers y -20 to 10 and the second 10 to 40, so ink
    // below y 12 can only come from the second. Alpha 0x80 over black gives white at 128.
    atlas.Draw("MMMM\nMMMM", 4, -20, WIDTH, FontAtlas::Align::Left, 0x80FFFFFF);

    const std::vector<uint8_t> pixels = gl.Read();
    const Box ink = InkBox(pixels, WIDTH, 0, 20);
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.brightest, 128, 3);
    EXPECT_GT(ink.bottom, 12) << "the second line is drawn below the first";

    // Starting at -1 keeps a query that wrote nothing from passing as program 0.
    GLint program = -1, boundArray = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(GLuint(boundArray), vertexArray);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(OGLState::GetStateOwner(), nullptr) << "the next effect pass must bind its state again";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteVertexArrays(1, &vertexArray);
}

// Names die with their context, and a later context hands the same numbers out again: a font made
// in the first context must neither draw with nor delete what the second one made.
TEST_F(FontAtlasTest, LeavesTheNamesOfALaterContextAlone)
{
    constexpr int WIDTH = 120, HEIGHT = 40;
    // Declared outside the inner block so that the font outlives the context it was created in.
    FontAtlas atlas;
    {
        OGLTextureTestContext first(WIDTH, HEIGHT);
        ASSERT_TRUE(first.Ready()) << first.Error();
        ASSERT_TRUE(atlas.Create("Consolas", 30, 400)) << atlas.GetLastError();
    }
    OGLTextureTestContext second(WIDTH, HEIGHT);
    ASSERT_TRUE(second.Ready()) << second.Error();
    // Several objects of each kind are made so that their numbers cover those the font may still
    // hold from the first context.
    constexpr int NAMES = 8;
    GLuint programs[NAMES] = {}, buffers[NAMES] = {}, arrays[NAMES] = {};
    for (GLuint& program : programs)
        program = glCreateProgram();
    glGenBuffers(NAMES, buffers);
    glGenVertexArrays(NAMES, arrays);
    for (int i = 0; i < NAMES; ++i)
    {
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]); // a name is only an object once bound
        glBindVertexArray(arrays[i]);
    }
    glBindVertexArray(0);

    atlas.Draw("MMMM", 0, 0, WIDTH, FontAtlas::Align::Left, 0xFFFFFFFF);
    // With a threshold of 0, even the faintest red pixel counts as drawn.
    EXPECT_TRUE(InkBox(second.Read(), WIDTH, 0, 0).Empty()) << "nothing drawn with the first context's names";
    // Releasing comes after the draw and while the second context is current, when deleting by a
    // stale number would hit one of the objects checked below.
    atlas.Release();
    for (int i = 0; i < NAMES; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(glIsProgram(programs[i]));
        EXPECT_TRUE(glIsBuffer(buffers[i]));
        EXPECT_TRUE(glIsVertexArray(arrays[i]));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (GLuint program : programs)
        glDeleteProgram(program);
    glDeleteBuffers(NAMES, buffers);
    glDeleteVertexArrays(NAMES, arrays);
}

/*
 * Checks that image files decode to the same top-row-first RGBA pixels whatever their format, and
 * that they reach GL the right way up. The fixtures hold one known picture of coloured blocks, and
 * ExpectPicture compares decoded bytes, texels read back from GL and drawn pixels against the same
 * table. Decoding needs no GL context, while uploading does, so the upload tests first make an
 * OGLTextureTestContext. The remaining tests cover what is refused and what the outputs hold
 * afterwards.
 */
#include "Platform/Gpu/OGLTextureImage.h"

#include "Platform/Gpu/OGLTexture.h"
#include "Platform/Gpu/OGLTextureTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Built from this source file's path as the compiler saw it, so the fixtures are found beside the
// source and not beside the test program.
std::string Fixture(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "OGLTextureFixtures" / name).string();
}

// The test picture of tools/gen_textures.py: 3 x 2 blocks of 8 x 8 pixels, top row first.
constexpr int PICTURE_WIDTH = 24;
constexpr int PICTURE_HEIGHT = 16;
// Indexed as block row * 3 + block column. The six colours all differ, so a flipped or mirrored
// picture, or swapped red and blue, cannot match.
constexpr std::array<std::array<uint8_t, 4>, 6> BLOCKS = {{
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},       // top row: red, green, blue
    {255, 255, 255, 255}, {255, 255, 0, 128}, {0, 0, 0, 255}, // bottom row: white, yellow (half alpha), black
}};

struct PictureFile
{
    const char* name;
    int tolerance; // JPEG rounds its colours
    // When false, alpha is expected to be 255 everywhere, even in the yellow block.
    bool keepsAlpha;
    // The channel count reported for the file itself. The decoded pixels have four bytes each in
    // any case.
    int channels;
};
constexpr PictureFile PICTURE_FILES[] = {
    {"Blocks.png", 0, true, 4},
    {"Blocks.jpg", 3, false, 3},
    {"BlocksBottomUp.tga", 0, true, 4},
    {"BlocksTopDown.tga", 0, true, 4},
    {"Blocks.bmp", 0, false, 3},
};

// Compares every pixel with its block's colour; pixels are top row first.
void ExpectPicture(const std::vector<uint8_t>& rgba, const PictureFile& file)
{
    // Fatal, since the loops index up to 24 * 16 * 4 = 1536 bytes.
    ASSERT_EQ(rgba.size(), size_t(PICTURE_WIDTH * PICTURE_HEIGHT * 4));
    int wrong = 0;
    for (int y = 0; y < PICTURE_HEIGHT; ++y)
    {
        for (int x = 0; x < PICTURE_WIDTH; ++x)
        {
            // Pixel (10, 9) gives 1 * 3 + 1 = 4, the yellow block.
            const auto& expected = BLOCKS[size_t((y / 8) * 3 + x / 8)];
            for (int c = 0; c < 4; ++c)
            {
                const int want = c == 3 && !file.keepsAlpha ? 255 : expected[size_t(c)];
                const int got = rgba[size_t((y * PICTURE_WIDTH + x) * 4 + c)];
                // The counter rises only for a channel out of tolerance. The first five are
                // printed and the rest just counted, so a flipped picture does not flood the log.
                if (std::abs(got - want) > file.tolerance && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << got << ", expected " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Draws the texture over the whole target with the engine's texture coordinates: v = 0 at the
// top edge, as the quads of the renderer have it.
void DrawTextureOverTarget(const OGLTexture& texture)
{
    // The corners come from gl_VertexID, so no vertex buffer is needed.
    const char* vertexSource = R"(#version 330 core
const vec2 corners[4] = vec2[4](vec2(-1, 1), vec2(1, 1), vec2(-1, -1), vec2(1, -1));
const vec2 uvs[4] = vec2[4](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 1));
out vec2 uv;
void main() { uv = uvs[gl_VertexID]; gl_Position = vec4(corners[gl_VertexID], 0, 1); })";
    const char* fragmentSource = R"(#version 330 core
in vec2 uv; uniform sampler2D image; out vec4 color;
void main() { color = texture(image, uv); })";
    GLuint program = glCreateProgram();
    for (auto [stage, source] : {std::pair{GLenum(GL_VERTEX_SHADER), vertexSource}, std::pair{GLenum(GL_FRAGMENT_SHADER), fragmentSource}})
    {
        GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // Only marks the shader for deletion. It lives on until the program it is attached to is
        // deleted.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A stage that failed to compile also makes the link fail, so this one check covers both.
    ASSERT_TRUE(linked);
    GLuint vertexArray = 0;
    // A core profile draws nothing without a bound vertex array, even when the shader reads no
    // attributes.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glUseProgram(program);
    // The sampler uniform is never set and so keeps its initial value 0, which is this texture
    // unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.GetName());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
}
} // namespace

TEST(OGLTextureImageTest, DecodesEveryFormatTopRowFirst)
{
    for (const PictureFile& file : PICTURE_FILES)
    {
        SCOPED_TRACE(file.name);
        std::vector<uint8_t> rgba;
        TextureImageInfo info;
        std::string error;
        ASSERT_TRUE(DecodeTextureImage(Fixture(file.name).c_str(), rgba, info, error)) << error;
        EXPECT_EQ(info.width, PICTURE_WIDTH);
        EXPECT_EQ(info.height, PICTURE_HEIGHT);
        EXPECT_EQ(info.channels, file.channels);
        ExpectPicture(rgba, file);
    }
}

TEST(OGLTextureImageTest, RefusesWhatIsNoImage)
{
    const std::string folder = std::filesystem::path(Fixture("Blocks.png")).parent_path().string();
    for (const std::string& path : {Fixture("NotAnImage.png"), Fixture("Missing.png"), folder})
    {
        SCOPED_TRACE(path);
        // The outputs start out non-empty, so the checks below prove that a failed decode clears
        // them.
        std::vector<uint8_t> rgba(3);
        TextureImageInfo info;
        info.width = 5;
        std::string error;
        EXPECT_FALSE(DecodeTextureImage(path.c_str(), rgba, info, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(rgba.empty());
        EXPECT_EQ(info.width, 0);
    }
}

TEST(OGLTextureImageTest, UploadsUprightAndDrawsUpright)
{
    // The framebuffer has the picture's size, so each pixel samples the centre of one texel and
    // filtering cannot blend neighbouring blocks.
    OGLTextureTestContext gl(PICTURE_WIDTH, PICTURE_HEIGHT);
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    for (const PictureFile& file : PICTURE_FILES)
    {
        SCOPED_TRACE(file.name);
        OGLTexture texture;
        TextureImageInfo info;
        std::string error;
        ASSERT_TRUE(LoadTextureImage(Fixture(file.name).c_str(), texture, info, error)) << error;
        EXPECT_EQ(texture.GetWidth(), PICTURE_WIDTH);
        EXPECT_EQ(texture.GetHeight(), PICTURE_HEIGHT);

        // GL's first row (t = 0) must be the image's top row.
        std::vector<uint8_t> texels(size_t(PICTURE_WIDTH * PICTURE_HEIGHT * 4));
        glBindTexture(GL_TEXTURE_2D, texture.GetName());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        ExpectPicture(texels, file);

        // Drawn with v = 0 at the top it shows neither flipped nor mirrored (blending is off, so
        // the alpha reads back as stored).
        gl.Clear(0, 0, 0, 0);
        // The target was just cleared, so a draw that did nothing cannot pass on the previous
        // file's picture.
        DrawTextureOverTarget(texture);
        ExpectPicture(gl.Read(), file);
    }
    // GL keeps an error until it is asked for, so one check after the loop covers all files.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(OGLTextureImageTest, RefusesImagesLargerThanTheDriverTakes)
{
    OGLTextureTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    ASSERT_LT(OGLTexture::GetMaxSize(), 16385) << "the fixture must be wider than this driver's largest texture";
    OGLTexture texture;
    TextureImageInfo info;
    std::string error;
    EXPECT_FALSE(LoadTextureImage(Fixture("TooWide.png").c_str(), texture, info, error));
    EXPECT_FALSE(texture.IsCreated());
    // The size is still reported for a refused image, so a caller can say how large it was.
    EXPECT_EQ(info.width, 16385);
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
}

// No context is made here, and OGLTextureTestContext withdraws its own when destroyed. The file
// still decodes, so its width is known although no texture is created.
TEST(OGLTextureImageTest, NeedsAContextToUpload)
{
    OGLTexture texture;
    TextureImageInfo info;
    std::string error;
    EXPECT_FALSE(LoadTextureImage(Fixture("Blocks.png").c_str(), texture, info, error));
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(info.width, PICTURE_WIDTH);
}

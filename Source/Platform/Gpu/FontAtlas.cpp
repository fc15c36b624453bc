#include "Platform/Gpu/FontAtlas.h"

#include "Platform/Gpu/FontAtlasPreload.h"
#include "Platform/Gpu/FontFaces.h"
#include "Platform/Gpu/OGLProgram.h"
#include "Platform/Gpu/OGLState.h"
#include "Platform/Gpu/OGLTexture.h"

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// The glyphs an atlas holds: byte values read as Latin-1 code points.
bool HasGlyphSlot(unsigned code)
{
    // Codes 0-31 and 127-159 are control codes in Latin-1. Their table entry stays zero, so such a
    // byte, a tab for instance, draws nothing and does not move the pen.
    return (code >= 32 && code <= 126) || code >= 160;
}

using Glyph = FontGlyphs::Glyph;

constexpr int ATLAS_WIDTH = 512;

// Maps pixels with y down onto clip space with y up. On an 800 by 600 target, pixel (400, 150)
// becomes x = 400 / 800 * 2 - 1 = 0 and y = 1 - 150 / 600 * 2 = 0.5.
const char* const VERTEX_SOURCE = R"(#version 330 core
layout(location = 0) in vec2 inPixel;
layout(location = 1) in vec2 inTexCoord;
uniform vec2 uTargetSize;
out vec2 vTexCoord;
void main()
{
    vTexCoord = inTexCoord;
    gl_Position = vec4(inPixel.x / uTargetSize.x * 2.0 - 1.0, 1.0 - inPixel.y / uTargetSize.y * 2.0, 0.0, 1.0);
}
)";

const char* const FRAGMENT_SOURCE = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uAtlas;
uniform vec4 uColor;
out vec4 outColor;
void main()
{
    outColor = vec4(uColor.rgb, uColor.a * texture(uAtlas, vTexCoord).a);
}
)";

// The GL state a text draw changes, taken before and put back after it.
struct SavedState
{
    GLint program, vertexArray, arrayBuffer, activeTexture, texture, sampler;
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEquationRgb, blendEquationAlpha;
    GLboolean blend, depthTest, cullFace, stencilTest, scissorTest;
    GLboolean colorMask[4];

    // The active unit is read before switching to unit 0, because the texture and sampler queries
    // report the active unit's bindings. Unit 0 is left active.
    void Take()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEquationRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEquationAlpha);
        blend = glIsEnabled(GL_BLEND);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        cullFace = glIsEnabled(GL_CULL_FACE);
        stencilTest = glIsEnabled(GL_STENCIL_TEST);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    }

    static void Enable(GLenum capability, GLboolean on)
    {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }

    void Restore() const
    {
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        // Unit 0 must still be active here, since glBindTexture acts on the active unit; the
        // caller's unit is therefore put back afterwards.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glBindSampler(0, static_cast<GLuint>(sampler));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBlendFuncSeparate(blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha);
        glBlendEquationSeparate(blendEquationRgb, blendEquationAlpha);
        Enable(GL_BLEND, blend);
        Enable(GL_DEPTH_TEST, depthTest);
        Enable(GL_CULL_FACE, cullFace);
        Enable(GL_STENCIL_TEST, stencilTest);
        Enable(GL_SCISSOR_TEST, scissorTest);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    }
};

// Calls fn(lineStart, lineLength) for every line of the text.
template<class Fn>
void ForEachLine(const char* text, Fn fn)
{
    // A null or empty text has no lines, yet a break at the end opens one more: "a\n" gives "a"
    // and then an empty line.
    if (text == nullptr || *text == '\0')
        return;
    const char* start = text;
    for (const char* c = text;; ++c)
    {
        if (*c == '\0')
        {
            fn(start, size_t(c - start));
            return;
        }
        if (*c == '\n' || *c == '\r')
        {
            fn(start, size_t(c - start));
            // Skips the second half of a "\r\n" pair, which would otherwise add an empty line.
            if (*c == '\r' && c[1] == '\n')
                ++c;
            start = c + 1;
        }
    }
}
} // namespace

struct FontAtlas::Impl
{
    std::array<Glyph, 256> glyphs{};
    std::string faceFile;
    std::string family;
    std::string error;
    int lineHeight = 0;
    int ascender = 0;
    bool created = false;

    OGLTexture atlas;
    unsigned generation = 0; // the context that made the program and arrays
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLint targetSizeLocation = -1;
    GLint colorLocation = -1;
    std::vector<float> vertices; // scratch, kept between draws

    bool CreateGl(const std::vector<uint8_t>& rgba, int atlasHeight);
    void ReleaseGl();
};

std::unique_ptr<FontGlyphs> FontGlyphs::Render(const std::string& faceFile, int height)
{
    auto rendered = std::make_unique<FontGlyphs>();
    FontGlyphs& r = *rendered;
    r.faceFile = faceFile;
    r.height = height;
    std::string& error = r.error;
    auto& glyphs = r.glyphs;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        error = "FreeType does not start";
        return rendered;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, faceFile.c_str(), 0, &face) != 0)
    {
        error = "FreeType cannot read " + faceFile;
        FT_Done_FreeType(library);
        return rendered;
    }
    r.family = face->family_name ? face->family_name : "";
    FT_Size_RequestRec request = {};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM; // ascent plus descent, the cell height
    request.height = FT_Long(height) * 64;
    if (FT_Request_Size(face, &request) != 0)
    {
        error = "the face has no size of " + std::to_string(height) + " pixels";
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return rendered;
    }
    r.ascender = static_cast<int>((face->size->metrics.ascender + 32) >> 6);

    // Render each glyph, then pack them in shelves of the atlas, one pixel apart.
    std::vector<std::vector<uint8_t>> bitmaps(256);
    int x = 1, y = 1, shelf = 0;
    for (unsigned code = 0; code < 256; ++code)
    {
        if (!HasGlyphSlot(code))
            continue;
        Glyph& g = glyphs[code];
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || g.width + 2 > ATLAS_WIDTH)
            g.width = g.height = 0;
        if (g.width == 0 || g.height == 0)
            continue;
        bitmaps[code].resize(size_t(g.width) * size_t(g.height));
        for (int row = 0; row < g.height; ++row)
            std::memcpy(&bitmaps[code][size_t(row) * size_t(g.width)], slot->bitmap.buffer + ptrdiff_t(row) * slot->bitmap.pitch,
                        size_t(g.width));
        if (x + g.width + 1 > ATLAS_WIDTH)
        {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.atlasX = x;
        g.atlasY = y;
        x += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const int atlasHeight = r.atlasHeight = y + shelf + 1;
    std::vector<uint8_t>& rgba = r.rgba;
    rgba.assign(size_t(ATLAS_WIDTH) * size_t(atlasHeight) * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255; // white, coverage in alpha
    for (unsigned code = 0; code < 256; ++code)
    {
        const Glyph& g = glyphs[code];
        for (int row = 0; row < g.height && !bitmaps[code].empty(); ++row)
        {
            for (int column = 0; column < g.width; ++column)
                rgba[(size_t(g.atlasY + row) * ATLAS_WIDTH + size_t(g.atlasX + column)) * 4 + 3] =
                    bitmaps[code][size_t(row) * size_t(g.width) + size_t(column)];
        }
    }
    r.ok = true;
    return rendered;
}

bool FontAtlas::Impl::CreateGl(const std::vector<uint8_t>& rgba, int atlasHeight)
{
    if (!atlas.Create(ATLAS_WIDTH, atlasHeight, TextureFormat::RGBA8, rgba.data()))
    {
        error = "the driver refused the glyph atlas";
        return false;
    }
    OGLProgram::Step failed = OGLProgram::Step::Link;
    std::string log;
    program = OGLProgram::Build(VERTEX_SOURCE, FRAGMENT_SOURCE, failed, log);
    if (program == 0)
    {
        error = std::string("the text shader's ") + OGLProgram::StepName(failed) + " fails: " + log;
        return false;
    }
    generation = OGLState::GetGeneration();
    targetSizeLocation = glGetUniformLocation(program, "uTargetSize");
    colorLocation = glGetUniformLocation(program, "uColor");
    GLint previousProgram = 0, previousArray = 0, previousBuffer = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uAtlas"), 0);
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableVertexAttribArray(0);
    // Each vertex is four floats, 16 bytes: position at offset 0, texture coordinate at offset 8.
    // The call records the currently bound buffer in the bound vertex array, so both binds must
    // come first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<const void*>(2 * sizeof(float)));
    glUseProgram(static_cast<GLuint>(previousProgram));
    glBindVertexArray(static_cast<GLuint>(previousArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
    return true;
}

void FontAtlas::Impl::ReleaseGl()
{
    atlas.Release();
    // In a later context the same numbers could name other objects, so stale names are just
    // forgotten.
    if (OGLState::IsCurrent(generation))
    {
        if (program)
            glDeleteProgram(program);
        if (vertexArray)
            glDeleteVertexArrays(1, &vertexArray);
        if (vertexBuffer)
            glDeleteBuffers(1, &vertexBuffer);
    }
    program = vertexArray = vertexBuffer = 0;
    generation = 0;
}

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>())
{
}

FontAtlas::~FontAtlas()
{
    Release();
}

bool FontAtlas::Create(const char* faceName, int height, int weight)
{
    return Create(faceName, height, weight, nullptr);
}

bool FontAtlas::Create(const char* faceName, int height, int weight, FontAtlasPreload* preload)
{
    Release();
    Impl& d = *impl_;
    d.error.clear();
    if (height < 1)
    {
        d.error = "a height below 1 pixel";
        return false;
    }
    d.faceFile = FontFaces::FindFaceFile(faceName, weight);
    if (d.faceFile.empty())
    {
        d.error = "no font file serves the face";
        return false;
    }
    std::unique_ptr<FontGlyphs> rendered = preload != nullptr ? preload->Take(d.faceFile, height) : nullptr;
    if (rendered == nullptr)
        rendered = FontGlyphs::Render(d.faceFile, height);
    d.family = rendered->family;
    if (!rendered->ok)
    {
        d.error = rendered->error;
        return false;
    }
    d.glyphs = rendered->glyphs;
    d.ascender = rendered->ascender;
    d.lineHeight = height;
    if (OGLState::HasContext() && !d.CreateGl(rendered->rgba, rendered->atlasHeight))
    {
        d.ReleaseGl();
        return false;
    }
    d.created = true;
    return true;
}

void FontAtlas::Release()
{
    Impl& d = *impl_;
    d.ReleaseGl();
    d.glyphs = {};
    d.created = false;
    d.lineHeight = d.ascender = 0;
}

bool FontAtlas::IsCreated() const
{
    return impl_->created;
}

int FontAtlas::MeasureLine(const char* text, size_t length) const
{
    int width = 0;
    // The cast keeps bytes above 127 from indexing below the table where char is signed: 0xE9
    // would be -23. A zero byte ends the line before length does.
    for (size_t i = 0; i < length && text[i] != '\0'; ++i)
        width += impl_->glyphs[static_cast<unsigned char>(text[i])].advance;
    return width;
}

int FontAtlas::GetLineHeight() const
{
    return impl_->lineHeight;
}

int FontAtlas::CountLines(const char* text)
{
    int lines = 0;
    ForEachLine(text, [&](const char*, size_t) { ++lines; });
    return lines;
}

const std::string& FontAtlas::GetFaceFile() const
{
    return impl_->faceFile;
}

const std::string& FontAtlas::GetFamilyName() const
{
    return impl_->family;
}

const std::string& FontAtlas::GetLastError() const
{
    return impl_->error;
}

void FontAtlas::Draw(const char* text, int left, int top, int right, Align align, uint32_t argb)
{
    Impl& d = *impl_;
    if (!d.created || d.program == 0 || !OGLState::IsCurrent(d.generation))
        return;
    d.vertices.clear();
    const float atlasWidth = static_cast<float>(d.atlas.GetWidth());
    const float atlasHeight = static_cast<float>(d.atlas.GetHeight());
    int lineTop = top;
    ForEachLine(text, [&](const char* line, size_t length) {
        int x = left;
        if (align == Align::Center)
            x = left + (right - left - MeasureLine(line, length)) / 2;
        const int baseline = lineTop + d.ascender;
        for (size_t i = 0; i < length; ++i)
        {
            const Glyph& g = d.glyphs[static_cast<unsigned char>(line[i])];
            if (g.width > 0)
            {
                // The glyph's top counts upward from the baseline while y grows downward, hence
                // the subtraction.
                const float x0 = float(x + g.left), y0 = float(baseline - g.top);
                const float x1 = x0 + float(g.width), y1 = y0 + float(g.height);
                const float u0 = float(g.atlasX) / atlasWidth, v0 = float(g.atlasY) / atlasHeight;
                const float u1 = float(g.atlasX + g.width) / atlasWidth, v1 = float(g.atlasY + g.height) / atlasHeight;
                const float quad[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                                          {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
                for (const auto& vertex : quad)
                    d.vertices.insert(d.vertices.end(), vertex, vertex + 4);
            }
            x += g.advance;
        }
        lineTop += d.lineHeight;
    });
    if (d.vertices.empty())
        return;

    // Only the size is used: clip space spans the viewport, so pixel (0, 0) is the viewport's top
    // left corner wherever that lies.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    SavedState saved;
    saved.Take();
    glUseProgram(d.program);
    glUniform2f(d.targetSizeLocation, float(viewport[2]), float(viewport[3]));
    // Splits 0xAARRGGBB: 0x80FF0000 gives red 1, green and blue 0, and alpha 128 / 255, about 0.5.
    glUniform4f(d.colorLocation, float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
    glBindVertexArray(d.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(float)), d.vertices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.atlas.GetName());
    // A bound sampler object would override the texture's own filter and wrap settings, so unit 0
    // is cleared of one.
    glBindSampler(0, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(d.vertices.size() / 4));
    saved.Restore();
    // The effects' uniforms of the restored program are untouched, but let the next pass rebind.
    OGLState::SetStateOwner(nullptr);
}

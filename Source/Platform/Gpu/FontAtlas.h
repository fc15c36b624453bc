#pragma once
// Text drawing with FreeType, from the font file FontFaces finds for a face name. The glyphs of
// the byte values 32-126 and 160-255 (read as Latin-1; no other encoding is interpreted) are
// rendered once into an atlas texture and drawn as quads in pixels of the bound target, with no
// clipping.
// Without a GL context the face and its metrics still load, so layout works headless; drawing
// then does nothing. Nothing here writes a diagnostic line.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FontAtlasPreload;

/// The glyphs of one face file at one cell height with their atlas pixels, rendered on the CPU:
/// everything FontAtlas::Create makes before it touches GL. Rendering one touches nothing shared,
/// so it may run on any thread.
struct FontGlyphs
{
    struct Glyph
    {
        int advance = 0;
        int left = 0; // from the pen to the bitmap's left edge
        int top = 0;  // from the baseline up to the bitmap's top edge
        int width = 0;
        int height = 0;
        int atlasX = 0;
        int atlasY = 0;
    };

    /// False, with the reason in error, when FreeType cannot read the file or size the face.
    bool ok = false;
    std::string faceFile; ///< native path
    int height = 0;
    std::string family; ///< as the file names itself; set once the file is read
    std::string error;
    int ascender = 0;
    std::array<Glyph, 256> glyphs{};
    int atlasHeight = 0;
    std::vector<uint8_t> rgba; ///< atlas pixels, white with the coverage in alpha

    static std::unique_ptr<FontGlyphs> Render(const std::string& faceFile, int height);
};

class FontAtlas
{
public:
    /// Alignment of each line between a left and a right edge.
    enum class Align
    {
        Left,
        Center,
    };

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// Loads the face at a cell height of `height` pixels (ascent plus descent, as the design's
    /// fonts take a positive height) and, with a context, renders the atlas. weight: 400 normal,
    /// 700 bold. False, with the reason in GetLastError, when no file serves the face or FreeType
    /// or GL refuse it.
    bool Create(const char* faceName, int height, int weight);
    /// The same, taking what the preload rendered from the file this face name resolves to at this
    /// height when it has that, instead of rendering it here; the atlas is the same either way.
    bool Create(const char* faceName, int height, int weight, FontAtlasPreload* preload);
    /// Idempotent; the GL objects are only deleted while the context that made them lives.
    void Release();

    /// Draws the text's lines ('\n', '\r' or "\r\n" break them) from `top` down, each line
    /// starting at `left` or centred between `left` and `right`; argb is 0xAARRGGBB. Draws into
    /// the bound framebuffer with its viewport, blending by the colour's alpha. GL state it
    /// changes is put back. Nothing happens without a context or before Create.
    void Draw(const char* text, int left, int top, int right, Align align, uint32_t argb);

    bool IsCreated() const;
    /// The width in pixels of one line of text (the sum of its glyphs' advances).
    int MeasureLine(const char* text, size_t length) const;
    /// The height of one line: the height given to Create.
    int GetLineHeight() const;
    /// The number of lines the text breaks into (0 for an empty text).
    static int CountLines(const char* text);
    const std::string& GetFaceFile() const;
    /// The family name the face file gives itself.
    const std::string& GetFamilyName() const;
    const std::string& GetLastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

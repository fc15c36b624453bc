#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

class FontAtlas;
class RenderDevice;

/// DrawText format bits, with the values the renderer's calls pass. Text is never clipped, so
/// TEXT_NOCLIP changes nothing; lines start at the rectangle's top.
constexpr uint32_t TEXT_LEFT = 0x0;
constexpr uint32_t TEXT_CENTER = 0x1;
constexpr uint32_t TEXT_NOCLIP = 0x100;

/// Where text goes, in pixels of the bound target from its top-left corner.
struct TextRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// A face at one height for drawing text: the debug font and the hint font of the renderer.
/// Owned by the renderer; main thread only.
class Font
{
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Makes the font file (backslashes allowed) available to Create for this process only; the
    /// design's private font file serves "Monotype Corsiva". A file that cannot be read gives
    /// "WARNING: Could not add font file: <path>, a system font stands in" and false.
    static bool AddPrivateFontFile(const char* path);
    /// Undoes one successful AddPrivateFontFile of the same path; false when there was none.
    static bool RemovePrivateFontFile(const char* path);

    /// A face that Create will be asked for: by its private font file (as AddPrivateFontFile will be
    /// given it) when it has one, else by its face name.
    struct Preparation
    {
        const char* file;
        const char* faceName;
        int height;
        int weight;
    };
    /// Starts rendering these faces' glyphs on a worker thread, so that a later Create of the same
    /// face file at the same height only makes the texture; the font is the same either way. A
    /// face asked for at another height, or one that resolves to another file, is rendered by
    /// Create as always. A new call drops what an earlier one left untaken.
    static void Prepare(std::initializer_list<Preparation> faces);

    /// height: cell height in pixels; weight 400 normal, 700 bold. A face that cannot be made
    /// gives "ERROR: Could not create font: <face>: <reason>" and false; the font then draws
    /// nothing. The device is the one the text is drawn on (its context is current).
    bool Create(RenderDevice* device, int height, int weight, const char* faceName);
    /// Idempotent.
    void Release();
    /// The glyph atlas is kept across a device reset: nothing to give back or rebuild.
    void OnLostDevice() {}
    void OnResetDevice() {}

    /// Draws text from the rectangle's top, each line at its left or (TEXT_CENTER) centred
    /// between its left and right; colour 0xAARRGGBB, blended by its alpha. Returns the height
    /// of the text drawn in pixels (0 for an empty text or a font that was not created).
    int DrawText(const char* text, const TextRect& rect, uint32_t format, uint32_t color);

    bool IsCreated() const;
    int GetHeight() const;
    const FontAtlas& GetAtlas() const { return *atlas_; }

private:
    std::unique_ptr<FontAtlas> atlas_;
};

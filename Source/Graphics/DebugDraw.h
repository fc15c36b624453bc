#pragma once

#include "Core/Matrix.h"
#include "Core/String.h"
#include "Graphics/Font.h"
#include "Platform/Gpu/GpuDefs.h"

#include <cstdint>
#include <vector>

/// A text queued for one drawing, at a screen point (fractions of the screen) or a world point.
struct DebugText
{
    DebugText() = default;
    DebugText(const char* text, const Vector4& position, bool screen, uint8_t r, uint8_t g, uint8_t b);

    String text;
    Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t r = 0, g = 0, b = 0;
    bool screen = true;
};

/// The colour byte of a 0-to-1 float: times 255, truncated, low 8 bits (1.5 gives 126). Values past the
/// integer range saturate first and NaN gives 0, so no input is undefined.
uint8_t ColourByte(float value);
/// The low 8 bits of value truncated to an integer, with the same saturation.
uint8_t LowByte(double value);
/// value truncated toward zero to a pixel coordinate; saturates past the integer range, NaN gives 0.
int PixelCoordinate(double value);

/// The debug overlay of one frame: world-space line segments (drawn only while debug drawing is on) and
/// texts at screen or world points. Owned by the renderer, which draws both lists and then empties
/// them; everything here lives for one drawing.
class DebugDraw
{
public:
    /// Appends the segment from (x1, y1, z1) to (x2, y2, z2) in colour (r, g, b).
    void AddLine(float x1, float y1, float z1, float x2, float y2, float z2, float r, float g, float b);
    /// A closed polygon of 30 segments in the horizontal plane through centre (its w unused),
    /// starting at centre + (radius, 0, 0).
    void AddCircle(float radius, const Vector3& colour, const Vector4& centre);
    /// The script form: centre first, then radius and colour.
    void AddCircleAt(float x, float y, float z, float radius, float r, float g, float b);
    /// Queues a copy of text at (x, y), fractions of the screen width and height.
    void AddScreenText(const char* text, float x, float y, float r, float g, float b);
    /// Queues a copy of text at the ground point (x, 0, z).
    void AddWorldText(const char* text, float x, float z, float r, float g, float b);

    void ClearLines() { lines_.clear(); }
    /// Empties the text list; the texts' buffers are kept for the next frame's texts.
    void ClearTexts() { textCount_ = 0; }
    /// A frame that is not drawn drops what it collected rather than piling it onto the next one.
    void DiscardFrame();

    const std::vector<LineVertex>& GetLines() const { return lines_; }
    unsigned GetTextCount() const { return textCount_; }
    /// index below GetTextCount().
    const DebugText& GetText(unsigned index) const { return texts_[index]; }

    /// Where a text is drawn on a width x height screen with the frame's view and view-projection.
    /// False for a world text behind the camera or less than one unit in front of it.
    static bool PlaceText(const DebugText& text, float width, float height, const Matrix& view,
                          const Matrix& viewProjection, TextRect& out);
    /// Opaque 0xAARRGGBB.
    static uint32_t TextColour(const DebugText& text);
    /// Draws every queued text with font (the debug font) on the bound width x height target, in
    /// queue order, top-left aligned at its place; world texts that PlaceText refuses are skipped.
    /// The list stays: the renderer empties it after the frame.
    void DrawTexts(Font& font, float width, float height, const Matrix& view, const Matrix& viewProjection) const;

private:
    void QueueText(const char* text, const Vector4& position, bool screen, float r, float g, float b);

    std::vector<LineVertex> lines_;
    // Slots past textCount_ keep their buffers, so a steady stream of texts stops allocating.
    std::vector<DebugText> texts_;
    unsigned textCount_ = 0;
};

// The script module Graphics's debug functions (also called by the physics and body-sensor drawing):
// they add to the renderer's overlay, and do nothing while there is no renderer.
void GraphicsDrawDebugLine(float x1, float y1, float z1, float x2, float y2, float z2, float r, float g, float b);
void GraphicsDrawDebugCircle(float x, float y, float z, float radius, float r, float g, float b);
void GraphicsDrawScreenText(const char* text, float x, float y, float r, float g, float b);
void GraphicsDrawWorldText(const char* text, float x, float z, float r, float g, float b);
/// One debug line, only while the renderer is debug drawing: the body sensor's skeleton.
void DrawDebugLineWhileDebugging(const Vector3& from, const Vector3& to, const Vector3& colour);

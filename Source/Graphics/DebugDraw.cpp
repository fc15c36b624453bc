#include "Graphics/DebugDraw.h"

#include "Graphics/Graphics.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

// 6.28318 as a float, divided into 30 steps: the circle's turn per segment.
constexpr float CIRCLE_STEP = 6.28318f / 30.0f;
// Must equal the divisor in CIRCLE_STEP, or the closing segment would differ in length from the
// others.
constexpr int CIRCLE_SEGMENTS = 30;

} // namespace

DebugText::DebugText(const char* text, const Vector4& position, bool screen, uint8_t r, uint8_t g, uint8_t b)
    : text(text), position(position), r(r), g(g), b(b), screen(screen)
{
}

int PixelCoordinate(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    // Converting an out-of-range double to an integer is undefined in C++, so the ends are handled
    // before the cast.
    if (value <= lowest)
        return std::numeric_limits<int32_t>::min();
    if (value >= highest)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

uint8_t LowByte(double value)
{
    // Going through unsigned makes negative values wrap in a defined way: -1 gives 255, and 256
    // gives 0.
    return static_cast<uint8_t>(static_cast<uint32_t>(PixelCoordinate(value)) & 0xFFu);
}

uint8_t ColourByte(float value)
{
    return LowByte(static_cast<double>(value * 255.0f));
}

void DebugDraw::AddLine(float x1, float y1, float z1, float x2, float y2, float z2, float r, float g, float b)
{
    // Two consecutive vertices form one segment, so they must be added in pairs.
    lines_.push_back({x1, y1, z1, r, g, b});
    lines_.push_back({x2, y2, z2, r, g, b});
}

void DebugDraw::AddCircle(float radius, const Vector3& colour, const Vector4& centre)
{
    const float c = std::cos(CIRCLE_STEP);
    const float s = std::sin(CIRCLE_STEP);
    Vector3 v{radius, 0.0f, 0.0f};
    const Vector3 first{centre.x + v.x, centre.y + v.y, centre.z + v.z};
    Vector3 previous = first;
    for (int i = 1; i < CIRCLE_SEGMENTS; ++i)
    {
        // Turns v by one step about the vertical axis, reusing the sine and cosine computed once.
        // Both new components need the old x and z, so they are built together before v changes.
        // With radius 1 the first step gives about (0.978, 0, -0.208).
        v = {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
        const Vector3 p{centre.x + v.x, centre.y + v.y, centre.z + v.z};
        AddLine(p.x, p.y, p.z, previous.x, previous.y, previous.z, colour.x, colour.y, colour.z);
        previous = p;
    }
    // The loop adds 29 segments and this is the thirtieth. It ends on the saved first point, so
    // accumulated rounding leaves no gap.
    AddLine(previous.x, previous.y, previous.z, first.x, first.y, first.z, colour.x, colour.y, colour.z);
}

void DebugDraw::AddCircleAt(float x, float y, float z, float radius, float r, float g, float b)
{
    AddCircle(radius, {r, g, b}, {x, y, z, 1.0f});
}

void DebugDraw::AddScreenText(const char* text, float x, float y, float r, float g, float b)
{
    QueueText(text, {x, y, 0.0f, 0.0f}, true, r, g, b);
}

void DebugDraw::AddWorldText(const char* text, float x, float z, float r, float g, float b)
{
    // w is 1 so that the translation in the view and projection matrices applies to the point.
    QueueText(text, {x, 0.0f, z, 1.0f}, false, r, g, b);
}

void DebugDraw::DiscardFrame()
{
    ClearLines();
    ClearTexts();
}

bool DebugDraw::PlaceText(const DebugText& text, float width, float height, const Matrix& view,
                          const Matrix& viewProjection, TextRect& out)
{
    const Vector4& p = text.position;
    if (text.screen)
    {
        // Fractions become pixels: (0.5, 0.25) on an 800 x 600 screen starts at (400, 150).
        out = {PixelCoordinate(width * p.x), PixelCoordinate(p.y * height), PixelCoordinate(width),
               PixelCoordinate(height)};
        return true;
    }
    // This is the point's z in view space, where negative values lie in front of the camera: -5 is
    // drawn, -0.5 is too near and 3 is behind.
    const float depth = p.x * view.m[0][2] + p.y * view.m[1][2] + p.z * view.m[2][2] + p.w * view.m[3][2];
    // Also refuses NaN: a point with no depth has no place on the screen.
    if (!(depth <= -1.0f))
        return false;
    const Vector4 clip = Vector4Transform(p, viewProjection);
    // After the division by w, x and y run from -1 to 1. An x of 0.5 on a width of 800 gives 600;
    // y points up there but down on the screen, so 0.5 on a height of 600 gives 150.
    const float left = width * (clip.x / clip.w + 1.0f) * 0.5f;
    const float top = height * (1.0f - clip.y / clip.w) * 0.5f;
    out = {PixelCoordinate(left), PixelCoordinate(top), PixelCoordinate(width), PixelCoordinate(height)};
    return true;
}

uint32_t DebugDraw::TextColour(const DebugText& text)
{
    // Red 255, green 128 and blue 0 give 0xFFFF8000.
    return 0xFF000000u | static_cast<uint32_t>(text.r) << 16 | static_cast<uint32_t>(text.g) << 8 | text.b;
}

void DebugDraw::DrawTexts(Font& font, float width, float height, const Matrix& view,
                          const Matrix& viewProjection) const
{
    // Bounded by textCount_, not by the vector's size, because later slots may still hold texts of
    // earlier frames.
    for (unsigned i = 0; i < textCount_; ++i)
    {
        const DebugText& text = texts_[i];
        TextRect rect;
        if (PlaceText(text, width, height, view, viewProjection, rect))
            font.DrawText(SafeCStr(text.text), rect, TEXT_LEFT | TEXT_NOCLIP, TextColour(text));
    }
}

void DebugDraw::QueueText(const char* text, const Vector4& position, bool screen, float r, float g, float b)
{
    // Grows only when every slot is in use. The reference is taken afterwards, since growing can
    // move the elements.
    if (textCount_ == texts_.size())
        texts_.emplace_back();
    DebugText& slot = texts_[textCount_++];
    // Assign keeps the slot's buffer when it is long enough; the script's text is a frame temporary.
    slot.text.Assign(TemporaryString(SafeCStr(text)));
    // A reused slot still carries its previous values, so every field has to be written.
    slot.position = position;
    slot.screen = screen;
    slot.r = ColourByte(r);
    slot.g = ColourByte(g);
    slot.b = ColourByte(b);
}

void GraphicsDrawDebugLine(float x1, float y1, float z1, float x2, float y2, float z2, float r, float g, float b)
{
    if (Graphics* graphics = g_Graphics)
        graphics->GetDebugDraw().AddLine(x1, y1, z1, x2, y2, z2, r, g, b);
}

void GraphicsDrawDebugCircle(float x, float y, float z, float radius, float r, float g, float b)
{
    if (Graphics* graphics = g_Graphics)
        graphics->GetDebugDraw().AddCircleAt(x, y, z, radius, r, g, b);
}

void GraphicsDrawScreenText(const char* text, float x, float y, float r, float g, float b)
{
    if (Graphics* graphics = g_Graphics)
        graphics->GetDebugDraw().AddScreenText(text, x, y, r, g, b);
}

void GraphicsDrawWorldText(const char* text, float x, float z, float r, float g, float b)
{
    if (Graphics* graphics = g_Graphics)
        graphics->GetDebugDraw().AddWorldText(text, x, z, r, g, b);
}

void DrawDebugLineWhileDebugging(const Vector3& from, const Vector3& to, const Vector3& colour)
{
    if (Graphics* graphics = g_Graphics; graphics != nullptr && graphics->IsDebugDrawing())
        graphics->GetDebugDraw().AddLine(from.x, from.y, from.z, to.x, to.y, to.z, colour.x, colour.y, colour.z);
}

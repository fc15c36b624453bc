/*
 * Runs two on-screen hints as a cross-fade. A new text goes into the pending record, whose timer
 * climbs, while the shown record is sent into its fade-out. Update moves a pending hint that
 * reaches 1 into the shown record, where it holds until RemoveHint starts its fade. Draw takes its
 * items from GetDrawItems, which leaves the timers alone.
 */
#include "Graphics/HintDisplay.h"

#include "Graphics/DebugDraw.h"
#include "Graphics/Font.h"

HintRecord::HintRecord(const char* text, float x, float y, uint8_t r, uint8_t g, uint8_t b)
    : text(text), r(r), g(g), b(b), x(x), y(y)
{
}

void HintDisplay::SetHint(const char* text)
{
    SetHintAdvanced(text, 0.0f, 0.85f, 255, 255, 255);
}

void HintDisplay::SetHintAdvanced(const char* text, float x, float y, uint8_t r, uint8_t g, uint8_t b)
{
    // A copy: the script's text lives only for the call.
    pending_.text.Assign(TemporaryString(SafeCStr(text)));
    pending_.r = r;
    pending_.g = g;
    pending_.b = b;
    // Above zero, because Update and GetDrawItems both take a timer of 0 or less to mean no hint.
    pending_.timer = 0.01f;
    pending_.x = x;
    pending_.y = y;
    RemoveHint();
}

void HintDisplay::RemoveHint()
{
    // Repeated calls do not restart a fade already under way, since its timer is below 1.
    if (shown_.timer > 1.0f)
        shown_.timer = FADE_OUT_START;
}

void HintDisplay::Reset()
{
    pending_.timer = -1.0f;
    shown_.timer = -1.0f;
}

void HintDisplay::Update(double dt)
{
    if (pending_.timer > 0.0f)
        pending_.timer += static_cast<float>(dt);
    if (pending_.timer >= 1.0f)
    {
        shown_.text.Assign(pending_.text);
        shown_.r = pending_.r;
        shown_.g = pending_.g;
        shown_.b = pending_.b;
        shown_.x = pending_.x;
        shown_.y = pending_.y;
        shown_.timer = SHOWN;
        pending_.timer = -1.0f;
    }
    // The steady 1.5 matches neither branch, so the hint holds.
    if (shown_.timer <= 0.0f)
        shown_.timer = -1.0f;
    else if (shown_.timer < 1.0f)
        shown_.timer -= static_cast<float>(dt);
}

int HintDisplay::GetDrawItems(float width, float height, HintDraw out[2]) const
{
    int count = 0;
    if (shown_.timer > 0.0f)
    {
        // At 0.5 the alpha is about 76; the factor 0.6 lets a timer of 1 meet SHOWN_ALPHA without
        // a jump.
        const uint8_t alpha = shown_.timer > 1.0f ? SHOWN_ALPHA : LowByte(shown_.timer * 255.0 * 0.6);
        out[count++] = Place(shown_, alpha, width, height);
    }
    if (pending_.timer > 0.0f)
        out[count++] = Place(pending_, LowByte(pending_.timer * 255.0 * 0.6), width, height);
    return count;
}

void HintDisplay::Draw(Font& font, float width, float height) const
{
    HintDraw items[2];
    const int count = GetDrawItems(width, height, items);
    for (int i = 0; i < count; ++i)
    {
        const TextRect rect{items[i].left, items[i].top, items[i].right, items[i].bottom};
        font.DrawText(items[i].text, rect, TEXT_CENTER | TEXT_NOCLIP, items[i].colour);
    }
}

HintDraw HintDisplay::Place(const HintRecord& hint, uint8_t alpha, float width, float height)
{
    HintDraw draw;
    draw.text = SafeCStr(hint.text);
    // Only the left edge follows x: at width 1000, x 0.5 spans 500 to 1000 and centres the text at
    // 750.
    draw.left = PixelCoordinate(hint.x * width);
    draw.top = PixelCoordinate(hint.y * 0.95f * height);
    draw.right = PixelCoordinate(width);
    draw.bottom = PixelCoordinate(height);
    draw.colour = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(hint.r) << 16 |
                  static_cast<uint32_t>(hint.g) << 8 | hint.b;
    return draw;
}

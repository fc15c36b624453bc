#pragma once

#include "Core/String.h"

#include <cstdint>

class Font;

/// One hint: its text, colour, fade timer and place (fractions of the screen width and height).
/// Timer -1 means none; a pending hint fades in while its timer climbs to 1, a shown one stays at 1.5
/// and fades out below 1.
struct HintRecord
{
    HintRecord() = default;
    /// Timer -1.
    HintRecord(const char* text, float x, float y, uint8_t r, uint8_t g, uint8_t b);

    String text;
    uint8_t r = 255, g = 255, b = 255;
    float timer = -1.0f;
    float x = 0.0f, y = 0.0f;
};

/// What the renderer draws for one hint: the text centred horizontally in the rectangle, its top at
/// the rectangle's top, in colour 0xAARRGGBB.
struct HintDraw
{
    const char* text;
    int left, top, right, bottom;
    uint32_t colour;
};

/// The renderer's hint: a message that fades in, stays, and fades out when removed or replaced, with
/// the next one fading in over it. Owned by the renderer, which advances it once per drawn frame.
class HintDisplay
{
public:
    static constexpr float SHOWN = 1.5f;
    static constexpr float FADE_OUT_START = 0.99f;
    static constexpr uint8_t SHOWN_ALPHA = 153;
    /// The hint font is 1/28 of the screen width high.
    static int FontHeight(int width) { return width / 28; }

    /// A white hint centred at 0.85 of the screen height.
    void SetHint(const char* text);
    /// Starts text fading in (replacing any hint still fading in) and starts the shown one's fade-out.
    void SetHintAdvanced(const char* text, float x, float y, uint8_t r, uint8_t g, uint8_t b);
    /// Starts the shown hint's fade-out; a hint still fading in is not touched.
    void RemoveHint();
    /// Both hints gone (the renderer's start-up).
    void Reset();

    /// Advances the fades by the frame's clamped step, in seconds.
    void Update(double dt);
    /// The hints to draw this frame on a width x height screen, the shown one first; returns how many
    /// (0 to 2) were written to out. The texts stay valid until the next change of the hints.
    int GetDrawItems(float width, float height, HintDraw out[2]) const;
    /// Draws those items with font (the hint font), each centred between its left and the right edge.
    void Draw(Font& font, float width, float height) const;

    const HintRecord& GetPending() const { return pending_; }
    const HintRecord& GetShown() const { return shown_; }

private:
    static HintDraw Place(const HintRecord& hint, uint8_t alpha, float width, float height);

    HintRecord pending_;
    HintRecord shown_;
};

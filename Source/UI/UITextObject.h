#pragma once

#include "UI/UIObject.h"

/// A UI text: keeps its text, size and two colours from the screen file but draws nothing; it is only
/// its snippet, run every frame while its screen is on top with a seven-line preamble.
class UITextObject : public UIObject
{
public:
    void Update(double dt) override;
    /// "Text", "Size", "Color", "Highlighted" (warning lines when missing), then the base's.
    void Serialize(BaseSerializer& serializer) override;
    void SetAlpha(float) override {}
    /// A text is not drawn: (0, 0).
    void GetPosition(Vector2d& out) const override { out = Vector2d{0.0f, 0.0f}; }

    const String& GetText() const { return text_; }
    float GetSize() const { return size_; }
    const float* GetColor() const { return color_; }
    const float* GetHighlightColor() const { return highlightColor_; }

private:
    String text_;
    float size_ = 0.0f;
    float color_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float highlightColor_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

/// Reads the optional children "X", "Y", "Z", "W" of the current element into four floats; a missing
/// child keeps its float.
void ReadVector4(BaseSerializer& serializer, float* values);

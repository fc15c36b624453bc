#pragma once

#include "UI/UIObject.h"

#include <memory>

class ScreenQuad;

/// A UI image: drawn as a screen quad it owns, hover-tested against the cursor every frame while its
/// screen is on top, swapping to its highlight image and playing the click sound on entry.
class UISpriteObject : public UIObject
{
public:
    /// The sound of entering a highlighting sprite.
    static constexpr const char* CLICK_SOUND = "MenuClick.wav";

    UISpriteObject();
    /// Takes its quad out of the renderer's map first.
    ~UISpriteObject() override;

    /// Hover test, click sound, the loader's hovering flag, selection, then the snippet with its
    /// eight-line preamble.
    void Update(double dt) override;
    /// "Image" (error line when missing), "Highlighted" (optional), "Scale", then the base's; then
    /// sets up its quad and enters the renderer's map, still hidden.
    void Serialize(BaseSerializer& serializer) override;
    /// At most 1, no lower limit; an object named "Kinect Loader" keeps its alpha.
    void SetAlpha(float alpha) override;
    void SetVisible(bool visible) override;
    /// Swaps to the highlight or the normal image when the sprite highlights and is not forced.
    void SetSelected(bool selected) override;
    void SetQuadPosition(float x, float y) override;
    void SetPosition(float x, float y) override;
    void GetPosition(Vector2d& out) const override;

    /// The cursor point over Position and Scale, all bounds inclusive.
    bool IsOver(float x, float y) const;
    /// Whether entering this sprite plays the click sound: it highlights, under a name other than its
    /// image's name with "Highlighted" in place of the last four characters.
    bool PlaysClickSound() const;

    const Vector2d& GetScale() const { return scale_; }
    const String& GetImage() const { return image_; }
    const String& GetHighlighted() const { return highlighted_; }
    ScreenQuad& GetQuad() { return *quad_; }
    const ScreenQuad& GetQuad() const { return *quad_; }

protected:
    /// The quad takes Position and Scale and enters the renderer's map.
    void RegisterQuad();

    Vector2d scale_{0.0f, 0.0f};
    String image_;
    String highlighted_;
    /// Set once a lookup of that name gave no texture: it is not looked up again.
    bool imageMissing_ = false;
    bool highlightMissing_ = false;
    std::unique_ptr<ScreenQuad> quad_;
};

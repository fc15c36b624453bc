#include "UI/UISpriteObject.h"

#include "Core/BaseSerializer.h"
#include "Graphics/ScreenQuad.h"
#include "Input/Cursor.h"
#include "Sound/SoundSystem.h"
#include "UI/KinectSelectingObject.h"
#include "UI/UICodeText.h"
#include "UI/UIInterface.h"

#include <algorithm>
#include <string_view>

namespace
{
/// The name without its last four characters (an extension); empty when shorter.
std::string_view WithoutExtension(const String& name)
{
    const std::string_view text(SafeCStr(name), name.Length());
    return text.size() < 4 ? std::string_view() : text.substr(0, text.size() - 4);
}

bool SameText(const String& a, const String& b)
{
    return std::string_view(SafeCStr(a), a.Length()) == std::string_view(SafeCStr(b), b.Length());
}
} // namespace

UISpriteObject::UISpriteObject() : quad_(std::make_unique<ScreenQuad>())
{
}

UISpriteObject::~UISpriteObject()
{
    // Done while the quad still exists; the unique_ptr frees it after this body.
    quad_->Uninitialize();
}

void UISpriteObject::Update(double)
{
    const bool hovered = IsOver(CursorGetScreenX(), CursorGetScreenY());
    if (hovered && highlighted_.Length() != 0)
    {
        // selected_ still holds the last frame's state here, so the sound plays on entering the
        // sprite and not while the cursor rests on it. Calling SetSelected earlier would silence
        // it.
        if (!selected_ && PlaysClickSound() && g_SoundSystem != nullptr)
            g_SoundSystem->PlaySoundEffect(CLICK_SOUND);
        if (interface_ != nullptr && interface_->GetObjectCount() > 0)
            if (auto* loader =
                    dynamic_cast<KinectSelectingObject*>(interface_->GetObject(interface_->GetObjectCount() - 1)))
                loader->SetHovering(true);
    }
    // Comes before the preamble, so gSelected tells the script about this frame's hover.
    SetSelected(hovered);

    BeginPreamble();
    codeText_ += "gScale = Vec3(";
    AppendFixed(codeText_, scale_.x);
    codeText_ += ',';
    AppendFixed(codeText_, scale_.y);
    codeText_ += ")\n";
    AppendQuotedName(codeText_, name_);
    AppendPreambleIDs();
    codeText_ += '\n';
    RunCodeText();
}

void UISpriteObject::Serialize(BaseSerializer& serializer)
{
    if (!ReadElementText(serializer, "Image", image_))
        ReportMissing(serializer, "ERROR: UISpriteObject in ", "Image");
    ReadElementText(serializer, "Highlighted", highlighted_);
    if (!ReadElementVector2d(serializer, "Scale", scale_))
        ReportMissing(serializer, "WARNING: UISpriteObject in ", "Scale");
    UIObject::Serialize(serializer);
    // Has to follow the base class's read, which fills position_; the quad would otherwise start
    // at the old position.
    RegisterQuad();
}

void UISpriteObject::RegisterQuad()
{
    quad_->position = position_;
    quad_->scale = scale_;
    // A name that does not resolve keeps "Default.png".
    if (image_.Length() != 0)
        imageMissing_ = !quad_->SetTextureByName(image_.CStr());
    quad_->Initialize();
}

void UISpriteObject::SetAlpha(float alpha)
{
    // Effects given to a whole screen reach the loader as well; ignoring alpha keeps fades and
    // pulses from changing its opacity, though they can still show or hide it.
    if (name_ == "Kinect Loader")
        return;
    quad_->alphaModifier = std::min(alpha, 1.0f);
}

void UISpriteObject::SetVisible(bool visible)
{
    quad_->isHidden = !visible;
}

void UISpriteObject::SetSelected(bool selected)
{
    selected_ = selected;
    if (highlighted_.Length() == 0 || forceSelected_)
        return;
    const String& name = selected ? highlighted_ : image_;
    bool& missing = selected ? highlightMissing_ : imageMissing_;
    // The swap looks the texture up by name; the one shown already needs no lookup, and a name that
    // gave nothing once gives nothing for good (every resource is listed at start-up), so it is not
    // looked up again in every frame.
    if (missing || (quad_->texture != nullptr && SameText(quad_->imageName, name)))
        return;
    missing = !quad_->SetTextureByName(SafeCStr(name));
}

void UISpriteObject::SetQuadPosition(float x, float y)
{
    // Leaves position_ alone, unlike SetPosition, which moves the hover rectangle together with
    // the picture.
    quad_->position = Vector2d{x, y};
}

void UISpriteObject::SetPosition(float x, float y)
{
    position_ = Vector2d{x, y};
    quad_->position = position_;
}

void UISpriteObject::GetPosition(Vector2d& out) const
{
    out = quad_->position;
}

bool UISpriteObject::IsOver(float x, float y) const
{
    // Position is the top-left corner and the edges count as inside: at x 0.25 with width 0.5, the
    // sprite covers 0.25 to 0.75 inclusive.
    const float right = position_.x + scale_.x;
    const float bottom = position_.y + scale_.y;
    return position_.x <= x && x <= right && position_.y <= y && y <= bottom;
}

bool UISpriteObject::PlaysClickSound() const
{
    if (highlighted_.Length() == 0 || SameText(image_, highlighted_))
        return false;
    constexpr std::string_view SUFFIX = "Highlighted";
    const std::string_view highlight = WithoutExtension(highlighted_);
    const std::string_view image = WithoutExtension(image_);
    // The length check rules out anything between the two parts. "Play.png" with
    // "PlayHighlighted.png" matches, as 15 is 4 + 11, and stays silent; "PlayGlow.png" does not
    // match and clicks.
    const bool namedAfterImage =
        highlight.size() == image.size() + SUFFIX.size() && highlight.starts_with(image) && highlight.ends_with(SUFFIX);
    return !namedAfterImage;
}

#pragma once

#include "Core/String.h"
#include "Core/Vector2d.h"
#include "Objects/GOComponent.h"

class Mesh;
class Texture;

/// A textured rectangle drawn over the finished picture, in screen fractions from the top-left
/// corner with y downward: the visible part of a UI image object, which owns it and sets its fields
/// directly. Belongs to no game object. Initialize gives it a fresh draw key in the renderer's map;
/// later keys draw over earlier ones.
class ScreenQuad : public GOComponent
{
public:
    /// The key of a quad that is not in the renderer's map.
    static constexpr int NO_KEY = -1;

    ScreenQuad() = default;
    /// Leaves the map also when the owner forgot Uninitialize, so the renderer never draws a
    /// deleted quad.
    ~ScreenQuad() override { Uninitialize(); }

    /// Copies every field, the draw key included; the copy is not in the map.
    GOComponent* Clone(GameObject* owner) override;
    /// Takes the static quad mesh, resolves the image and enters the map under the next key. A quad
    /// already in the map leaves its old entry first, so it is never listed twice.
    void Initialize() override;
    /// Leaves the map when the entry under its key holds this quad (a clone shares its original's key
    /// and must not take the original out); the key is then unset.
    void Uninitialize() override;
    /// Optional, in this order: "Image", "Position", "Scale", "IsHidden", "AlphaModifier".
    void Serialize(BaseSerializer& serializer) override;

    /// When the name resolves: image name and texture follow, true. Else false, nothing changed.
    bool SetTextureByName(const char* name);

    String imageName{"Default.png"};
    /// Null until Initialize.
    Mesh* mesh = nullptr;
    /// Null when the image did not resolve: the renderer then leaves the texture parameter as it was.
    Texture* texture = nullptr;
    Vector2d position{0.0f, 0.0f};
    Vector2d scale{1.0f, 1.0f};
    float alphaModifier = 1.0f;
    bool isHidden = true;

    int GetDrawKey() const { return drawKey_; }

private:
    int drawKey_ = NO_KEY;
};

#pragma once

#include "Core/String.h"
#include "Core/Vector3d.h"
#include "Graphics/Fade.h"
#include "Graphics/GraphicsDrawables.h"
#include "Objects/GOComponent.h"

class Texture;

/// A flat textured square on the ground at its owner's position, turned only about the vertical
/// axis: markers, decals, glows. Drawn by the renderer's sprite pass as its screen quad, with this
/// component's parameters. Owned by its object.
class Sprite : public GOComponent, public GraphicsSprite
{
public:
    /// The angle that lays the quad's own plane onto the ground; a hair under a quarter turn.
    static constexpr double LAY_FLAT_ANGLE = 1.570795;

    explicit Sprite(GameObject* owner = nullptr) : GOComponent(owner) {}
    /// Leaves the sprite list also when Uninitialize never ran (an object deleted without it), so
    /// the renderer never draws a deleted sprite.
    ~Sprite() override;

    /// Copies every setting, texture pointers and fade state included.
    GOComponent* Clone(GameObject* owner) override;
    /// Resolves the named textures (null when a name does not resolve) and joins the sprite list.
    void Initialize() override;
    /// Runs the dynamic emissive fade.
    void Update(double dt) override;
    void Uninitialize() override;
    /// Optional, in this order: "Diffuse", "Emissive", "DynamicEmissive", "DynamicEmissiveColor",
    /// "SpecularColor", "AlphaModifier", "DynamicDiffuseColor". A missing one keeps its value.
    void Serialize(BaseSerializer& serializer) override;

    /// Leaves "gIsLit", "gTiling" and "gNormalMap" as the previous draw set them, and a texture the
    /// sprite lacks as well.
    void SetShaderParameters(ShaderEffect& effect, const Matrix& view) override;

    /// S x Rx(lay flat) x Ry(owner's y angle) x T(owner's position); the owner's x and z angles are
    /// ignored. Identity without an owner.
    Matrix ModelMatrix() const;

    /// When the file resolves: it becomes the diffuse texture, true. Else false, nothing changed.
    bool SetDiffuseTexture(const char* file);
    /// The fade starts from the current dynamic emissive colour; a duration <= 0 never runs.
    void InterpolateTo(const Vector3d& target, double seconds) { fade_.Begin(dynamicEmissiveColor_, target, seconds); }

    const String& GetDiffuseName() const { return diffuseName_; }
    const String& GetEmissiveName() const { return emissiveName_; }
    const String& GetDynamicEmissiveName() const { return dynamicEmissiveName_; }
    Texture* GetDiffuse() const { return diffuse_; }
    Texture* GetEmissive() const { return emissive_; }
    Texture* GetDynamicEmissive() const { return dynamicEmissive_; }
    float GetAlpha() const { return alphaModifier_; }
    void SetAlpha(float alpha) { alphaModifier_ = alpha; }
    const Vector3d& GetSpecularColor() const { return specularColor_; }
    void SetSpecularColor(const Vector3d& colour) { specularColor_ = colour; }
    const Vector3d& GetDynamicEmissiveColor() const { return dynamicEmissiveColor_; }
    void SetDynamicEmissiveColor(const Vector3d& colour) { dynamicEmissiveColor_ = colour; }
    const Vector3d& GetDynamicDiffuseColor() const { return dynamicDiffuseColor_; }
    void SetDynamicDiffuseColor(const Vector3d& colour) { dynamicDiffuseColor_ = colour; }
    const Fade<Vector3d>& GetFade() const { return fade_; }

private:
    String diffuseName_{"Default.png"};
    String emissiveName_{"ZeroBlack.png"};
    String dynamicEmissiveName_{"ZeroBlack.png"};
    Texture* diffuse_ = nullptr;
    Texture* emissive_ = nullptr;
    Texture* dynamicEmissive_ = nullptr;
    float alphaModifier_ = 1.0f;
    Vector3d specularColor_{1.0f, 1.0f, 1.0f};
    Vector3d dynamicEmissiveColor_{0.0f, 0.0f, 0.0f};
    Vector3d dynamicDiffuseColor_{1.0f, 1.0f, 1.0f};
    Fade<Vector3d> fade_;
};

#pragma once

#include "Core/Matrix.h"
#include "Core/String.h"
#include "Core/Vector2d.h"
#include "Core/Vector3d.h"
#include "Graphics/Fade.h"
#include "Graphics/GraphicsDrawables.h"
#include "Graphics/Mesh.h"
#include "Graphics/PrimativeQuad.h"
#include "Graphics/RenderDevice.h"
#include "Graphics/SurfaceMaterial.h"
#include "Graphics/Texture.h"
#include "Objects/GOComponent.h"
#include "Objects/GameObject.h"

class BaseSerializer;


/// The world matrix of an owner: scale, then rotation about x, y, z (radians), then the move.
Matrix ObjectWorldMatrix(const Vector3d& scale, const Vector3d& rotation, const Vector3d& position);

/// A textured mesh of the deferred renderer. Meshes and textures belong to the resource manager or
/// the static primitives; the component only points at them.
class VisibleComponent : public GOComponent, public GraphicsVisible
{
public:
    explicit VisibleComponent(GameObject* owner = nullptr) : GOComponent(owner) {}

    GOComponent* Clone(GameObject* owner) override;
    /// Reads the optional archetype elements; a missing one keeps its value.
    void Serialize(BaseSerializer& serializer) override;
    /// Resolves the mesh and textures, then joins the renderer's draw list its flags pick.
    void Initialize() override;
    /// Advances the dynamic emissive fade.
    void Update(double dt) override;
    void Uninitialize() override;

    // The renderer's side.
    GameObject* GetDrawOwner() const override { return owner_; }
    bool IsAlpha() const override { return material_.IsAlpha(); }
    bool UsesNormalMap() const override { return material_.UsesNormalMap(); }
    void SetShaderParameters(ShaderEffect& effect, RenderDevice& device, const Matrix& view) override;
    uint32_t GetVertexCount() const override;
    uint32_t GetIndexCount() const override;
    /// SetShaderParameters on any effect with ShaderEffect's setters (tests record the calls).
    template<class Effect> void WriteParameters(Effect& effect, RenderDevice& device, const Matrix& view);

    /// "CUBE" (exactly) is the static cube; another name must resolve as a mesh file, else nothing
    /// changes and the result is false.
    bool SetMesh(const char* name) { return material_.SetMesh(name); }
    /// False, keeping the current texture and name, when the file does not resolve.
    bool SetDiffuseTexture(const char* file) { return material_.SetDiffuseTexture(file); }
    void SetIsLit(bool lit) { material_.SetIsLit(lit); }

    float GetAlphaModifier() const { return material_.GetAlphaModifier(); }
    void SetAlphaModifier(float alpha) { material_.SetAlphaModifier(alpha); }
    const Vector3d& GetSpecularColor() const { return material_.GetSpecularColor(); }
    void SetSpecularColor(const Vector3d& colour) { material_.SetSpecularColor(colour); }
    const Vector3d& GetDynamicEmissiveColor() const { return material_.GetDynamicEmissiveColor(); }
    /// A running fade overwrites it on the next update.
    void SetDynamicEmissiveColor(const Vector3d& colour) { material_.SetDynamicEmissiveColor(colour); }
    /// Fades the dynamic emissive colour from its current value; seconds <= 0 never runs.
    void InterpolateTo(const Vector3d& target, double seconds);

    const String& GetMeshName() const { return material_.GetMeshName(); }
    const String& GetDiffuseName() const { return material_.GetDiffuseName(); }
    const String& GetEmissiveName() const { return material_.GetEmissiveName(); }
    const String& GetNormalMapName() const { return material_.GetNormalMapName(); }
    const String& GetDynamicEmissiveName() const { return material_.GetDynamicEmissiveName(); }
    const Mesh* GetMesh() const { return material_.GetMesh(); }
    const Texture* GetDiffuse() const { return material_.GetDiffuse(); }
    const Texture* GetEmissive() const { return material_.GetEmissive(); }
    const Texture* GetNormalMap() const { return material_.GetNormalMap(); }
    const Texture* GetDynamicEmissive() const { return material_.GetDynamicEmissive(); }
    const Vector2d& GetTiling() const { return material_.GetTiling(); }
    bool IsLit() const { return material_.IsLit(); }

private:
    SurfaceMaterial material_{SurfaceKind::Visible};
    Fade<Vector3d> fade_;
};

template<class Effect>
void VisibleComponent::WriteParameters(Effect& effect, RenderDevice& device, const Matrix& view)
{
    Matrix model = MatrixIdentity();
    if (owner_ != nullptr)
        model = ObjectWorldMatrix(owner_->GetScale(), owner_->GetRotation(), owner_->GetPosition());
    material_.SetParameters(effect, device, model, view);
}

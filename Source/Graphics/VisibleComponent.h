#pragma once

#include "Core/Matrix.h"
#include "Core/String.h"
#include "Core/Vector2d.h"
#include "Core/Vector3d.h"
#include "Graphics/ComponentResources.h"
#include "Graphics/Fade.h"
#include "Graphics/GraphicsDrawables.h"
#include "Graphics/Mesh.h"
#include "Graphics/PrimativeQuad.h"
#include "Graphics/RenderDevice.h"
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
    bool IsAlpha() const override { return alpha_; }
    bool UsesNormalMap() const override { return usesNormalMap_; }
    void SetShaderParameters(ShaderEffect& effect, RenderDevice& device, const Matrix& view) override;
    uint32_t GetVertexCount() const override;
    uint32_t GetIndexCount() const override;
    /// SetShaderParameters on any effect with ShaderEffect's setters (tests record the calls).
    template<class Effect> void WriteParameters(Effect& effect, RenderDevice& device, const Matrix& view);

    /// "CUBE" (exactly) is the static cube; another name must resolve as a mesh file, else nothing
    /// changes and the result is false.
    bool SetMesh(const char* name);
    /// False, keeping the current texture and name, when the file does not resolve.
    bool SetDiffuseTexture(const char* file);
    void SetIsLit(bool lit) { isLit_ = lit; }

    float GetAlphaModifier() const { return alphaModifier_; }
    void SetAlphaModifier(float alpha) { alphaModifier_ = alpha; }
    const Vector3d& GetSpecularColor() const { return specularColor_; }
    void SetSpecularColor(const Vector3d& colour) { specularColor_ = colour; }
    const Vector3d& GetDynamicEmissiveColor() const { return dynamicEmissiveColor_; }
    /// A running fade overwrites it on the next update.
    void SetDynamicEmissiveColor(const Vector3d& colour) { dynamicEmissiveColor_ = colour; }
    /// Fades the dynamic emissive colour from its current value; seconds <= 0 never runs.
    void InterpolateTo(const Vector3d& target, double seconds);

    const String& GetMeshName() const { return meshName_; }
    const String& GetDiffuseName() const { return diffuseName_; }
    const String& GetEmissiveName() const { return emissiveName_; }
    const String& GetNormalMapName() const { return normalMapName_; }
    const String& GetDynamicEmissiveName() const { return dynamicEmissiveName_; }
    const Mesh* GetMesh() const { return mesh_; }
    const Texture* GetDiffuse() const { return diffuse_; }
    const Texture* GetEmissive() const { return emissive_; }
    const Texture* GetNormalMap() const { return normalMap_; }
    const Texture* GetDynamicEmissive() const { return dynamicEmissive_; }
    const Vector2d& GetTiling() const { return tiling_; }
    bool IsLit() const { return isLit_; }

private:
    String meshName_;
    String diffuseName_{"Default.png"};
    String emissiveName_{"ZeroBlack.png"};
    String normalMapName_;
    String dynamicEmissiveName_{"ZeroBlack.png"};
    Mesh* mesh_ = nullptr;
    Texture* diffuse_ = nullptr;
    Texture* emissive_ = nullptr;
    Texture* normalMap_ = nullptr;
    Texture* dynamicEmissive_ = nullptr;
    Vector2d tiling_{1.0f, 1.0f};
    float alphaModifier_ = 1.0f;
    Vector3d specularColor_{1.0f, 1.0f, 1.0f};
    Vector3d dynamicEmissiveColor_{1.0f, 1.0f, 1.0f};
    bool isLit_ = true;
    bool alpha_ = false;
    bool usesNormalMap_ = false;
    Fade<Vector3d> fade_;
};

// Shared with the shield.
/// Binds a mesh for an indexed draw: the mesh layout, stream 0 of 32-byte vertices, its indices.
void BindMesh(RenderDevice& device, const Mesh& mesh);

template<class Effect>
void VisibleComponent::WriteParameters(Effect& effect, RenderDevice& device, const Matrix& view)
{
    const float notLit = isLit_ ? 0.0f : 1.0f;
    effect.SetValue("gIsLit", &notLit, 4);
    effect.SetValue("AlphaModifier", &alphaModifier_, 4);
    effect.SetValue("gTiling", &tiling_, 8);
    effect.SetValue("gSpecularColor", &specularColor_, 12);
    effect.SetValue("gDynamicEmissiveColor", &dynamicEmissiveColor_, 12);
    Matrix model = MatrixIdentity();
    if (owner_ != nullptr)
        model = ObjectWorldMatrix(owner_->GetScale(), owner_->GetRotation(), owner_->GetPosition());
    effect.SetMatrix("gModel", model);
    Matrix modelView;
    MatrixMultiply(modelView, model, view);
    effect.SetMatrix("gModelView", modelView);
    if (mesh_ == nullptr)
        mesh_ = g_PrimativeQuad.GetMesh();
    BindMesh(device, *mesh_);
    SetTextureIfAny(effect, "gDiffuse", diffuse_);
    SetTextureIfAny(effect, "gEmissive", emissive_);
    SetTextureIfAny(effect, "gNormalMap", normalMap_);
    SetTextureIfAny(effect, "gDynamicEmissive", dynamicEmissive_);
}

// Script functions on the first VisibleComponent of the live object with that id. A negative id,
// one past the objects, a deleted object or one without the component is a miss.
/// 0 on a miss.
float GraphicsGetAlpha(int id);
/// Not limited to 0..1.
void GraphicsSetAlpha(int id, float alpha);
/// False on a miss or when the file does not resolve (texture and name kept).
bool GraphicsSetDiffuseTexture(int id, const char* file);
void VisibleComponentSetSpecularColor(int id, float r, float g, float b);
/// (-1, -1, -1) on a miss. Scripts get None: there is no letter for a vector.
Vector3d VisibleComponentGetSpecularColor(int id);
void VisibleComponentSetDynamicEmissiveColor(int id, float r, float g, float b);
void VisibleComponentInterpolateTo(int id, float r, float g, float b, double seconds);

#pragma once

#include "Graphics/VisibleComponent.h"

#include <cmath>

/// An animated shield: the mesh drawn as up to 20 shells, each a little larger than the object and
/// tumbling at its own rates. The animation advances in Draw, by a fixed step per rendered frame.
class VisibleShield : public GOComponent, public GraphicsShield
{
public:
    static constexpr unsigned MAX_SHELLS = 20;
    /// Time added per Draw, whatever the frame's length.
    static constexpr double DRAW_STEP = 0.016;

    explicit VisibleShield(GameObject* owner = nullptr) : GOComponent(owner) {}

    GOComponent* Clone(GameObject* owner) override;
    /// Reads the optional archetype elements. "MaxOffset" is read a second time into the min
    /// offset: archetypes giving it start with both equal, as they were tuned.
    void Serialize(BaseSerializer& serializer) override;
    /// Draws the phase, resolves the mesh and textures, joins the renderer's shield list.
    void Initialize() override;
    void Uninitialize() override;

    void Draw(ShaderEffect& effect, RenderDevice& device, const Matrix& view) override;
    /// Draw on any effect with ShaderEffect's setters (tests record the calls).
    template<class Effect> void DrawShells(Effect& effect, RenderDevice& device, const Matrix& view);

    float GetMaxOffset() const { return maxOffset_; }
    void SetMaxOffset(float value) { maxOffset_ = value; }
    float GetMinOffset() const { return minOffset_; }
    void SetMinOffset(float value) { minOffset_ = value; }
    int GetShellCount() const { return shellCount_; }
    float GetSpeed() const { return speed_; }
    double GetTime() const { return time_; }
    float GetPhase() const { return phase_; }

    const String& GetMeshName() const { return meshName_; }
    const String& GetDiffuseName() const { return diffuseName_; }
    const String& GetEmissiveName() const { return emissiveName_; }
    const String& GetNormalMapName() const { return normalMapName_; }
    const Mesh* GetMesh() const { return mesh_; }
    const Texture* GetNormalMap() const { return normalMap_; }
    const Vector2d& GetTiling() const { return tiling_; }
    float GetAlphaModifier() const { return alphaModifier_; }
    const Vector3d& GetSpecularColor() const { return specularColor_; }
    bool IsLit() const { return isLit_; }
    bool UsesNormalMap() const { return usesNormalMap_; }

private:
    String meshName_;
    String diffuseName_{"Default.png"};
    String emissiveName_{"ZeroBlack.png"};
    String normalMapName_;
    Mesh* mesh_ = nullptr;
    Texture* diffuse_ = nullptr;
    Texture* emissive_ = nullptr;
    Texture* normalMap_ = nullptr;
    Vector2d tiling_{1.0f, 1.0f};
    float alphaModifier_ = 1.0f;
    Vector3d specularColor_{1.0f, 1.0f, 1.0f};
    bool isLit_ = true;
    bool usesNormalMap_ = false;
    float maxOffset_ = 0.2f;
    float minOffset_ = 0.0f;
    int shellCount_ = 1;
    float speed_ = 1.0f;
    // A double: a float's step of 0.016 stops adding after some hours, freezing the shield.
    double time_ = 0.0;
    float phase_ = 0.0f;
};

template<class Effect>
void VisibleShield::DrawShells(Effect& effect, RenderDevice& device, const Matrix& view)
{
    const float notLit = isLit_ ? 0.0f : 1.0f;
    effect.SetValue("gIsLit", &notLit, 4);
    effect.SetValue("AlphaModifier", &alphaModifier_, 4);
    effect.SetValue("gTiling", &tiling_, 8);
    effect.SetValue("gSpecularColor", &specularColor_, 12);
    // Negative counts wrap far above the limit.
    const unsigned count = static_cast<unsigned>(shellCount_);
    if (count > MAX_SHELLS)
        return;
    time_ += DRAW_STEP;
    if (count == 0)
        return;
    const float step = (maxOffset_ - minOffset_) / static_cast<float>(count);
    float offset = minOffset_ + maxOffset_;
    Vector3d scale, rotation, position;
    if (owner_ != nullptr)
    {
        scale = owner_->GetScale();
        rotation = owner_->GetRotation();
        position = owner_->GetPosition();
    }
    const float time = static_cast<float>(time_);
    if (mesh_ == nullptr)
        mesh_ = g_PrimativeQuad.GetMesh();
    for (unsigned i = 0; i < count; ++i)
    {
        const float shell = static_cast<float>(i);
        const float a = std::fabs((std::sin(shell) + 1.0f) * 0.5f - phase_);
        const float b = std::fabs((std::cos(shell) + 1.0f) * 0.5f - phase_);
        const Vector3d angles{time * a * speed_ + rotation.x, time * b * speed_ + rotation.y,
                              (1.0f - a) * time * speed_ + rotation.z};
        const Vector3d grown{scale.x + offset, scale.y + offset, scale.z + offset};
        const Matrix model = ObjectWorldMatrix(grown, angles, position);
        effect.SetMatrix("gModel", model);
        Matrix modelView;
        MatrixMultiply(modelView, model, view);
        effect.SetMatrix("gModelView", modelView);
        BindMesh(device, *mesh_);
        SetTextureIfAny(effect, "gDiffuse", diffuse_);
        SetTextureIfAny(effect, "gEmissive", emissive_);
        SetTextureIfAny(effect, "gNormalMap", normalMap_);
        effect.CommitChanges();
        device.DrawIndexed(PrimitiveType::TriangleList, 0, 0, mesh_->GetVertexCount(), 0,
                           mesh_->GetIndexCount() / 3);
        offset += step;
    }
}

// Script functions on the first VisibleShield of the live object with that id; -1 on a miss.
float VisibleShieldGetMaxOffset(int id);
void VisibleShieldSetMaxOffset(int id, float value);
float VisibleShieldGetMinOffset(int id);
void VisibleShieldSetMinOffset(int id, float value);

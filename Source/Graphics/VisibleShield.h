#pragma once

#include "Graphics/SurfaceMaterial.h"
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
    /// The shells at the time the frame's Draw reached: the composite draws shields twice a frame.
    void DrawAgain(ShaderEffect& effect, RenderDevice& device, const Matrix& view) override;
    /// Draw (or, advance false, DrawAgain) on any effect with ShaderEffect's setters (tests record
    /// the calls).
    template<class Effect>
    void DrawShells(Effect& effect, RenderDevice& device, const Matrix& view, bool advance = true);

    float GetMaxOffset() const { return maxOffset_; }
    void SetMaxOffset(float value) { maxOffset_ = value; }
    float GetMinOffset() const { return minOffset_; }
    void SetMinOffset(float value) { minOffset_ = value; }
    int GetShellCount() const { return shellCount_; }
    float GetSpeed() const { return speed_; }
    double GetTime() const { return time_; }
    float GetPhase() const { return phase_; }

    const String& GetMeshName() const { return material_.GetMeshName(); }
    const String& GetDiffuseName() const { return material_.GetDiffuseName(); }
    const String& GetEmissiveName() const { return material_.GetEmissiveName(); }
    const String& GetNormalMapName() const { return material_.GetNormalMapName(); }
    const Mesh* GetMesh() const { return material_.GetMesh(); }
    const Texture* GetNormalMap() const { return material_.GetNormalMap(); }
    const Vector2d& GetTiling() const { return material_.GetTiling(); }
    float GetAlphaModifier() const { return material_.GetAlphaModifier(); }
    const Vector3d& GetSpecularColor() const { return material_.GetSpecularColor(); }
    bool IsLit() const { return material_.IsLit(); }
    bool UsesNormalMap() const { return material_.UsesNormalMap(); }

private:
    SurfaceMaterial material_{SurfaceKind::Shield};
    float maxOffset_ = 0.2f;
    float minOffset_ = 0.0f;
    int shellCount_ = 1;
    float speed_ = 1.0f;
    // A double: a float's step of 0.016 stops adding after some hours, freezing the shield.
    double time_ = 0.0;
    float phase_ = 0.0f;
};

template<class Effect>
void VisibleShield::DrawShells(Effect& effect, RenderDevice& device, const Matrix& view, bool advance)
{
    material_.SetParameters(effect, device, MatrixIdentity(), view, SurfaceParameters::Values);
    // Negative counts wrap far above the limit.
    const unsigned count = static_cast<unsigned>(shellCount_);
    if (count > MAX_SHELLS)
        return;
    if (advance)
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
    for (unsigned i = 0; i < count; ++i)
    {
        const float shell = static_cast<float>(i);
        const float a = std::fabs((std::sin(shell) + 1.0f) * 0.5f - phase_);
        const float b = std::fabs((std::cos(shell) + 1.0f) * 0.5f - phase_);
        const Vector3d angles{time * a * speed_ + rotation.x, time * b * speed_ + rotation.y,
                              (1.0f - a) * time * speed_ + rotation.z};
        const Vector3d grown{scale.x + offset, scale.y + offset, scale.z + offset};
        material_.SetParameters(effect, device, ObjectWorldMatrix(grown, angles, position), view,
                                SurfaceParameters::Placement);
        effect.CommitChanges();
        const Mesh& mesh = *material_.GetMesh();
        device.DrawIndexed(PrimitiveType::TriangleList, 0, 0, mesh.GetVertexCount(), 0, mesh.GetIndexCount() / 3);
        offset += step;
    }
}

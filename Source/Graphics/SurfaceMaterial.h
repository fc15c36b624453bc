#pragma once

#include "Core/Matrix.h"
#include "Core/String.h"
#include "Core/Vector2d.h"
#include "Core/Vector3d.h"
#include "Graphics/ComponentResources.h"

class BaseSerializer;
class Mesh;
class RenderDevice;
class Texture;

/// Which surface a component has: a visible component's carries the alpha flag and the dynamic
/// emissive layer (a texture and a colour) besides what a shield's has.
enum class SurfaceKind
{
    Shield,
    Visible,
};

/// What one write sets: a shield sets the values once and then places each of its shells.
enum class SurfaceParameters
{
    All,
    Values,
    Placement,
};

/// The surface of a mesh in the geometry and composite passes: the mesh and texture names an archetype
/// gives, what they resolve to, and the values the effect takes per draw. Held by value by its
/// component; meshes and textures belong to the resource manager or the static primitives.
class SurfaceMaterial
{
public:
    explicit SurfaceMaterial(SurfaceKind kind);

    /// Reads the optional archetype elements in their file order: "Mesh", ("Alpha"), "Diffuse",
    /// "Emissive", ("DynamicEmissive"), "TilingMultiplier", "IsLit", "AlphaModifier", "UsesNormalMap",
    /// "NormalMap", "SpecularColor", ("DynamicEmissiveColor"); the bracketed ones only for a visible's
    /// surface. A missing element keeps its value.
    void Serialize(BaseSerializer& serializer);
    /// Resolves the mesh, then each texture whose name is not empty (the normal map only when used).
    void Resolve();

    /// Sets the effect's parameters and binds the mesh (the static quad when there is none, kept from
    /// then on). Textures the surface lacks are not set, so they keep the previous draw's.
    template<class Effect>
    void SetParameters(Effect& effect, RenderDevice& device, const Matrix& model, const Matrix& view,
                       SurfaceParameters which = SurfaceParameters::All);

    /// "CUBE" (exactly) is the static cube; another name must resolve as a mesh file, else nothing
    /// changes and the result is false.
    bool SetMesh(const char* name);
    /// False, keeping the current texture and name, when the file does not resolve.
    bool SetDiffuseTexture(const char* file);
    /// For surfaces made in code: the mesh and textures themselves, without names (not owned).
    void SetResources(Mesh* mesh, Texture* diffuse, Texture* emissive, Texture* dynamicEmissive);
    void SetIsLit(bool lit) { isLit_ = lit; }
    void SetAlphaModifier(float alpha) { alphaModifier_ = alpha; }
    void SetSpecularColor(const Vector3d& colour) { specularColor_ = colour; }
    void SetDynamicEmissiveColor(const Vector3d& colour) { dynamicEmissiveColor_ = colour; }

    const String& GetMeshName() const { return meshName_; }
    const String& GetDiffuseName() const { return diffuseName_; }
    const String& GetEmissiveName() const { return emissiveName_; }
    const String& GetNormalMapName() const { return normalMapName_; }
    const String& GetDynamicEmissiveName() const { return dynamicEmissiveName_; }
    /// Null until resolved; the quad once drawn without one.
    const Mesh* GetMesh() const { return mesh_; }
    const Texture* GetDiffuse() const { return diffuse_; }
    const Texture* GetEmissive() const { return emissive_; }
    const Texture* GetNormalMap() const { return normalMap_; }
    const Texture* GetDynamicEmissive() const { return dynamicEmissive_; }
    const Vector2d& GetTiling() const { return tiling_; }
    float GetAlphaModifier() const { return alphaModifier_; }
    const Vector3d& GetSpecularColor() const { return specularColor_; }
    const Vector3d& GetDynamicEmissiveColor() const { return dynamicEmissiveColor_; }
    bool IsLit() const { return isLit_; }
    bool IsAlpha() const { return alpha_; }
    bool UsesNormalMap() const { return usesNormalMap_; }

private:
    /// The mesh to draw: the static quad stands in for none, and stays.
    Mesh& DrawnMesh();

    SurfaceKind kind_;
    String meshName_;
    String diffuseName_{"Default.png"};
    String emissiveName_{"ZeroBlack.png"};
    String normalMapName_;
    String dynamicEmissiveName_;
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
};

/// Binds a mesh for an indexed draw: the mesh layout, stream 0 of 32-byte vertices, its indices.
void BindMesh(RenderDevice& device, const Mesh& mesh);

template<class Effect>
void SurfaceMaterial::SetParameters(Effect& effect, RenderDevice& device, const Matrix& model, const Matrix& view,
                                    SurfaceParameters which)
{
    if (which != SurfaceParameters::Placement)
    {
        const float notLit = isLit_ ? 0.0f : 1.0f;
        effect.SetValue("gIsLit", &notLit, 4);
        effect.SetValue("AlphaModifier", &alphaModifier_, 4);
        effect.SetValue("gTiling", &tiling_, 8);
        effect.SetValue("gSpecularColor", &specularColor_, 12);
        // A shield has no dynamic emissive layer: it sets zero, so the composite's term does not pick
        // up the colour and texture the previous draw left.
        const Vector3d none{0.0f, 0.0f, 0.0f};
        effect.SetValue("gDynamicEmissiveColor", kind_ == SurfaceKind::Visible ? &dynamicEmissiveColor_ : &none, 12);
    }
    if (which == SurfaceParameters::Values)
        return;
    effect.SetMatrix("gModel", model);
    Matrix modelView;
    MatrixMultiply(modelView, model, view);
    effect.SetMatrix("gModelView", modelView);
    BindMesh(device, DrawnMesh());
    SetTextureIfAny(effect, "gDiffuse", diffuse_);
    SetTextureIfAny(effect, "gEmissive", emissive_);
    SetTextureIfAny(effect, "gNormalMap", normalMap_);
    SetTextureIfAny(effect, "gDynamicEmissive", dynamicEmissive_);
}

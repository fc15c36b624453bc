/*
 * Carries a surface from names to drawable resources: Serialize fills in names and values, Resolve
 * turns the names into mesh and texture pointers, and SetParameters in the header passes values
 * and pointers to an effect. Names and pointers are separate state, so a name read after Resolve
 * does not show in a draw until Resolve runs again.
 */
#include "Graphics/SurfaceMaterial.h"

#include "Core/BaseSerializer.h"
#include "Graphics/Mesh.h"
#include "Graphics/PrimativeQuad.h"
#include "Graphics/RenderDevice.h"
#include "Graphics/Texture.h"

SurfaceMaterial::SurfaceMaterial(SurfaceKind kind) : kind_(kind)
{
    // Set before Serialize runs, so an archetype without the element still leaves a name to
    // resolve.
    if (kind_ == SurfaceKind::Visible)
        dynamicEmissiveName_ = "ZeroBlack.png";
}

void SurfaceMaterial::Serialize(BaseSerializer& serializer)
{
    const bool visible = kind_ == SurfaceKind::Visible;
    ReadElementText(serializer, "Mesh", meshName_);
    if (visible)
        ReadElementBool(serializer, "Alpha", alpha_);
    ReadElementText(serializer, "Diffuse", diffuseName_);
    ReadElementText(serializer, "Emissive", emissiveName_);
    if (visible)
        ReadElementText(serializer, "DynamicEmissive", dynamicEmissiveName_);
    ReadElementVector2d(serializer, "TilingMultiplier", tiling_);
    ReadElementBool(serializer, "IsLit", isLit_);
    ReadElementFloat(serializer, "AlphaModifier", alphaModifier_);
    ReadElementBool(serializer, "UsesNormalMap", usesNormalMap_);
    ReadElementText(serializer, "NormalMap", normalMapName_);
    ReadElementVector3d(serializer, "SpecularColor", specularColor_);
    if (visible)
        ReadElementVector3d(serializer, "DynamicEmissiveColor", dynamicEmissiveColor_);
}

void SurfaceMaterial::Resolve()
{
    mesh_ = ResolveMesh(meshName_, mesh_);
    if (diffuseName_.Length() != 0)
        diffuse_ = ResolveTexture(diffuseName_);
    if (emissiveName_.Length() != 0)
        emissive_ = ResolveTexture(emissiveName_);
    // A normal map that is named but not switched on is not requested, and normalMap_ keeps what
    // it had.
    if (usesNormalMap_ && normalMapName_.Length() != 0)
        normalMap_ = ResolveTexture(normalMapName_);
    // Empty on a shield's surface.
    if (dynamicEmissiveName_.Length() != 0)
        dynamicEmissive_ = ResolveTexture(dynamicEmissiveName_);
}

bool SurfaceMaterial::SetMesh(const char* name)
{
    const String text(SafeCStr(name));
    // The result stays in a local until it is known to be good, so a failed lookup leaves
    // meshName_ and mesh_ matching each other.
    Mesh* mesh = text.Length() != 0 ? ResolveMesh(text, nullptr) : nullptr;
    if (mesh == nullptr)
        return false;
    meshName_ = text;
    mesh_ = mesh;
    return true;
}

bool SurfaceMaterial::SetDiffuseTexture(const char* file)
{
    return ReplaceTexture(file, diffuseName_, diffuse_);
}

void SurfaceMaterial::SetResources(Mesh* mesh, Texture* diffuse, Texture* emissive, Texture* dynamicEmissive)
{
    // The names stay as they were, so a later Resolve would replace the diffuse texture with the
    // one diffuseName_ gives. The normal map is not touched.
    mesh_ = mesh;
    diffuse_ = diffuse;
    emissive_ = emissive;
    dynamicEmissive_ = dynamicEmissive;
}

Mesh& SurfaceMaterial::DrawnMesh()
{
    // The quad is stored, not just returned: DrawShells dereferences GetMesh() right after a
    // placement write and relies on it being set.
    if (mesh_ == nullptr)
        mesh_ = g_PrimativeQuad.GetMesh();
    return *mesh_;
}

void BindMesh(RenderDevice& device, const Mesh& mesh)
{
    device.SetVertexLayout(VertexLayout::Mesh);
    // The stride has to change together with the layout set above.
    device.SetStreamSource(mesh.GetVertexBuffer(), sizeof(MeshVertex));
    device.SetIndices(mesh.GetIndexBuffer());
}

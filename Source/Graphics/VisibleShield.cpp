#include "Graphics/VisibleShield.h"

#include "Core/BaseSerializer.h"
#include "Core/Random.h"
#include "Graphics/Graphics.h"
#include "Graphics/ShaderEffect.h"
#include "Objects/ObjectManager.h"

namespace
{
VisibleShield* FindShield(int id)
{
    return FindObjectComponent<VisibleShield>(id);
}
} // namespace

GOComponent* VisibleShield::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

void VisibleShield::Serialize(BaseSerializer& serializer)
{
    ReadElementText(serializer, "Mesh", meshName_);
    ReadElementText(serializer, "Diffuse", diffuseName_);
    ReadElementText(serializer, "Emissive", emissiveName_);
    ReadElementVector2d(serializer, "TilingMultiplier", tiling_);
    ReadElementBool(serializer, "IsLit", isLit_);
    ReadElementFloat(serializer, "AlphaModifier", alphaModifier_);
    ReadElementBool(serializer, "UsesNormalMap", usesNormalMap_);
    ReadElementText(serializer, "NormalMap", normalMapName_);
    ReadElementVector3d(serializer, "SpecularColor", specularColor_);
    ReadElementFloat(serializer, "MaxOffset", maxOffset_);
    ReadElementInt(serializer, "NumShells", shellCount_);
    ReadElementFloat(serializer, "Speed", speed_);
    ReadElementFloat(serializer, "MaxOffset", minOffset_);
}

void VisibleShield::Initialize()
{
    phase_ = static_cast<float>(Random::NextUnit());
    mesh_ = ResolveMesh(meshName_, mesh_);
    if (diffuseName_.Length() != 0)
        diffuse_ = ResolveTexture(diffuseName_);
    if (emissiveName_.Length() != 0)
        emissive_ = ResolveTexture(emissiveName_);
    if (usesNormalMap_ && normalMapName_.Length() != 0)
        normalMap_ = ResolveTexture(normalMapName_);
    if (g_Graphics != nullptr)
        g_Graphics->AddShield(this);
}

void VisibleShield::Uninitialize()
{
    if (g_Graphics != nullptr)
        g_Graphics->RemoveShield(this);
}

void VisibleShield::Draw(ShaderEffect& effect, RenderDevice& device, const Matrix& view)
{
    DrawShells(effect, device, view);
}

float VisibleShieldGetMaxOffset(int id)
{
    VisibleShield* shield = FindShield(id);
    return shield != nullptr ? shield->GetMaxOffset() : -1.0f;
}

void VisibleShieldSetMaxOffset(int id, float value)
{
    if (VisibleShield* shield = FindShield(id))
        shield->SetMaxOffset(value);
}

float VisibleShieldGetMinOffset(int id)
{
    VisibleShield* shield = FindShield(id);
    return shield != nullptr ? shield->GetMinOffset() : -1.0f;
}

void VisibleShieldSetMinOffset(int id, float value)
{
    if (VisibleShield* shield = FindShield(id))
        shield->SetMinOffset(value);
}

/*
 * Keeps a point light in the renderer's list between Initialize and Uninitialize, and gives
 * scripts access to lights by object id. One flag records whether the light was listed, and both
 * the removal and the copy handling depend on it. The script functions look the light up anew on
 * each call and hold no pointer between calls.
 */
#include "Graphics/PointLight.h"

#include "Graphics/Graphics.h"
#include "Objects/GameObject.h"
#include "Objects/ObjectManager.h"

namespace
{
PointLight* FindLight(int id)
{
    return FindObjectComponent<PointLight>(id);
}
} // namespace

PointLight::~PointLight()
{
    // A light deleted without Uninitialize must not stay in the renderer's list.
    Uninitialize();
}

GOComponent* PointLight::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

// A copy has not been added to the list itself; a flag carried over as true would make it ask for
// a removal it has no claim to.
void PointLight::ResetCopy()
{
    listed_ = false;
}

void PointLight::Initialize()
{
    // Without a renderer the flag stays false, so Uninitialize has nothing to undo.
    if (g_Graphics == nullptr)
        return;
    g_Graphics->AddPointLight(this);
    listed_ = true;
}

void PointLight::Uninitialize()
{
    if (listed_ && g_Graphics != nullptr)
        g_Graphics->RemovePointLight(this);
    // Cleared so that a second call, such as the destructor's after an explicit one, removes
    // nothing.
    listed_ = false;
}

// A sphere has no end points, so both arguments are left untouched.
bool PointLight::GetEnds(Vector3&, Vector3&) const
{
    return false;
}

float LightGetColorR(int id)
{
    const PointLight* light = FindLight(id);
    return light != nullptr ? light->GetColor().x : 0.0f;
}

float LightGetColorG(int id)
{
    const PointLight* light = FindLight(id);
    return light != nullptr ? light->GetColor().y : 0.0f;
}

float LightGetColorB(int id)
{
    const PointLight* light = FindLight(id);
    return light != nullptr ? light->GetColor().z : 0.0f;
}

float LightGetOffsetX(int id)
{
    const PointLight* light = FindLight(id);
    return light != nullptr ? light->GetOffset().x : 0.0f;
}

float LightGetOffsetY(int id)
{
    const PointLight* light = FindLight(id);
    return light != nullptr ? light->GetOffset().y : 0.0f;
}

float LightGetOffsetZ(int id)
{
    const PointLight* light = FindLight(id);
    return light != nullptr ? light->GetOffset().z : 0.0f;
}

void LightSetColor(int id, float r, float g, float b)
{
    if (PointLight* light = FindLight(id))
        light->SetColor(Vector3d{r, g, b});
}

void LightSetMax(int id, float value)
{
    if (PointLight* light = FindLight(id))
        light->SetMax(value);
}

void LightSetMin(int id, float value)
{
    if (PointLight* light = FindLight(id))
        light->SetMin(value);
}

void LightInterpolateTo(int id, float r, float g, float b, double seconds)
{
    // The fade starts from the light's present colour and moves on in Update.
    if (PointLight* light = FindLight(id))
        light->InterpolateTo(Vector3d{r, g, b}, seconds);
}

float LightGetMax(int id)
{
    const PointLight* light = FindLight(id);
    // -1 marks a miss, which 0 could not do for a light whose max is 0.
    return light != nullptr ? light->GetMax() : -1.0f;
}

float LightGetMin(int id)
{
    const PointLight* light = FindLight(id);
    return light != nullptr ? light->GetMin() : -1.0f;
}

void LightSetOffset(int id, float x, float y, float z)
{
    if (PointLight* light = FindLight(id))
        light->SetOffset(Vector3d{x, y, z});
}

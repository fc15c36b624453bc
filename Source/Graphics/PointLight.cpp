#include "Graphics/PointLight.h"

#include "Graphics/Graphics.h"
#include "Objects/GameObject.h"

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

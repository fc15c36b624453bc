#include "Graphics/CylinderLight.h"

#include "Core/BaseSerializer.h"
#include "Graphics/Graphics.h"
#include "Objects/GameObject.h"
#include "Objects/TwoPointTransform.h"

CylinderLight::~CylinderLight()
{
    // A light deleted without Uninitialize must not stay in the renderer's list.
    Uninitialize();
}

GOComponent* CylinderLight::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

void CylinderLight::ResetCopy()
{
    // The copy itself was never added to the list; an inherited true would make it ask for a
    // removal that matches no entry.
    listed_ = false;
}

void CylinderLight::Initialize()
{
    if (g_Graphics == nullptr)
        return;
    g_Graphics->AddCylinderLight(this);
    listed_ = true;
}

void CylinderLight::Uninitialize()
{
    if (listed_ && g_Graphics != nullptr)
        g_Graphics->RemoveCylinderLight(this);
    listed_ = false;
}

void CylinderLight::Serialize(BaseSerializer& serializer)
{
    PointLightBase::Serialize(serializer);
    ReadElementFloat(serializer, "OscillationFactor", oscillationFactor_);
}

bool CylinderLight::GetEnds(Vector3& first, Vector3& second) const
{
    // The transform is looked up on each call, so the ends follow its current points. On false,
    // first and second are left untouched.
    const TwoPointTransform* transform = owner_ != nullptr ? owner_->GetComponent<TwoPointTransform>() : nullptr;
    if (transform == nullptr)
        return false;
    const Vector3d& p0 = transform->GetPoint0();
    const Vector3d& p1 = transform->GetPoint1();
    first = Vector3{p0.x, p0.y, p0.z};
    second = Vector3{p1.x, p1.y, p1.z};
    return true;
}

#include "Objects/TwoPointTransform.h"

#include "Core/BaseSerializer.h"
#include "Objects/GameObject.h"
#include "Objects/ObjectManager.h"

namespace
{
TwoPointTransform* FindTransform(int id)
{
    GameObject* object = g_ObjectManager != nullptr ? g_ObjectManager->FindObject(id) : nullptr;
    return object != nullptr ? object->GetComponent<TwoPointTransform>() : nullptr;
}
} // namespace

GOComponent* TwoPointTransform::Clone(GameObject* owner)
{
    auto* copy = new TwoPointTransform(owner);
    copy->point0_ = point0_;
    copy->point1_ = point1_;
    return copy;
}

void TwoPointTransform::Serialize(BaseSerializer& serializer)
{
    if (serializer.GoToChild("Point0"))
    {
        SerializeVector3d(point0_, serializer);
        serializer.GoToParent();
    }
    if (serializer.GoToChild("Point1"))
    {
        SerializeVector3d(point1_, serializer);
        serializer.GoToParent();
    }
}

void TwoPointTransformSetPoint0(int id, float x, float y, float z)
{
    if (TwoPointTransform* transform = FindTransform(id))
        transform->SetPoint0(Vector3d{x, y, z});
}

void TwoPointTransformSetPoint1(int id, float x, float y, float z)
{
    if (TwoPointTransform* transform = FindTransform(id))
        transform->SetPoint1(Vector3d{x, y, z});
}

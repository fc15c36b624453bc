/*
 * Holds two points for an object, read from its archetype element and changed later by script
 * functions that find the component through the object's id.
 */
#include "Objects/TwoPointTransform.h"

#include "Core/BaseSerializer.h"
#include "Objects/GameObject.h"
#include "Objects/ObjectManager.h"

namespace
{
TwoPointTransform* FindTransform(int id)
{
    // Null when there is no manager, no such object or no such component; the setters below then
    // do nothing.
    return FindObjectComponent<TwoPointTransform>(id);
}
} // namespace

GOComponent* TwoPointTransform::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

void TwoPointTransform::Serialize(BaseSerializer& serializer)
{
    ReadElementVector3d(serializer, "Point0", point0_);
    ReadElementVector3d(serializer, "Point1", point1_);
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

#include "Objects/TwoPointTransform.h"

#include "Core/BaseSerializer.h"
#include "Objects/GameObject.h"

GOComponent* TwoPointTransform::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

void TwoPointTransform::Serialize(BaseSerializer& serializer)
{
    ReadElementVector3d(serializer, "Point0", point0_);
    ReadElementVector3d(serializer, "Point1", point1_);
}

#include "Physics/TwoPointCollider.h"

#include "Core/BaseSerializer.h"
#include "Objects/GameObject.h"
#include "Objects/TwoPointTransform.h"
#include "Physics/PhysicsObject.h"
#include "Physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

TwoPointCollider::~TwoPointCollider()
{
    Uninitialize();
}

GOComponent* TwoPointCollider::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

void TwoPointCollider::Initialize()
{
    if (g_PhysicsSystem == nullptr || owner_ == nullptr || owner_->GetId() < 0)
        return;
    registeredId_ = owner_->GetId();
    g_PhysicsSystem->RegisterCollider(this, registeredId_);
}

void TwoPointCollider::Uninitialize()
{
    if (registeredId_ >= 0 && g_PhysicsSystem != nullptr)
        g_PhysicsSystem->RemoveCollider(this, registeredId_);
    // Makes a second call, such as the destructor's, do nothing.
    registeredId_ = -1;
}

void TwoPointCollider::Serialize(BaseSerializer& serializer)
{
    ReadElementFloat(serializer, "CylinderRadius", cylinderRadius_);
}

bool TwoPointCollider::CollidesWith(const PhysicsObject& object) const
{
    const TwoPointTransform* transform = owner_ != nullptr ? owner_->GetComponent<TwoPointTransform>() : nullptr;
    if (transform == nullptr || object.GetOwner() == nullptr)
        return false;
    const float x0 = transform->GetPoint0().x;
    const float z0 = transform->GetPoint0().z;
    float ux = transform->GetPoint1().x - x0;
    float uz = transform->GetPoint1().z - z0;
    const float length = std::sqrt(ux * ux + uz * uz);
    // Written so that a NaN length counts as degenerate too.
    if (!(length >= MIN_LENGTH))
        return false;
    ux /= length;
    uz /= length;
    const Vector3d& q = object.GetOwner()->GetPosition();
    // Clamping gives the round ends. From (0, 0) to (10, 0) with a centre at (12, 1), the
    // projection 12 is held to 10, leaving a squared distance of 5: radii adding up to 2 miss, 2.5
    // hit.
    const float s = std::clamp((q.x - x0) * ux + (q.z - z0) * uz, 0.0f, length);
    const float dx = q.x - (x0 + ux * s);
    const float dz = q.z - (z0 + uz * s);
    const float r = object.GetCollisionRadius() + cylinderRadius_;
    return r * r > dx * dx + dz * dz;
}

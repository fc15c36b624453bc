#pragma once

#include "Core/Vector3d.h"
#include "Objects/GOComponent.h"

/// Two points for the components that work between two places: the cylinder light and the
/// segment collider read them from their owner. Owned by its object.
class TwoPointTransform : public GOComponent
{
public:
    explicit TwoPointTransform(GameObject* owner = nullptr) : GOComponent(owner) {}

    GOComponent* Clone(GameObject* owner) override;
    /// Reads the optional "Point0" and "Point1"; a missing element or coordinate keeps its value.
    void Serialize(BaseSerializer& serializer) override;

    void SetPoint0(const Vector3d& point) { point0_ = point; }
    void SetPoint1(const Vector3d& point) { point1_ = point; }
    const Vector3d& GetPoint0() const { return point0_; }
    const Vector3d& GetPoint1() const { return point1_; }

private:
    Vector3d point0_;
    Vector3d point1_;
};

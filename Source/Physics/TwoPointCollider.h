#pragma once

#include "Objects/GOComponent.h"

class PhysicsObject;

/// A segment between the two points of its owner's TwoPointTransform, widened by a radius, with
/// round ends. Registered with the physics system under its owner's id while initialised. Factory
/// type "TwoPointCollider"; owned by its object.
class TwoPointCollider : public GOComponent
{
public:
    /// Segments shorter than this never collide.
    static constexpr float MIN_LENGTH = 0.0001f;

    explicit TwoPointCollider(GameObject* owner = nullptr) : GOComponent(owner) {}
    /// Leaves the registry, as Uninitialize.
    ~TwoPointCollider() override;

    GOComponent* Clone(GameObject* owner) override;
    /// Registers under the owner's id (nothing without a physics system or an owner).
    void Initialize() override;
    void Uninitialize() override;
    /// Reads the optional "CylinderRadius".
    void Serialize(BaseSerializer& serializer) override;

    /// True when the object's collision circle overlaps the band; false without a TwoPointTransform on
    /// the owner, for a segment shorter than MIN_LENGTH and whenever a coordinate is not a number.
    bool CollidesWith(const PhysicsObject& object) const;

    float GetCylinderRadius() const { return cylinderRadius_; }

protected:
    /// The copy is not registered.
    void ResetCopy() override { registeredId_ = -1; }

private:
    float cylinderRadius_ = 0.0f;
    /// The id this component is registered under, or -1.
    int registeredId_ = -1;
};

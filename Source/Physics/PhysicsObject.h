#pragma once

#include "Objects/GOComponent.h"

/// A circle in the ground plane around its owner's position, with a collision radius, a view radius,
/// Type bit flags and a velocity that moves the owner every frame unless the engine is paused. A
/// "Fancy" one also sways: it leans about y while its owner moves along x and swings back when it
/// stops. Registered with the physics system under its owner's id from its Initialize until it is
/// deleted. Factory type "PhysicsObject"; owned by its object.
class PhysicsObject : public GOComponent
{
public:
    /// The largest lean, in radians.
    static constexpr float MAX_SWAY = 0.6283f;

    explicit PhysicsObject(GameObject* owner = nullptr) : GOComponent(owner) {}
    /// Leaves the registry, unless its entry holds another component by then.
    ~PhysicsObject() override;

    /// Radii, Type and Fancy copied; velocity and sway start at rest.
    GOComponent* Clone(GameObject* owner) override;
    /// Registers under the owner's id (nothing without a physics system or an owner).
    void Initialize() override;
    /// Moves the owner by velocity × dt, then sways when Fancy. A frame without time (dt 0) changes
    /// nothing, so it never reads as a stop.
    void Update(double dt) override;
    /// Reads "CollisionRadius", "ViewRadius" and "Type" (one error line each when missing) and "Fancy".
    void Serialize(BaseSerializer& serializer) override;

    void SetVelocity(float vx, float vz)
    {
        velocityX_ = vx;
        velocityZ_ = vz;
    }

    float GetCollisionRadius() const { return collisionRadius_; }
    float GetVelocityX() const { return velocityX_; }
    float GetVelocityZ() const { return velocityZ_; }
    float GetViewRadius() const { return viewRadius_; }
    int GetType() const { return type_; }
    bool IsFancy() const { return fancy_; }
    float GetSwayAngle() const { return swayAngle_; }
    float GetSwayTarget() const { return swayTarget_; }
    int GetSwayDirection() const { return swayDirection_; }

protected:
    /// Velocity and sway start at rest; the copy is not registered.
    void ResetCopy() override;

private:
    // The radii change only through the physics system, which keeps a copy of the collision radius.
    friend class PhysicsSystem;
    void SetCollisionRadius(float radius) { collisionRadius_ = radius; }
    void SetViewRadius(float radius) { viewRadius_ = radius; }

    void Sway(double dt, float visibleWidth);

    float collisionRadius_ = 0.0f;
    float velocityX_ = 0.0f;
    float velocityZ_ = 0.0f;
    float viewRadius_ = 0.0f;
    int type_ = 0;
    bool fancy_ = false;
    float swayAngle_ = 0.0f;
    float swayTarget_ = 0.0f;
    int swayDirection_ = 0;
    /// The id this component is registered under, or -1.
    int registeredId_ = -1;
};

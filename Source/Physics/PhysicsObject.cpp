#include "Physics/PhysicsObject.h"

#include "Core/BaseSerializer.h"
#include "Core/Log.h"
#include "Core/String.h"
#include "Objects/GameObject.h"
#include "Physics/PhysicsHost.h"
#include "Physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sway rates in radians per second, and the thresholds of the swing back.
constexpr float LEAN_RATE = 3.0f;
constexpr float SWING_RATE = 1.0f;
constexpr float CREEP_RATE = 0.2f;
constexpr float SWING_DAMPING = -0.25f;
constexpr float SMALLEST_SWING = 0.01f;
constexpr float AT_REST = 0.0001f;
/// The share of the visible ground's width that a change of x must reach to count as moving.
constexpr float MOVING_SHARE = 0.001f;

PhysicsHost& Host()
{
    return g_PhysicsSystem != nullptr ? g_PhysicsSystem->GetHost() : PhysicsSystem::EngineHost();
}

void ReadRequired(BaseSerializer& s, const char* element, float& value)
{
    if (!ReadElementFloat(s, element, value))
        LogLine("ERROR: <PhysicsObject> in %s does not have a <%s> field.", SafeCStr(s.GetFileName()), element);
}
} // namespace

PhysicsObject::~PhysicsObject()
{
    // Left here, not in Uninitialize: components after this one still find their dying object in the
    // queries while they uninitialise. The guard keeps an entry that a reused id gave to another object.
    if (registeredId_ >= 0 && g_PhysicsSystem != nullptr)
        g_PhysicsSystem->RemoveObject(this, registeredId_);
}

GOComponent* PhysicsObject::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

void PhysicsObject::ResetCopy()
{
    velocityX_ = 0.0f;
    velocityZ_ = 0.0f;
    swayAngle_ = 0.0f;
    swayTarget_ = 0.0f;
    swayDirection_ = 0;
    registeredId_ = -1;
}

void PhysicsObject::Initialize()
{
    if (g_PhysicsSystem == nullptr || owner_ == nullptr || owner_->GetId() < 0)
        return;
    registeredId_ = owner_->GetId();
    g_PhysicsSystem->RegisterObject(this, registeredId_);
}

void PhysicsObject::Update(double dt)
{
    PhysicsHost& host = Host();
    if (owner_ == nullptr || host.IsPaused() || dt == 0.0)
        return;
    if (velocityX_ * velocityX_ + velocityZ_ * velocityZ_ > 0.0f)
    {
        Vector3d& position = owner_->GetPosition();
        owner_->SetPreviousPosition(position);
        // Each product in double, rounded once: a float product would round twice.
        position.x += static_cast<float>(static_cast<double>(velocityX_) * dt);
        position.z += static_cast<float>(static_cast<double>(velocityZ_) * dt);
    }
    if (fancy_)
        Sway(dt, host.GetVisibleWidth());
}

void PhysicsObject::Sway(double dt, float visibleWidth)
{
    // The previous position changes only with a move, so this is the last change of x, however old.
    const float dx = owner_->GetPreviousPosition().x - owner_->GetPosition().x;
    const float threshold = visibleWidth * MOVING_SHARE;
    float rate = 0.0f;
    if (std::fabs(dx) >= threshold)
    {
        // Moving towards +x leans towards negative angles.
        swayDirection_ = dx < 0.0f ? -1 : 1;
        swayTarget_ = static_cast<float>(swayDirection_) * MAX_SWAY;
        rate = LEAN_RATE;
    }
    else if (swayDirection_ != 0)
    {
        rate = SWING_RATE;
        if ((swayDirection_ == 1 && swayAngle_ >= swayTarget_) || (swayDirection_ == -1 && swayAngle_ <= swayTarget_))
        {
            swayTarget_ *= SWING_DAMPING;
            swayDirection_ = -swayDirection_;
            if (std::fabs(swayTarget_) < SMALLEST_SWING)
                swayTarget_ = 0.0f;
        }
        if (std::fabs(swayTarget_) < AT_REST)
        {
            rate = CREEP_RATE;
            // Within one creep step of 0 the sway ends: at a fixed dt the creep would otherwise
            // overshoot 0 back and forth for ever.
            const float step = static_cast<float>(static_cast<double>(CREEP_RATE) * dt);
            const float size = std::fabs(swayAngle_);
            if (size < AT_REST || size <= step)
            {
                swayAngle_ = 0.0f;
                swayTarget_ = 0.0f;
                swayDirection_ = 0;
            }
        }
    }
    const float velocity = static_cast<float>(swayDirection_) * rate;
    swayAngle_ += static_cast<float>(static_cast<double>(velocity) * dt);
    swayAngle_ = std::clamp(swayAngle_, -MAX_SWAY, MAX_SWAY);
    owner_->GetRotation().y = swayAngle_;
}

void PhysicsObject::Serialize(BaseSerializer& serializer)
{
    ReadRequired(serializer, "CollisionRadius", collisionRadius_);
    ReadRequired(serializer, "ViewRadius", viewRadius_);
    if (!ReadElementInt(serializer, "Type", type_))
        LogLine("ERROR: <PhysicsObject> in %s does not have a <Type> field.", SafeCStr(serializer.GetFileName()));
    ReadElementBool(serializer, "Fancy", fancy_);
}

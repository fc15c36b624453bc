#include "Physics/PhysicsSystem.h"

#include "Core/Matrix.h"
#include "Core/Vector3d.h"
#include "Objects/GameObject.h"
#include "Physics/PhysicsHost.h"
#include "Physics/PhysicsObject.h"
#include "Physics/TwoPointCollider.h"

#include <cstddef>

PhysicsSystem* g_PhysicsSystem = nullptr;

namespace
{
constexpr Vector3 RED{1.0f, 0.0f, 0.0f};
constexpr Vector3 BLUE{0.0f, 0.0f, 1.0f};
constexpr Vector3 MAGENTA{1.0f, 0.0f, 1.0f};
constexpr Vector3 GREEN{0.0f, 1.0f, 0.0f};

/// The registry index of id, or the registry's length for an id outside it.
template<class Registry> std::size_t IndexOf(const Registry& registry, int id)
{
    // One unsigned compare covers ids below 0 as well.
    const auto index = static_cast<std::size_t>(static_cast<unsigned>(id));
    // An id of -1 becomes 4294967295 as unsigned and fails the compare; callers recognise a miss
    // by the returned length.
    return index < registry.size() ? index : registry.size();
}

template<class Registry, class Entry> void Register(Registry& registry, const Entry& entry, int id)
{
    if (id < 0)
        return;
    const auto index = static_cast<std::size_t>(id);
    // Ids index directly, so id 7 in an empty registry makes eight entries, seven of them empty.
    // Growing may move the entries, so no reference into a registry may be held across a
    // registration.
    if (registry.size() <= index)
        registry.resize(index + 1);
    registry[index] = entry;
}

float DistanceSquared(const Vector3d& a, const Vector3d& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

/// (r + the other's collision radius)² > d²: false for any NaN.
bool Reaches(float radius, float otherRadius, float distanceSquared)
{
    const float r = radius + otherRadius;
    return r * r > distanceSquared;
}
} // namespace

PhysicsSystem::PhysicsSystem() : PhysicsSystem(std::make_unique<PhysicsHost>()) {}

// The host must not be null, since Update and GetHost dereference it without a test.
PhysicsSystem::PhysicsSystem(std::unique_ptr<PhysicsHost> host) : host_(std::move(host))
{
    g_PhysicsSystem = this;
}

PhysicsSystem::~PhysicsSystem()
{
    // A system constructed later takes over the global, so destroying an older one must leave it
    // alone.
    if (g_PhysicsSystem == this)
        g_PhysicsSystem = nullptr;
}

void PhysicsSystem::Update(double)
{
    if (!host_->IsDebugDrawing())
        return;
    const std::size_t count = bodies_.size();
    for (std::size_t a = 0; a < count; ++a)
    {
        const Body& bodyA = bodies_[a];
        if (bodyA.position == nullptr)
            continue;
        const float viewA = objects_[a]->GetViewRadius();
        bool colliding = false;
        bool seen = false;
        for (std::size_t b = 0; b < count && !(colliding && seen); ++b)
        {
            const Body& bodyB = bodies_[b];
            if (b == a || bodyB.position == nullptr)
                continue;
            const float d2 = DistanceSquared(*bodyA.position, *bodyB.position);
            colliding = colliding || Reaches(bodyA.collisionRadius, bodyB.collisionRadius, d2);
            seen = seen || Reaches(viewA, bodyB.collisionRadius, d2);
        }
        const Vector3d& p = *bodyA.position;
        const Vector4 centre{p.x, p.y, p.z, 1.0f};
        host_->AddDebugCircle(bodyA.collisionRadius, colliding ? RED : BLUE, centre);
        host_->AddDebugCircle(viewA, seen ? MAGENTA : GREEN, centre);
    }
}

void PhysicsSystem::RegisterObject(PhysicsObject* object, int id)
{
    if (object == nullptr || object->GetOwner() == nullptr)
        return;
    Register(objects_, object, id);
    Register(bodies_, Body{&object->GetOwner()->GetPosition(), object->GetCollisionRadius(), object->GetType()}, id);
}

void PhysicsSystem::RegisterCollider(TwoPointCollider* collider, int id)
{
    Register(colliders_, collider, id);
}

void PhysicsSystem::RemoveObject(const PhysicsObject* object, int id)
{
    const std::size_t index = IndexOf(objects_, id);
    if (index < objects_.size() && object != nullptr && objects_[index] == object)
    {
        objects_[index] = nullptr;
        bodies_[index] = Body{};
    }
}

void PhysicsSystem::RemoveCollider(const TwoPointCollider* collider, int id)
{
    const std::size_t index = IndexOf(colliders_, id);
    if (index < colliders_.size() && collider != nullptr && colliders_[index] == collider)
        colliders_[index] = nullptr;
}

PhysicsObject* PhysicsSystem::Find(int id) const
{
    const std::size_t index = IndexOf(objects_, id);
    return index < objects_.size() ? objects_[index] : nullptr;
}

float PhysicsSystem::GetVelocityX(int id) const
{
    const PhysicsObject* object = Find(id);
    return object != nullptr ? object->GetVelocityX() : 0.0f;
}

float PhysicsSystem::GetVelocityZ(int id) const
{
    const PhysicsObject* object = Find(id);
    return object != nullptr ? object->GetVelocityZ() : 0.0f;
}

float PhysicsSystem::GetViewRadius(int id) const
{
    const PhysicsObject* object = Find(id);
    return object != nullptr ? object->GetViewRadius() : 0.0f;
}

float PhysicsSystem::GetCollisionRadius(int id) const
{
    const PhysicsObject* object = Find(id);
    return object != nullptr ? object->GetCollisionRadius() : 0.0f;
}

bool PhysicsSystem::IsColliding(int a, int b) const
{
    return Overlaps(a, b, &PhysicsObject::GetCollisionRadius);
}

int PhysicsSystem::IsCollidingWithType(int id, int type) const
{
    const PhysicsObject* self = Find(id);
    return self != nullptr ? FirstOfType(id, type, self->GetCollisionRadius()) : NO_OBJECT;
}

bool PhysicsSystem::IsCollidingWithTP(int c, int o) const
{
    // c and o index different registries, so the same number may name a collider and an object of
    // one owner.
    const std::size_t index = IndexOf(colliders_, c);
    const TwoPointCollider* collider = index < colliders_.size() ? colliders_[index] : nullptr;
    const PhysicsObject* object = Find(o);
    return collider != nullptr && object != nullptr && collider->CollidesWith(*object);
}

int PhysicsSystem::ObjectCollidingAtPoint(float x, float, float z) const
{
    const Vector3d point{x, 0.0f, z};
    const std::size_t count = bodies_.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const Body& body = bodies_[i];
        if (body.position == nullptr)
            continue;
        const float r = body.collisionRadius;
        if (r * r > DistanceSquared(*body.position, point))
            return static_cast<int>(i);
    }
    return NO_OBJECT;
}

bool PhysicsSystem::IsInView(int a, int b) const
{
    // The answer depends on the order. With view radii 10 for a and 3 for b, collision radii 1 and
    // a distance of 8, a sees b (121 > 64) but b does not see a (16 against 64).
    return Overlaps(a, b, &PhysicsObject::GetViewRadius);
}

int PhysicsSystem::ObjectCanSee(int id, int type) const
{
    const PhysicsObject* self = Find(id);
    return self != nullptr ? FirstOfType(id, type, self->GetViewRadius()) : NO_OBJECT;
}

void PhysicsSystem::SetVelocity(int id, float vx, float vz)
{
    if (PhysicsObject* object = Find(id))
        object->SetVelocity(vx, vz);
}

void PhysicsSystem::SetViewRadius(int id, float radius)
{
    if (PhysicsObject* object = Find(id))
        object->SetViewRadius(radius);
}

void PhysicsSystem::SetCollisionRadius(int id, float radius)
{
    if (PhysicsObject* object = Find(id))
    {
        object->SetCollisionRadius(radius);
        bodies_[static_cast<std::size_t>(id)].collisionRadius = radius;
    }
}

void PhysicsSystem::GetIDList(int mask, std::vector<int>& out) const
{
    out.clear();
    const std::size_t count = bodies_.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const Body& body = bodies_[i];
        if (body.position != nullptr && (body.type & mask) == mask)
            out.push_back(static_cast<int>(i));
    }
}

int PhysicsSystem::FirstOfType(int id, int type, float radius) const
{
    const auto self = static_cast<std::size_t>(id);
    const Vector3d centre = *bodies_[self].position;
    const std::size_t count = bodies_.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const Body& other = bodies_[i];
        if (other.position != nullptr && i != self && other.type == type &&
            Reaches(radius, other.collisionRadius, DistanceSquared(centre, *other.position)))
            return static_cast<int>(i);
    }
    return NO_OBJECT;
}

bool PhysicsSystem::Overlaps(int a, int b, float (PhysicsObject::*radiusOfA)() const) const
{
    const PhysicsObject* objectA = Find(a);
    const PhysicsObject* objectB = Find(b);
    if (objectA == nullptr || objectB == nullptr)
        return false;
    const float d2 =
        DistanceSquared(*bodies_[static_cast<std::size_t>(a)].position, *bodies_[static_cast<std::size_t>(b)].position);
    return Reaches((objectA->*radiusOfA)(), objectB->GetCollisionRadius(), d2);
}

PhysicsHost& PhysicsSystem::EngineHost()
{
    // Built on first use and kept until the program ends, so the reference stays valid with no
    // physics system at all.
    static PhysicsHost host;
    return host;
}

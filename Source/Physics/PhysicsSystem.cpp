#include "Physics/PhysicsSystem.h"

#include "Core/Matrix.h"
#include "Core/Vector3d.h"
#include "Objects/GameObject.h"
#include "Physics/PhysicsHost.h"
#include "Physics/PhysicsObject.h"
#include "Physics/TwoPointCollider.h"

#include <cstddef>
#include <utility>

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
    return index < registry.size() ? index : registry.size();
}

template<class Registry, class Entry> void Register(Registry& registry, const Entry& entry, int id)
{
    if (id < 0)
        return;
    const auto index = static_cast<std::size_t>(id);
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

PhysicsSystem::PhysicsSystem(std::unique_ptr<PhysicsHost> host) : host_(std::move(host))
{
    g_PhysicsSystem = this;
}

PhysicsSystem::~PhysicsSystem()
{
    if (g_PhysicsSystem == this)
        g_PhysicsSystem = nullptr;
}

void PhysicsSystem::Update(double)
{
    if (!host_->IsDebugDrawing())
        return;
    const std::size_t count = objects_.size();
    for (std::size_t a = 0; a < count; ++a)
    {
        const ObjectEntry& entryA = objects_[a];
        if (entryA.object == nullptr)
            continue;
        bool colliding = false;
        bool seen = false;
        for (std::size_t b = 0; b < count && !(colliding && seen); ++b)
        {
            const ObjectEntry& entryB = objects_[b];
            if (b == a || entryB.object == nullptr)
                continue;
            const float d2 = DistanceSquared(*entryA.position, *entryB.position);
            colliding = colliding || Reaches(entryA.collisionRadius, entryB.collisionRadius, d2);
            seen = seen || Reaches(entryA.viewRadius, entryB.collisionRadius, d2);
        }
        const Vector3d& p = *entryA.position;
        const Vector4 centre{p.x, p.y, p.z, 1.0f};
        host_->AddDebugCircle(entryA.collisionRadius, colliding ? RED : BLUE, centre);
        host_->AddDebugCircle(entryA.viewRadius, seen ? MAGENTA : GREEN, centre);
    }
}

void PhysicsSystem::RegisterObject(PhysicsObject* object, int id)
{
    if (object != nullptr && object->GetOwner() != nullptr)
        Register(objects_,
                 ObjectEntry{object, &object->GetOwner()->GetPosition(), object->GetCollisionRadius(),
                             object->GetViewRadius(), object->GetType()},
                 id);
}

void PhysicsSystem::RegisterCollider(TwoPointCollider* collider, int id)
{
    Register(colliders_, collider, id);
}

void PhysicsSystem::RemoveObject(const PhysicsObject* object, int id)
{
    const std::size_t index = IndexOf(objects_, id);
    if (index < objects_.size() && object != nullptr && objects_[index].object == object)
        objects_[index] = ObjectEntry{};
}

void PhysicsSystem::RemoveCollider(const TwoPointCollider* collider, int id)
{
    const std::size_t index = IndexOf(colliders_, id);
    if (index < colliders_.size() && collider != nullptr && colliders_[index] == collider)
        colliders_[index] = nullptr;
}

const PhysicsSystem::ObjectEntry* PhysicsSystem::Find(int id) const
{
    const std::size_t index = IndexOf(objects_, id);
    return index < objects_.size() && objects_[index].object != nullptr ? &objects_[index] : nullptr;
}

PhysicsSystem::ObjectEntry* PhysicsSystem::Find(int id)
{
    return const_cast<ObjectEntry*>(std::as_const(*this).Find(id));
}

float PhysicsSystem::GetVelocityX(int id) const
{
    const ObjectEntry* entry = Find(id);
    return entry != nullptr ? entry->object->GetVelocityX() : 0.0f;
}

float PhysicsSystem::GetVelocityZ(int id) const
{
    const ObjectEntry* entry = Find(id);
    return entry != nullptr ? entry->object->GetVelocityZ() : 0.0f;
}

float PhysicsSystem::GetViewRadius(int id) const
{
    const ObjectEntry* entry = Find(id);
    return entry != nullptr ? entry->viewRadius : 0.0f;
}

float PhysicsSystem::GetCollisionRadius(int id) const
{
    const ObjectEntry* entry = Find(id);
    return entry != nullptr ? entry->collisionRadius : 0.0f;
}

bool PhysicsSystem::IsColliding(int a, int b) const
{
    return Overlaps(a, b, &ObjectEntry::collisionRadius);
}

int PhysicsSystem::IsCollidingWithType(int id, int type) const
{
    const ObjectEntry* self = Find(id);
    return self != nullptr ? FirstOfType(id, type, self->collisionRadius) : NO_OBJECT;
}

bool PhysicsSystem::IsCollidingWithTP(int c, int o) const
{
    const std::size_t index = IndexOf(colliders_, c);
    const TwoPointCollider* collider = index < colliders_.size() ? colliders_[index] : nullptr;
    const ObjectEntry* entry = Find(o);
    return collider != nullptr && entry != nullptr && collider->CollidesWith(*entry->object);
}

int PhysicsSystem::ObjectCollidingAtPoint(float x, float, float z) const
{
    const Vector3d point{x, 0.0f, z};
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const ObjectEntry& entry = objects_[i];
        if (entry.object == nullptr)
            continue;
        const float r = entry.collisionRadius;
        if (r * r > DistanceSquared(*entry.position, point))
            return static_cast<int>(i);
    }
    return NO_OBJECT;
}

bool PhysicsSystem::IsInView(int a, int b) const
{
    return Overlaps(a, b, &ObjectEntry::viewRadius);
}

int PhysicsSystem::ObjectCanSee(int id, int type) const
{
    const ObjectEntry* self = Find(id);
    return self != nullptr ? FirstOfType(id, type, self->viewRadius) : NO_OBJECT;
}

void PhysicsSystem::SetVelocity(int id, float vx, float vz)
{
    if (ObjectEntry* entry = Find(id))
        entry->object->SetVelocity(vx, vz);
}

void PhysicsSystem::SetViewRadius(int id, float radius)
{
    if (ObjectEntry* entry = Find(id))
    {
        entry->object->SetViewRadius(radius);
        entry->viewRadius = radius;
    }
}

void PhysicsSystem::SetCollisionRadius(int id, float radius)
{
    if (ObjectEntry* entry = Find(id))
    {
        entry->object->SetCollisionRadius(radius);
        entry->collisionRadius = radius;
    }
}

void PhysicsSystem::GetIDList(int mask, std::vector<int>& out) const
{
    out.clear();
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const ObjectEntry& entry = objects_[i];
        if (entry.object != nullptr && (entry.type & mask) == mask)
            out.push_back(static_cast<int>(i));
    }
}

int PhysicsSystem::FirstOfType(int id, int type, float radius) const
{
    const auto self = static_cast<std::size_t>(id);
    const Vector3d centre = *objects_[self].position;
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const ObjectEntry& other = objects_[i];
        if (other.object != nullptr && i != self && other.type == type &&
            Reaches(radius, other.collisionRadius, DistanceSquared(centre, *other.position)))
            return static_cast<int>(i);
    }
    return NO_OBJECT;
}

bool PhysicsSystem::Overlaps(int a, int b, float ObjectEntry::*radiusOfA) const
{
    const ObjectEntry* entryA = Find(a);
    const ObjectEntry* entryB = Find(b);
    if (entryA == nullptr || entryB == nullptr)
        return false;
    return Reaches(entryA->*radiusOfA, entryB->collisionRadius, DistanceSquared(*entryA->position, *entryB->position));
}

PhysicsHost& PhysicsSystem::EngineHost()
{
    static PhysicsHost host;
    return host;
}

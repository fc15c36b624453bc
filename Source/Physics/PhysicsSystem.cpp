#include "Physics/PhysicsSystem.h"

#include "Core/Matrix.h"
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

/// The entry of id, or null for an id outside the registry.
template<class T> T* Entry(const std::vector<T*>& registry, int id)
{
    // One unsigned compare covers ids below 0 as well.
    return static_cast<std::size_t>(static_cast<unsigned>(id)) < registry.size()
               ? registry[static_cast<std::size_t>(id)]
               : nullptr;
}

template<class T> void Register(std::vector<T*>& registry, T* component, int id)
{
    if (id < 0)
        return;
    const auto index = static_cast<std::size_t>(id);
    if (registry.size() <= index)
        registry.resize(index + 1, nullptr);
    registry[index] = component;
}

template<class T> void Remove(std::vector<T*>& registry, const T* component, int id)
{
    if (Entry(registry, id) == component && component != nullptr)
        registry[static_cast<std::size_t>(id)] = nullptr;
}

/// Squared ground distance between two objects' owners.
float DistanceSquared(const PhysicsObject& a, const PhysicsObject& b)
{
    const Vector3d& pa = a.GetOwner()->GetPosition();
    const Vector3d& pb = b.GetOwner()->GetPosition();
    const float dx = pa.x - pb.x;
    const float dz = pa.z - pb.z;
    return dx * dx + dz * dz;
}

/// (r + other's collision radius)² > d²: false for any NaN.
bool Reaches(float radius, const PhysicsObject& other, float distanceSquared)
{
    const float r = radius + other.GetCollisionRadius();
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
    const int count = static_cast<int>(objects_.size());
    for (int a = 0; a < count; ++a)
    {
        const PhysicsObject* objectA = objects_[static_cast<std::size_t>(a)];
        if (objectA == nullptr)
            continue;
        bool colliding = false;
        bool seen = false;
        for (int b = 0; b < count && !(colliding && seen); ++b)
        {
            const PhysicsObject* objectB = objects_[static_cast<std::size_t>(b)];
            if (b == a || objectB == nullptr)
                continue;
            const float d2 = DistanceSquared(*objectA, *objectB);
            colliding = colliding || Reaches(objectA->GetCollisionRadius(), *objectB, d2);
            seen = seen || Reaches(objectA->GetViewRadius(), *objectB, d2);
        }
        const Vector3d& p = objectA->GetOwner()->GetPosition();
        const Vector4 centre{p.x, p.y, p.z, 1.0f};
        host_->AddDebugCircle(objectA->GetCollisionRadius(), colliding ? RED : BLUE, centre);
        host_->AddDebugCircle(objectA->GetViewRadius(), seen ? MAGENTA : GREEN, centre);
    }
}

void PhysicsSystem::RegisterObject(PhysicsObject* object, int id)
{
    Register(objects_, object, id);
}

void PhysicsSystem::RegisterCollider(TwoPointCollider* collider, int id)
{
    Register(colliders_, collider, id);
}

void PhysicsSystem::RemoveObject(const PhysicsObject* object, int id)
{
    Remove(objects_, object, id);
}

void PhysicsSystem::RemoveCollider(const TwoPointCollider* collider, int id)
{
    Remove(colliders_, collider, id);
}

PhysicsObject* PhysicsSystem::Find(int id) const
{
    return Entry(objects_, id);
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
    const PhysicsObject* objectA = Find(a);
    const PhysicsObject* objectB = Find(b);
    if (objectA == nullptr || objectB == nullptr)
        return false;
    return Reaches(objectA->GetCollisionRadius(), *objectB, DistanceSquared(*objectA, *objectB));
}

int PhysicsSystem::IsCollidingWithType(int id, int type) const
{
    const PhysicsObject* self = Find(id);
    return self != nullptr ? FirstOfType(id, type, self->GetCollisionRadius()) : NO_OBJECT;
}

bool PhysicsSystem::IsCollidingWithTP(int c, int o) const
{
    const TwoPointCollider* collider = Entry(colliders_, c);
    const PhysicsObject* object = Find(o);
    return collider != nullptr && object != nullptr && collider->CollidesWith(*object);
}

int PhysicsSystem::ObjectCollidingAtPoint(float x, float, float z) const
{
    const int count = static_cast<int>(objects_.size());
    for (int i = 0; i < count; ++i)
    {
        const PhysicsObject* object = objects_[static_cast<std::size_t>(i)];
        if (object == nullptr)
            continue;
        const Vector3d& p = object->GetOwner()->GetPosition();
        const float dx = p.x - x;
        const float dz = p.z - z;
        const float r = object->GetCollisionRadius();
        if (r * r > dx * dx + dz * dz)
            return i;
    }
    return NO_OBJECT;
}

bool PhysicsSystem::IsInView(int a, int b) const
{
    const PhysicsObject* objectA = Find(a);
    const PhysicsObject* objectB = Find(b);
    if (objectA == nullptr || objectB == nullptr)
        return false;
    return Reaches(objectA->GetViewRadius(), *objectB, DistanceSquared(*objectA, *objectB));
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
        object->SetCollisionRadius(radius);
}

void PhysicsSystem::GetIDList(int mask, std::vector<int>& out) const
{
    out.clear();
    const int count = static_cast<int>(objects_.size());
    for (int i = 0; i < count; ++i)
    {
        const PhysicsObject* object = objects_[static_cast<std::size_t>(i)];
        if (object != nullptr && (object->GetType() & mask) == mask)
            out.push_back(i);
    }
}

int PhysicsSystem::FirstOfType(int id, int type, float radius) const
{
    const PhysicsObject& self = *objects_[static_cast<std::size_t>(id)];
    const int count = static_cast<int>(objects_.size());
    for (int i = 0; i < count; ++i)
    {
        const PhysicsObject* other = objects_[static_cast<std::size_t>(i)];
        if (other != nullptr && i != id && other->GetType() == type &&
            Reaches(radius, *other, DistanceSquared(self, *other)))
            return i;
    }
    return NO_OBJECT;
}

PhysicsHost& PhysicsSystem::EngineHost()
{
    static PhysicsHost host;
    return host;
}

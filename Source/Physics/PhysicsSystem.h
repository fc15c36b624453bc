#pragma once

#include "Core/System.h"

#include <memory>
#include <vector>

struct Vector3d;

class PhysicsHost;
class PhysicsObject;
class TwoPointCollider;

/// The physics service: registries of the circle and segment components indexed by their owners'
/// ids, the collision, view and point queries the scripts ask, and the debug circles. It moves
/// nothing itself (each PhysicsObject moves its owner) and resolves no collision. All geometry is in
/// the ground plane (x and z; y is ignored), distances are compared squared in single precision and
/// every test is strict. Reachable through g_PhysicsSystem. Main thread only.
class PhysicsSystem : public System
{
public:
    /// No entry: what the id searches give when nothing matches.
    static constexpr int NO_OBJECT = -1;

    /// Reads the running engine and renderer.
    PhysicsSystem();
    /// Reads and draws through `host` instead (tests).
    explicit PhysicsSystem(std::unique_ptr<PhysicsHost> host);
    /// Clears g_PhysicsSystem when it names this system; the components belong to their objects.
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void Initialize() override {}
    void PostInitialize() override {}
    void Uninitialize() override {}
    /// Draws every registered object's collision and view circle while debug drawing is on.
    void Update(double dt) override;

    // Called by the components. Registering overwrites the entry; an id below 0, or an object without
    // an owner, registers nothing.
    // Removing clears the entry only while it still holds that component, so a component outliving
    // its slot never erases the newer object that took the id.
    void RegisterObject(PhysicsObject* object, int id);
    void RegisterCollider(TwoPointCollider* collider, int id);
    void RemoveObject(const PhysicsObject* object, int id);
    void RemoveCollider(const TwoPointCollider* collider, int id);

    // Script queries. An id that is not registered reads 0, false or NO_OBJECT and changes nothing.
    // Searches run in ascending id order and give the first hit.
    /// The registry's length: the highest id ever registered + 1, empty entries included.
    int GetNumberOfObjects() const { return static_cast<int>(objects_.size()); }
    float GetVelocityX(int id) const;
    float GetVelocityZ(int id) const;
    float GetViewRadius(int id) const;
    float GetCollisionRadius(int id) const;
    /// Both registered and their collision circles overlap; an object collides with itself when its
    /// radius is above 0.
    bool IsColliding(int a, int b) const;
    /// The first other object whose Type equals `type` (the whole value) and whose circle overlaps id's.
    int IsCollidingWithType(int id, int type) const;
    /// Collider entry c's segment against physics object o's circle.
    bool IsCollidingWithTP(int c, int o) const;
    /// The first object whose collision circle holds the point (y is ignored).
    int ObjectCollidingAtPoint(float x, float y, float z) const;
    /// b's collision circle reaches into a's view circle.
    bool IsInView(int a, int b) const;
    /// The first other object of Type `type` whose collision circle reaches into id's view circle.
    int ObjectCanSee(int id, int type) const;
    void SetVelocity(int id, float vx, float vz);
    void SetViewRadius(int id, float radius);
    void SetCollisionRadius(int id, float radius);
    /// Replaces `out` with every registered id, ascending, whose Type has every bit of mask set;
    /// mask 0 lists them all.
    void GetIDList(int mask, std::vector<int>& out) const;

    PhysicsHost& GetHost() { return *host_; }
    /// The host components read when there is no physics system: the running engine's.
    static PhysicsHost& EngineHost();

private:
    /// What the scans test of registered object i, beside objects_[i]: its owner's position (null while
    /// the entry is empty) and copies of its collision radius and Type, so a scan leaves this array
    /// only for the position. Type never changes after creation and the radii only through this
    /// system's setters, which write both copies.
    struct Body
    {
        const Vector3d* position = nullptr;
        float collisionRadius = 0.0f;
        int type = 0;
    };

    PhysicsObject* Find(int id) const;
    /// The first other registered object of exactly that Type whose collision circle reaches within
    /// `radius` of registered id's centre.
    int FirstOfType(int id, int type, float radius) const;
    /// Both registered, and b's collision circle reaches within a's radius (collision or view).
    bool Overlaps(int a, int b, float (PhysicsObject::*radiusOfA)() const) const;

    std::unique_ptr<PhysicsHost> host_;
    std::vector<PhysicsObject*> objects_;
    /// As long as objects_.
    std::vector<Body> bodies_;
    std::vector<TwoPointCollider*> colliders_;
};

/// The physics system, set by its constructor and cleared by its destructor.
extern PhysicsSystem* g_PhysicsSystem;

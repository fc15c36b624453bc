#pragma once

#include "Core/String.h"
#include "Core/Vector3d.h"
#include "Objects/GOComponent.h"

#include <cstddef>
#include <memory>
#include <vector>

class BaseSerializer;

/// One thing of the game world: id, name, transform and an ordered list of owned components.
/// Registered objects are owned by the object manager; an object can also be a component
/// of another object, and then keeps id -1.
class GameObject
{
public:
    /// The id of an object that no manager has registered.
    static constexpr int NULL_ID = -1;

    GameObject();
    /// Deletes every component without calling its Uninitialize.
    virtual ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    virtual void Initialize();
    virtual void PostInitialize();
    /// dt in seconds.
    virtual void Update(double dt);
    virtual void Uninitialize();
    /// Reads or writes the name and the position; when reading, applies the named archetype.
    virtual void Serialize(BaseSerializer& serializer);

    /// Takes ownership; the component is first visited by the next walk over the list.
    void AddComponent(GOComponent* component);
    /// The first component whose dynamic type is T or derives from it; null when there is none.
    template<class T> T* GetComponent() const;
    std::size_t GetComponentCount() const { return components_.size(); }

    int GetId() const { return id_; }
    void SetId(int id) { id_ = id; }
    const String& GetName() const { return name_; }
    void SetName(const String& name) { name_.Assign(name); }

    Vector3d& GetPosition() { return position_; }
    const Vector3d& GetPosition() const { return position_; }
    void SetPosition(const Vector3d& position) { position_ = position; }
    /// The position before the last move.
    Vector3d& GetPreviousPosition() { return previousPosition_; }
    const Vector3d& GetPreviousPosition() const { return previousPosition_; }
    void SetPreviousPosition(const Vector3d& position) { previousPosition_ = position; }
    /// Angles in radians about x, y and z.
    Vector3d& GetRotation() { return rotation_; }
    const Vector3d& GetRotation() const { return rotation_; }
    void SetRotation(const Vector3d& rotation) { rotation_ = rotation; }
    Vector3d& GetScale() { return scale_; }
    const Vector3d& GetScale() const { return scale_; }
    void SetScale(const Vector3d& scale) { scale_ = scale; }

    /// True from the moment its destruction begins; no component runs Initialize,
    /// PostInitialize or Update after that.
    bool IsBeingDestroyed() const { return destroying_; }

    /// Keeps an object alive while code that cannot see the manager walks it: when the
    /// object is destroyed meanwhile, it is deleted as the last guard goes away.
    class KeepAlive
    {
    public:
        explicit KeepAlive(GameObject& object);
        ~KeepAlive();
        KeepAlive(const KeepAlive&) = delete;
        KeepAlive& operator=(const KeepAlive&) = delete;

    private:
        GameObject& object_;
    };

    /// One guard for a walk over many objects, the manager's frame update: each object it updates
    /// is kept alive until its own Update has returned and deleted right after when it was
    /// destroyed meanwhile, as a KeepAlive around each call would, without one per object.
    class FrameWalk
    {
    public:
        FrameWalk();
        ~FrameWalk();
        FrameWalk(const FrameWalk&) = delete;
        FrameWalk& operator=(const FrameWalk&) = delete;

        void Update(GameObject& object, double dt);

    private:
        std::size_t slot_;
        const GameObject* outerVisit_;
    };

private:
    friend class ObjectManager;

    /// Called by the manager before Uninitialize.
    void BeginDestruction() { destroying_ = true; }
    /// Called by the manager after the slot is emptied: deletes now, or when the last guard goes.
    void Release();
    void UpdateComponents(double dt);

    std::vector<std::unique_ptr<GOComponent>> components_;
    int id_ = NULL_ID;
    // Beside the component list, which every walk reads with them.
    bool destroying_ = false;
    bool released_ = false;
    String name_;
    Vector3d position_;
    Vector3d previousPosition_;
    Vector3d rotation_;
    Vector3d scale_{1.0f, 1.0f, 1.0f};
};

template<class T> T* GameObject::GetComponent() const
{
    for (const std::unique_ptr<GOComponent>& component : components_)
        if (T* found = dynamic_cast<T*>(component.get()))
            return found;
    return nullptr;
}

#pragma once

class BaseSerializer;
class GameObject;

/// Base of every component kind. Components are made only by Clone: from the registered
/// prototype (null owner) into an archetype, and from the archetype onto each new object.
class GOComponent
{
public:
    explicit GOComponent(GameObject* owner = nullptr) : owner_(owner) {}
    virtual ~GOComponent() = default;

    /// A new component of the same kind with the same settings, bound to `owner`; the caller owns it.
    virtual GOComponent* Clone(GameObject* owner);
    virtual void Initialize() {}
    virtual void PostInitialize() {}
    /// dt in seconds.
    virtual void Update(double dt) { (void)dt; }
    virtual void Uninitialize() {}
    virtual void Serialize(BaseSerializer& serializer) { (void)serializer; }

    /// The object whose list holds this component; null for prototypes and archetype components.
    GameObject* GetOwner() const { return owner_; }
    void SetOwner(GameObject* owner) { owner_ = owner; }

protected:
    /// The one way a component copies itself: copy-construct every field (so a field added later is
    /// never dropped), bind the copy to `owner`, then let it reset what must not be copied.
    template<class T>
    static GOComponent* CloneOf(const T& source, GameObject* owner)
    {
        T* copy = new T(source);
        GOComponent* component = copy;
        component->owner_ = owner;
        component->ResetCopy();
        return copy;
    }
    /// Called on a fresh copy: drops what belongs to the source alone (draw-list membership, ...).
    virtual void ResetCopy() {}

    GameObject* owner_ = nullptr;
};

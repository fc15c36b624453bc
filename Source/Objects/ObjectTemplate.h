#pragma once

#include "Core/String.h"

#include <memory>
#include <vector>

class BaseSerializer;
class GameObject;
class GOComponent;
class ObjectFactory;

/// One archetype file: a name and the components (null owner) every object made from it gets.
/// Owned by the object factory.
class ObjectTemplate
{
public:
    /// Reads the archetype file at `path`, making its components with `factory`'s prototypes;
    /// a file that is not an archetype leaves it empty.
    ObjectTemplate(const char* path, const ObjectFactory& factory);
    virtual ~ObjectTemplate();
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;

    /// Reads the name and the components, with the serializer on the root element.
    virtual void Serialize(BaseSerializer& serializer);

    /// Builds a new object: registers it (message 5), names it, clones every component onto it,
    /// then Initialize and PostInitialize. `registeredId` receives the id it was given. Returns
    /// null when the object was destroyed during its own creation (it is deleted by then).
    GameObject* CreateObject(int* registeredId = nullptr);
    /// Registers `object` if it has no id yet, names it, appends clones of the components after
    /// its own and runs Initialize and PostInitialize of all of them.
    void ApplyTo(GameObject* object);

    const String& GetName() const { return name_; }
    std::size_t GetComponentCount() const { return components_.size(); }

private:
    const ObjectFactory& factory_;
    std::vector<std::unique_ptr<GOComponent>> components_;
    String name_;
};

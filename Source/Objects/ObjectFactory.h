#pragma once

#include "Core/HashMap.h"
#include "Core/String.h"

class GameObject;
class GOComponent;
class ObjectTemplate;

/// Holds one prototype component per type name and one archetype per archetype-file key.
/// Owned by the object manager; also reachable through g_ObjectFactory.
class ObjectFactory
{
public:
    explicit ObjectFactory(const char* folder = "Assets/GameObjects/");
    /// Deletes every prototype and every archetype.
    ~ObjectFactory();
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    /// Takes ownership of `prototype`; a name already registered keeps its first prototype and
    /// the new one is deleted.
    void RegisterComponent(const char* typeName, GOComponent* prototype);
    /// A clone (null owner) of the prototype registered under `typeName`; null when none is.
    GOComponent* CreateComponent(const char* typeName) const;
    /// Reads every archetype file of the folder; the first file with a key wins.
    void LoadTemplates();
    /// The id of a new object made from the archetype `key`; -1 when no archetype has that key.
    int CreateGameObject(const char* key);
    /// Applies the archetype `key` to an existing object; nothing when no archetype has that key.
    void ApplyTemplate(const char* key, GameObject* object);

    /// The archetype under `key`, or null.
    ObjectTemplate* FindTemplate(const char* key) const;
    const String& GetFolder() const { return folder_; }

private:
    String folder_;
    HashMap<String, GOComponent*> prototypes_;
    HashMap<String, ObjectTemplate*> archetypes_;
};

/// The object manager's factory, set by its constructor and cleared by its destructor (who checks it: Core/System.h).
extern ObjectFactory* g_ObjectFactory;

/*
 * Turns names into objects and components. RegisterComponent stores prototypes, LoadTemplates
 * reads the folder's files into archetypes built from clones of those prototypes, and the
 * remaining calls look up an archetype and let it do the work. Prototypes must therefore be
 * registered before LoadTemplates runs, or their tags will not be recognised.
 */
#include "Objects/ObjectFactory.h"

#include "Core/DirectoryListing.h"
#include "Objects/GOComponent.h"
#include "Objects/GameObject.h"
#include "Objects/ObjectTemplate.h"
#include "Platform/Files.h"

#include <filesystem>
#include <memory>
#include <system_error>

ObjectFactory* g_ObjectFactory = nullptr;

namespace
{
// The archetype key: the entry name up to its first '.', or the whole name when it has none.
String ArchetypeKey(const String& entry)
{
    const char* text = SafeCStr(entry);
    unsigned length = 0;
    while (text[length] && text[length] != '.')
        ++length;
    return entry.SubStr(0, static_cast<int>(length));
}

bool IsFolder(const String& path)
{
    // The error_code overload does not throw; a path that cannot be queried counts as a file and
    // goes on to the reader.
    std::error_code error;
    return std::filesystem::is_directory(NativePath(SafeCStr(path)), error);
}
}

ObjectFactory::ObjectFactory(const char* folder)
    : folder_(folder),
      prototypes_(&HashString, &DeleteNodeValue<String, GOComponent*>),
      archetypes_(&HashString, &DeleteNodeValue<String, ObjectTemplate*>)
{
    g_ObjectFactory = this;
}

ObjectFactory::~ObjectFactory()
{
    if (g_ObjectFactory == this)
        g_ObjectFactory = nullptr;
}

void ObjectFactory::RegisterComponent(const char* typeName, GOComponent* prototype)
{
    std::unique_ptr<GOComponent> owned(prototype);
    if (owned && prototypes_.Insert(String(typeName), owned.get()) == 1)
        owned.release();
}

GOComponent* ObjectFactory::CreateComponent(const char* typeName) const
{
    auto* node = prototypes_.Find(TemporaryString(typeName));
    // The prototype stays in the map and the caller owns the clone.
    return node ? node->value->Clone(nullptr) : nullptr;
}

void ObjectFactory::LoadTemplates()
{
    DirectoryListing listing = ListDirectory(SafeCStr(folder_));
    while (listing.cursor != listing.names.size())
    {
        const String& entry = listing.names[listing.cursor];
        // Advanced before the folder test, since its continue would otherwise revisit the same
        // entry forever.
        ++listing.cursor;
        // Plain concatenation, so folder_ has to end with a separator.
        const String path = folder_ + entry;
        // Sub-folders are not archetypes; skip them without a word.
        if (IsFolder(path))
            continue;
        // A file under a key already taken is still read (its faults are reported), then dropped.
        std::unique_ptr<ObjectTemplate> archetype = std::make_unique<ObjectTemplate>(SafeCStr(path), *this);
        const String key = ArchetypeKey(entry);
        if (archetypes_.Insert(key, archetype.get()) == 1)
            archetype.release();
    }
}

int ObjectFactory::CreateGameObject(const char* key)
{
    ObjectTemplate* archetype = FindTemplate(key);
    if (!archetype)
        return GameObject::NULL_ID;
    int id = GameObject::NULL_ID;
    // The id comes back through the pointer because CreateObject returns null for an object
    // destroyed while being created. In that case the id returned here no longer names a live
    // object.
    archetype->CreateObject(&id);
    return id;
}

void ObjectFactory::ApplyTemplate(const char* key, GameObject* object)
{
    if (ObjectTemplate* archetype = FindTemplate(key))
        archetype->ApplyTo(object);
}

ObjectTemplate* ObjectFactory::FindTemplate(const char* key) const
{
    auto* node = archetypes_.Find(TemporaryString(key));
    return node ? node->value : nullptr;
}

#pragma once

#include "Core/HashMap.h"
#include "Core/String.h"

#include <memory>
#include <vector>

class Mesh;
class Resource;
class ResourceLoader;
class Texture;

/// Owns the loaders and every loaded resource. Registering a loader lists its folder and
/// makes each file pending; a file is loaded the first time it is asked for by its name, and
/// all resources are released together at shutdown. Owned by the engine; main thread only.
class ResourceManager
{
public:
    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    /// Keeps a clone of the prototype (the prototype stays the caller's) and makes every entry
    /// of the folder pending. The folder text is kept as given, ending in a separator.
    void RegisterLoader(const ResourceLoader& prototype, const char* folder);
    /// The loaded resource of that file name, loading it first when it is still pending;
    /// null when no registered folder holds it, or after ReleaseAll.
    Resource* GetResource(const char* name);
    /// GetResource, but null also when the resource is not a T.
    template<class T>
    T* GetResourceAs(const char* name)
    {
        return dynamic_cast<T*>(GetResource(name));
    }
    /// The renderer's typed getters: GetResource, null also for a resource of the other kind. Defined
    /// in Graphics/Mesh.cpp and Graphics/Texture.cpp.
    Mesh* GetMesh(const char* name);
    Texture* GetTexture(const char* name);
    /// Loads the first pending file of that name; null when none is pending. The manager owns
    /// the result, also when a file of that name was loaded before (GetResource keeps giving
    /// the first).
    Resource* LoadPending(const char* name);
    /// Releases, then deletes every resource. Afterwards every request gives null.
    void ReleaseAll();

private:
    struct PendingResource
    {
        String path;
        ResourceLoader* loader; // owned by ownedLoaders_
    };

    HashMap<String, ResourceLoader*> loaders_;
    HashMap<String, Resource*> resources_;
    std::vector<PendingResource> pending_;
    std::vector<Resource*> shadowed_; // loaded by LoadPending under a name already taken
    // Every clone ever registered, also one whose name was already taken: it still serves its
    // own folder's files.
    std::vector<std::unique_ptr<ResourceLoader>> ownedLoaders_;
    bool released_ = false;
};

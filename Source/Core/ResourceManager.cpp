#include "Core/ResourceManager.h"

#include "Core/DirectoryListing.h"
#include "Core/Resource.h"
#include "Core/ResourceLoader.h"

#include <cstring>

namespace
{
// The file name of a pending path: what follows the last separator. The registered folder
// texts end in a backslash; a slash is taken too, since that is what a Linux path ends in.
const char* FileNamePart(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c)
    {
        if (*c == '\\' || *c == '/')
            name = c + 1;
    }
    return name;
}
} // namespace

ResourceManager::ResourceManager() : loaders_(&HashString), resources_(&HashString)
{
}

ResourceManager::~ResourceManager() = default;

void ResourceManager::RegisterLoader(const ResourceLoader& prototype, const char* folder)
{
    const char* folderText = SafeCStr(folder);
    DirectoryListing listing = ListDirectory(folderText);

    ownedLoaders_.emplace_back(prototype.Clone());
    ResourceLoader* clone = ownedLoaders_.back().get();
    if (clone == nullptr)
    {
        ownedLoaders_.pop_back();
        return;
    }
    loaders_.Insert(clone->GetName(), clone);

    const String folderString(folderText);
    for (; listing.cursor != listing.names.size(); ++listing.cursor)
        pending_.push_back(PendingResource{folderString + listing.names[listing.cursor], clone});
}

Resource* ResourceManager::GetResource(const char* name)
{
    if (released_ || name == nullptr)
        return nullptr;
    HashMap<String, Resource*>::Node* node = resources_.Find(String(name));
    if (node != nullptr)
        return node->value;
    return LoadPending(name);
}

Resource* ResourceManager::LoadPending(const char* name)
{
    if (released_ || name == nullptr)
        return nullptr;
    for (auto entry = pending_.begin(); entry != pending_.end(); ++entry)
    {
        const char* fileName = FileNamePart(SafeCStr(entry->path));
        if (std::strcmp(fileName, name) != 0)
            continue;
        const String path = entry->path;
        const String key(fileName);
        ResourceLoader* loader = entry->loader;
        pending_.erase(entry);
        // Whatever the loader gives is stored, null included, so a file that failed is not
        // read again on every request.
        Resource* resource = loader->Load(path, key);
        if (resources_.Insert(key, resource) == 0 && resource != nullptr)
            shadowed_.push_back(resource); // a second file of a loaded name: still ours to free
        return resource;
    }
    return nullptr;
}

void ResourceManager::ReleaseAll()
{
    for (HashMap<String, Resource*>::Node& node : resources_)
    {
        if (node.value != nullptr)
            node.value->Release();
    }
    for (Resource* resource : shadowed_)
        resource->Release();
    std::vector<String> names;
    names.reserve(resources_.Count());
    for (HashMap<String, Resource*>::Node& node : resources_)
    {
        delete node.value;
        node.value = nullptr;
        names.push_back(node.key);
    }
    for (const String& name : names)
        resources_.Erase(name);
    for (Resource* resource : shadowed_)
        delete resource;
    shadowed_.clear();
    released_ = true;
}

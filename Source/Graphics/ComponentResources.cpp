/*
 * Looks up textures and meshes by name; without an engine, only the built-in cube or the mesh
 * passed in can still be returned.
 */
#include "Graphics/ComponentResources.h"

#include "Core/CoreEngine.h"
#include "Core/ResourceManager.h"
#include "Graphics/PrimativeCube.h"

Texture* ResolveTexture(const char* name)
{
    if (name == nullptr || name[0] == '\0' || g_Engine == nullptr)
        return nullptr;
    return g_Engine->GetResources().GetTexture(name);
}

bool ReplaceTexture(const char* file, String& name, Texture*& texture)
{
    Texture* found = ResolveTexture(file);
    if (found == nullptr)
        return false;
    // Both are assigned only after the lookup succeeded, so the name keeps matching the texture in
    // use.
    name = file;
    texture = found;
    return true;
}

Mesh* ResolveMesh(const String& name, Mesh* current)
{
    if (name == "CUBE")
        return g_PrimativeCube.GetMesh();
    if (name.Length() == 0)
        return current;
    return g_Engine != nullptr ? g_Engine->GetResources().GetMesh(name.CStr()) : nullptr;
}

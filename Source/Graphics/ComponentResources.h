#pragma once

#include "Core/String.h"
#include "Graphics/Texture.h"

class Mesh;

// How components find their textures and meshes by archetype name, through the engine's resource
// manager (null without an engine), and hand the textures to an effect.

/// Null for an empty name or one that does not resolve.
Texture* ResolveTexture(const char* name);
inline Texture* ResolveTexture(const String& name)
{
    return ResolveTexture(SafeCStr(name));
}
/// When the file resolves: name := file, texture := it, true. Else false and both are kept.
bool ReplaceTexture(const char* file, String& name, Texture*& texture);
/// "CUBE" (exactly): the static cube; empty: current; else the mesh file, null when it does not resolve.
Mesh* ResolveMesh(const String& name, Mesh* current);

/// Sets a texture parameter when the texture is there; a missing one keeps the previous draw's.
template<class Effect>
void SetTextureIfAny(Effect& effect, const char* name, const Texture* texture)
{
    if (texture != nullptr)
        effect.SetTexture(name, texture->GetTexture());
}

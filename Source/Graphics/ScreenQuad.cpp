/*
 * Loads a screen rectangle's settings and keeps it listed in the renderer under a draw key.
 * Serialize has to run before Initialize, which resolves the image name into a texture and takes a
 * new key; Uninitialize gives the key back.
 */
#include "Graphics/ScreenQuad.h"

#include "Core/BaseSerializer.h"
#include "Core/CoreEngine.h"
#include "Core/ResourceManager.h"
#include "Graphics/ComponentResources.h"
#include "Graphics/Graphics.h"
#include "Graphics/PrimativeQuad.h"

GOComponent* ScreenQuad::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

void ScreenQuad::Initialize()
{
    mesh = g_PrimativeQuad.GetMesh();
    // An empty name skips the lookup and leaves the texture pointer as it was.
    if (imageName.Length() != 0)
        texture = ResolveTexture(SafeCStr(imageName));
    if (g_Graphics == nullptr)
        return;
    g_Graphics->RemoveScreenQuad(drawKey_, this);
    drawKey_ = g_Graphics->AddScreenQuad(this);
}

void ScreenQuad::Uninitialize()
{
    if (drawKey_ == NO_KEY)
        return;
    // The key is cleared only after a successful removal.
    if (g_Graphics != nullptr && g_Graphics->RemoveScreenQuad(drawKey_, this))
        drawKey_ = NO_KEY;
}

void ScreenQuad::Serialize(BaseSerializer& serializer)
{
    ReadElementText(serializer, "Image", imageName);
    ReadElementVector2d(serializer, "Position", position);
    ReadElementVector2d(serializer, "Scale", scale);
    ReadElementBool(serializer, "IsHidden", isHidden);
    ReadElementFloat(serializer, "AlphaModifier", alphaModifier);
}

bool ScreenQuad::SetTextureByName(const char* name)
{
    return ReplaceTexture(name, imageName, texture);
}

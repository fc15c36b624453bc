#include "Graphics/TextureLoader.h"

#include "Core/Log.h"
#include "Graphics/Texture.h"
#include "Platform/Files.h"
#include "Platform/Gpu/OGLTexture.h"
#include "Platform/Gpu/OGLTextureImage.h"

#include <string>

Resource* TextureLoader::Load(const String& path, const String& name)
{
    Texture* texture = new Texture();
    LoadTextureFile(SafeCStr(path), texture->TextureObject(), device_, texture->ImageInfo());
    texture->SetName(name);
    return texture;
}

ResourceLoader* TextureLoader::Clone() const
{
    return new TextureLoader(device_);
}

String TextureLoader::GetName() const
{
    return String("TextureLoader");
}

bool LoadTextureFile(const char* path, OGLTexture& texture, RenderDevice*, TextureImageInfo& info)
{
    texture.Release();
    info = TextureImageInfo();
    if (path == nullptr || path[0] == '\0')
        return false;
    std::string reason;
    if (!LoadTextureImage(path, texture, info, reason))
    {
        LogLine("ERROR: Could not load Texture: %s", NativePath(path).c_str());
        return false;
    }
    return true;
}

#include "Graphics/Texture.h"

#include "Core/ResourceManager.h"
#include "Platform/Gpu/OGLTexture.h"

Texture::Texture() : texture_(std::make_unique<OGLTexture>())
{
}

Texture::~Texture()
{
    Release();
}

void Texture::Release()
{
    texture_->Release();
}

const OGLTexture* Texture::GetTexture() const
{
    return texture_->IsCreated() ? texture_.get() : nullptr;
}

// Defined beside the resource type so that Core needs no graphics header.
Texture* ResourceManager::GetTexture(const char* name)
{
    return GetResourceAs<Texture>(name);
}

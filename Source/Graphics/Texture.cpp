#include "Graphics/Texture.h"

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

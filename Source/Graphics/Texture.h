#pragma once

#include "Core/Resource.h"
#include "Core/String.h"
#include "Platform/Gpu/GpuDefs.h"

#include <memory>

class OGLTexture;

/// An image file on the device, owned by the resource manager. A file that could not be read
/// still gives a Texture, with no device texture: whoever binds it binds nothing.
class Texture : public Resource
{
public:
    Texture();
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Gives back the device texture. Safe to call twice.
    void Release() override;

    /// The file name it was requested by.
    const String& GetName() const { return name_; }
    void SetName(const String& name) { name_ = name; }
    /// Null when loading the file failed, and after Release.
    const OGLTexture* GetTexture() const;
    /// What the file said of itself; all zero when no file was read.
    const TextureImageInfo& GetImageInfo() const { return info_; }

    /// For the loader: the texture to fill and the information to keep.
    OGLTexture& TextureObject() { return *texture_; }
    TextureImageInfo& ImageInfo() { return info_; }

private:
    String name_;
    std::unique_ptr<OGLTexture> texture_;
    TextureImageInfo info_;
};

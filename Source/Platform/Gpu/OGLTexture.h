#pragma once

#include "Platform/Gpu/GpuDefs.h"

/// A 2D texture with one level. Pixels are uploaded top row first, so texture coordinate v = 0 reads
/// the image's top row. Render targets hold one for their colour or depth storage. Sampler state
/// (filter, address mode) belongs to the effect parameter that reads it, not to the texture.
/// Without a live context Create fails and the texture stays empty.
class OGLTexture
{
public:
    OGLTexture();
    ~OGLTexture();
    OGLTexture(const OGLTexture&) = delete;
    OGLTexture& operator=(const OGLTexture&) = delete;

    /// Replaces the texture. pixels: width x height pixels, top row first, 4 bytes each for RGBA8,
    /// 4 floats each for RGBA16F; null leaves the contents undefined. Depth24Stencil8 takes no
    /// pixels. False (texture empty) without a context, for a side below 1 or above the driver's
    /// maximum, or when GL refuses.
    bool Create(int width, int height, TextureFormat format, const void* pixels = nullptr);
    /// Idempotent; the GL name is only deleted while its context lives.
    void Release();

    /// False also once the context that made it is gone.
    bool IsCreated() const;
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    TextureFormat GetFormat() const { return format_; }
    /// The GL texture name (0 when empty).
    unsigned GetName() const;

    /// The driver's largest texture side; 0 without a context.
    static int GetMaxSize();
    /// True while the texture object at this address exists: effects keep texture pointers and
    /// skip those whose texture has been deleted since.
    static bool IsAlive(const OGLTexture* texture);

private:
    unsigned name_ = 0;
    unsigned generation_ = 0; ///< the context that made the name
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA8;
};

#pragma once

#include "Platform/Gpu/OGLTexture.h"

/// A surface to render into that can also be sampled: RGBA16F colour, or a depth 24 / stencil 8
/// buffer. The device attaches it to its framebuffer object when it is set as the colour target or
/// the depth-stencil target. Owned by the renderer; released before every device reset.
class OGLRenderTarget
{
public:
    enum class Kind
    {
        Color,        ///< RGBA16F
        DepthStencil, ///< depth 24, stencil 8
    };

    OGLRenderTarget() = default;
    ~OGLRenderTarget();
    OGLRenderTarget(const OGLRenderTarget&) = delete;
    OGLRenderTarget& operator=(const OGLRenderTarget&) = delete;

    /// Replaces the target. Checks that a framebuffer with it attached is complete; false (target
    /// empty) without a context, for a side below 1, or when the storage or the check fails.
    bool Create(int width, int height, Kind kind);
    /// Idempotent.
    void Release();

    bool IsCreated() const { return texture_.IsCreated(); }
    Kind GetKind() const { return kind_; }
    int GetWidth() const { return texture_.GetWidth(); }
    int GetHeight() const { return texture_.GetHeight(); }
    /// The storage, for effect texture parameters. A colour target is stored with its bottom row
    /// first (GL's window orientation): shaders read it with v flipped, or by gl_FragCoord.
    const OGLTexture& GetTexture() const { return texture_; }

private:
    OGLTexture texture_;
    Kind kind_ = Kind::Color;
};

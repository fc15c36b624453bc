#pragma once

#include "Platform/Gpu/GpuDevice.h"

#include <memory>

/// The render device on OpenGL 3.3 core through libepoxy, with its context on the game's SDL window.
/// One exists at a time; its context is current on the main thread for its whole life.
/// GL cannot lose a device, so the per-frame check always reports Usable.
/// Multisampling: the window's own framebuffer format is fixed when X11 creates the window, so a
/// multisampled back buffer is our own framebuffer object, resolved into the window at Present.
class OGLDevice : public GpuDevice
{
public:
    OGLDevice();
    ~OGLDevice() override;
    OGLDevice(const OGLDevice&) = delete;
    OGLDevice& operator=(const OGLDevice&) = delete;

    /// Creates the context (3.3 core; when the driver has none, the best context it gives, so the
    /// caller can tell the user), swap interval 1, and the back buffer. False, with the reason in
    /// GetLastError, when there is no window, no context, or the multisampled back buffer asked for
    /// cannot be made.
    bool Create(const GpuDeviceDesc& desc) override;
    /// Resizes the window (windowed at (100, 100), or exclusive full screen at the closest mode)
    /// and the back buffer.
    bool Reset(const GpuDeviceDesc& desc) override;
    void Release() override;
    bool IsCreated() const override;
    GpuCaps GetCaps() const override;
    GpuDeviceState GetState() override;
    const std::string& GetLastError() const override;
    void Present() override;

    void SetRenderTarget(const OGLRenderTarget* color) override;
    const OGLRenderTarget* GetRenderTarget() const override;
    void SetDepthStencil(const OGLRenderTarget* depth) override;
    const OGLRenderTarget* GetDepthStencil() const override;
    void Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) override;
    void SetVertexLayout(VertexLayout layout) override;
    void SetStreamSource(const OGLBuffer* vertices, uint32_t stride) override;
    void SetIndices(const OGLBuffer* indices) override;
    void DrawIndexed(PrimitiveType type, int baseVertex, uint32_t minIndex, uint32_t vertexCount,
                     uint32_t startIndex, uint32_t primitiveCount) override;
    void DrawUser(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
    bool ReadPixels(const OGLRenderTarget* target, int& width, int& height, std::vector<float>& rgba) override;

    /// True while some OGLDevice's context lives and is current: GL objects are only made and
    /// deleted then.
    static bool HasContext();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

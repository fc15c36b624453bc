#pragma once

#include "Platform/Gpu/GpuDefs.h"

#include <memory>
#include <string>
#include <vector>

class OGLBuffer;
class OGLRenderTarget;

/// What a device is created or reset with.
struct GpuDeviceDesc
{
    void* window = nullptr; ///< the SDL window (WindowSystem::GetWindowHandle)
    int width = 0;          ///< back-buffer size in pixels
    int height = 0;
    bool fullscreen = false;
    int multisamples = 0;   ///< samples of the back buffer; 0 for none
};

/// What the created device offers.
struct GpuCaps
{
    int major = 0; ///< context version
    int minor = 0;
    bool core = false;        ///< a core-profile context
    int maxTextureSize = 0;   ///< largest texture side in pixels
    int multisamples = 0;     ///< samples the back buffer got
};

/// The GPU as the render device drives it: one backend (OGLDevice on a real context, GpuDeviceFake in
/// tests) fills these calls. Buffers, textures, targets and effects are separate GL objects that do
/// nothing while no context lives, so engine code runs unchanged on the fake.
/// Render-target bindings follow Direct3D 9: setting a colour target also sets the viewport
/// to its full size; null names the back buffer (and its own depth buffer).
class GpuDevice
{
public:
    virtual ~GpuDevice();

    /// False when no device can be had with this description; GetLastError tells why.
    virtual bool Create(const GpuDeviceDesc& desc) = 0;
    /// Applies a new back-buffer size and screen mode (the window follows). False on failure: the
    /// device then reports NotReset until a reset succeeds.
    virtual bool Reset(const GpuDeviceDesc& desc) = 0;
    /// Idempotent; also run by the destructor.
    virtual void Release() = 0;
    virtual bool IsCreated() const = 0;
    virtual GpuCaps GetCaps() const = 0;
    /// The per-frame check.
    virtual GpuDeviceState GetState() = 0;
    virtual const std::string& GetLastError() const = 0;

    /// Shows the back buffer; waits for the vertical blank (swap interval 1).
    virtual void Present() = 0;

    /// Null: the back buffer. The viewport becomes the target's full size.
    virtual void SetRenderTarget(const OGLRenderTarget* color) = 0;
    virtual const OGLRenderTarget* GetRenderTarget() const = 0;
    /// Null: the back buffer's own depth-stencil buffer (only usable with the back buffer).
    virtual void SetDepthStencil(const OGLRenderTarget* depth) = 0;
    virtual const OGLRenderTarget* GetDepthStencil() const = 0;
    /// Clears the bound targets whatever the last pass's write masks were. colour is 0xAARRGGBB.
    virtual void Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) = 0;

    virtual void SetVertexLayout(VertexLayout layout) = 0;
    /// Stream 0; the buffer must be a vertex buffer. Null unbinds.
    virtual void SetStreamSource(const OGLBuffer* vertices, uint32_t stride) = 0;
    /// 32-bit indices. Null unbinds.
    virtual void SetIndices(const OGLBuffer* indices) = 0;
    /// Draws primitiveCount primitives from the bound buffers; vertex i of the draw is
    /// baseVertex + indices[startIndex + i]. minIndex and vertexCount are hints, as on Direct3D 9.
    virtual void DrawIndexed(PrimitiveType type, int baseVertex, uint32_t minIndex, uint32_t vertexCount,
                             uint32_t startIndex, uint32_t primitiveCount) = 0;
    /// Draws vertices from memory (the debug lines); the bound stream and indices stay as they were.
    virtual void DrawUser(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) = 0;

    /// Reads a target (null: the back buffer as the next Present would show it) as 4 floats per
    /// pixel in 0..1 for RGBA8 surfaces, top row first. False without a device.
    virtual bool ReadPixels(const OGLRenderTarget* target, int& width, int& height, std::vector<float>& rgba) = 0;
};

/// The platform's real device (OpenGL), for an engine that is handed none.
std::unique_ptr<GpuDevice> CreateGpuDevice();

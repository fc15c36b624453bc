#pragma once

#include "Platform/Gpu/GpuDefs.h"
#include "Platform/Gpu/GpuDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class OGLBuffer;
class OGLRenderTarget;

/// The renderer's record of its device: creates it once at start-up (4-sample multisampling, or
/// none where the driver refuses it, kept so for every later reset), checks it every frame, resets it
/// on a loss or a change of size or screen mode, and releases it at shutdown. Drawing calls go
/// straight to the backend. Embedded in the renderer; main thread only.
class RenderDevice
{
public:
    /// The samples asked for at creation.
    static constexpr int MULTISAMPLES = 4;
    /// Milliseconds slept by a frame skipped for a lost device.
    static constexpr uint32_t LOST_DEVICE_SLEEP_MS = 20;

    /// backend: null for the GL device; tests hand in a GpuDeviceFake.
    explicit RenderDevice(std::unique_ptr<GpuDevice> backend = nullptr);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    /// Creates the device on the window (an SDL window) with 4 samples, then without multisampling
    /// when that fails, then checks the capabilities (a context below 3.3 core gets the "not
    /// supported" message box; start-up goes on). 0 on success. When even the second attempt fails: one
    /// "ERROR: Could not create the render device: <reason>" line and -1; the caller ends start-up.
    int Create(int width, int height, bool fullscreen, void* window);
    /// 0 when the context is 3.3 core or newer; else the "Vertex Shader 3 Not Supported" box and 2.
    /// (Both shader stages come with the same context, so the pixel-shader result 3 cannot occur.)
    int CheckCaps();
    /// Called first thing every frame; true when the frame must be skipped. Lost: sleeps 20 ms.
    /// Internal error: the "Internal Driver Error...Exiting" box, then CoreEngine::Quit. Not reset:
    /// lost-device callback, reset, reset-device callback; the frame goes on.
    bool CheckDevice();
    /// Does nothing when size and screen mode are unchanged; otherwise the lost-device callback, a
    /// reset with the new size and mode, the reset-device callback. A failed reset is retried by the
    /// next CheckDevice.
    void SetDisplayMode(int width, int height, bool fullscreen);
    /// Idempotent; also run by the destructor.
    void Release();
    /// The frame pipeline's OnLostDevice and OnResetDevice, run around every reset.
    void SetResetCallbacks(std::function<void()> onLostDevice, std::function<void()> onResetDevice);
    /// Replaces the sleep of a skipped frame (tests).
    void SetSleepFunction(std::function<void(uint32_t milliseconds)> sleep);

    // ---- Drawing (the Direct3D-style device calls the renderer makes) ----
    void Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil);
    void BeginScene() {}
    void EndScene() {}
    void Present();
    /// Null: the back buffer. The viewport becomes the target's full size.
    void SetRenderTarget(const OGLRenderTarget* color);
    const OGLRenderTarget* GetRenderTarget() const;
    /// Null: the back buffer's own depth-stencil buffer.
    void SetDepthStencil(const OGLRenderTarget* depth);
    const OGLRenderTarget* GetDepthStencil() const;
    void SetVertexLayout(VertexLayout layout);
    void SetStreamSource(const OGLBuffer* vertices, uint32_t stride);
    void SetIndices(const OGLBuffer* indices);
    void DrawIndexed(PrimitiveType type, int baseVertex, uint32_t minIndex, uint32_t vertexCount,
                     uint32_t startIndex, uint32_t primitiveCount);
    void DrawUser(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    /// 4 floats per pixel, top row first; null reads the back buffer. False without a device.
    bool ReadPixels(const OGLRenderTarget* target, int& width, int& height, std::vector<float>& rgba);

    // ---- Queries ----
    bool IsCreated() const;
    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    bool IsFullscreen() const { return fullscreen_; }
    /// The samples asked for at the last creation or reset (MULTISAMPLES, or 0 after the fallback).
    int GetMultisamples() const { return multisamples_; }
    GpuCaps GetCaps() const;
    GpuDevice& GetBackend() { return *backend_; }

private:
    GpuDeviceDesc Describe() const;
    void Reset();

    std::unique_ptr<GpuDevice> backend_;
    std::function<void()> onLostDevice_;
    std::function<void()> onResetDevice_;
    std::function<void(uint32_t)> sleep_;
    void* window_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    bool fullscreen_ = false;
    int multisamples_ = MULTISAMPLES;
    int vertexShaderMajor_ = 0;
    int pixelShaderMajor_ = 0;
};

/// The full-screen quad's four vertices between the two corners at z = 0: (min x, max y),
/// (max x, max y), (max x, min y), (min x, min y), with texture coordinates (0, 0), (1, 0), (1, 1),
/// (0, 1); normals zero.
void BuildQuadVertices(MeshVertex out[4], float minX, float minY, float maxX, float maxY);
/// The quad's index list: 0, 1, 2, 0, 2, 3.
extern const uint32_t QUAD_INDICES[6];
/// Creates the full-screen quad's buffers (4 vertices between (-0.5, -0.5) and (0.5, 0.5), 6 indices);
/// false when either cannot be created. The renderer keeps them in its screen-quad mesh.
bool CreateScreenQuadBuffers(OGLBuffer& vertices, OGLBuffer& indices);

/*
 * Creates, checks, resets and releases the graphics device, and passes drawing calls unchanged to
 * the backend. Create stores size, mode and window in the members that Describe turns into a
 * device description, so a later reset asks for the same settings, or for those SetDisplayMode has
 * stored since. CheckDevice tells whether a frame is to be skipped; it and SetDisplayMode share
 * Reset, which puts the two callbacks around the backend's reset. The free functions at the end
 * supply the screen quad's vertices and buffers.
 */
#include "Graphics/RenderDevice.h"

#include "Core/CoreEngine.h"
#include "Core/Log.h"
#include "Platform/Gpu/OGLBuffer.h"
#include "Platform/MessageBox.h"

#include <chrono>
#include <thread>

namespace
{
constexpr const char* UNSUPPORTED_CAPTION = "Lumvar: Device not supported";

void SleepMilliseconds(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
} // namespace

// Two triangles, 0-1-2 and 0-2-3, sharing the diagonal between corners 0 and 2. The header's
// extern declaration gives this const array external linkage; without it the array would be local
// to its source file.
const uint32_t QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};

RenderDevice::RenderDevice(std::unique_ptr<GpuDevice> backend)
    : backend_(backend ? std::move(backend) : CreateGpuDevice()), sleep_(SleepMilliseconds)
{
}

RenderDevice::~RenderDevice()
{
    Release();
}

int RenderDevice::Create(int width, int height, bool fullscreen, void* window)
{
    vertexShaderMajor_ = 0;
    pixelShaderMajor_ = 0;
    width_ = width > 0 ? static_cast<uint32_t>(width) : 0;
    height_ = height > 0 ? static_cast<uint32_t>(height) : 0;
    fullscreen_ = fullscreen;
    window_ = window;
    // Set back to the full count on each call, so a new Create tries multisampling again even
    // after an earlier fallback to 0.
    multisamples_ = MULTISAMPLES;

    if (!backend_->Create(Describe()))
    {
        // One retry without multisampling, kept so for every later reset.
        multisamples_ = 0;
        if (!backend_->Create(Describe()))
        {
            LogLine("ERROR: Could not create the render device: %s", backend_->GetLastError().c_str());
            return -1;
        }
    }
    CheckCaps();
    return 0;
}

int RenderDevice::CheckCaps()
{
    const GpuCaps caps = backend_->GetCaps();
    vertexShaderMajor_ = 0;
    pixelShaderMajor_ = 0;
    // The minor version counts only when the major is exactly 3: 3.2 fails, 3.3 passes, and 4.0
    // passes through the first test although its minor is 0. A context that is not core fails
    // whatever its version.
    const bool shaderModel3 = caps.core && (caps.major > 3 || (caps.major == 3 && caps.minor >= 3));
    if (!shaderModel3)
    {
        ShowMessageBox(UNSUPPORTED_CAPTION, "Vertex Shader 3 Not Supported");
        return 2;
    }
    vertexShaderMajor_ = 3;
    pixelShaderMajor_ = 3;
    return 0;
}

bool RenderDevice::CheckDevice()
{
    switch (backend_->GetState())
    {
    case GpuDeviceState::Lost:
        sleep_(LOST_DEVICE_SLEEP_MS);
        return true;
    case GpuDeviceState::InternalError:
        ShowMessageBox(nullptr, "Internal Driver Error...Exiting");
        if (g_Engine != nullptr)
            g_Engine->Quit();
        return true;
    case GpuDeviceState::NotReset:
        Reset();
        return false;
    case GpuDeviceState::Usable:
        break;
    }
    return false;
}

void RenderDevice::SetDisplayMode(int width, int height, bool fullscreen)
{
    const uint32_t w = width > 0 ? static_cast<uint32_t>(width) : 0;
    const uint32_t h = height > 0 ? static_cast<uint32_t>(height) : 0;
    // Compared after clamping, so a width of -5 matches a stored 0. The new values are stored
    // before Reset because Describe reads them, and they stay stored if the reset fails, so the
    // retry uses them too.
    if (fullscreen == fullscreen_ && w == width_ && h == height_)
        return;
    width_ = w;
    height_ = h;
    fullscreen_ = fullscreen;
    Reset();
}

void RenderDevice::Release()
{
    if (backend_)
        backend_->Release();
}

void RenderDevice::SetResetCallbacks(std::function<void()> onLostDevice, std::function<void()> onResetDevice)
{
    onLostDevice_ = std::move(onLostDevice);
    onResetDevice_ = std::move(onResetDevice);
}

void RenderDevice::SetSleepFunction(std::function<void(uint32_t)> sleep)
{
    // An empty function selects the real sleep, since calling an empty std::function would throw
    // in CheckDevice.
    sleep_ = sleep ? std::move(sleep) : std::function<void(uint32_t)>(SleepMilliseconds);
}

void RenderDevice::Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil)
{
    backend_->Clear(flags, color, depth, stencil);
}

void RenderDevice::Present()
{
    backend_->Present();
}

void RenderDevice::SetRenderTarget(const OGLRenderTarget* color)
{
    backend_->SetRenderTarget(color);
}

const OGLRenderTarget* RenderDevice::GetRenderTarget() const
{
    return backend_->GetRenderTarget();
}

void RenderDevice::SetDepthStencil(const OGLRenderTarget* depth)
{
    backend_->SetDepthStencil(depth);
}

const OGLRenderTarget* RenderDevice::GetDepthStencil() const
{
    return backend_->GetDepthStencil();
}

void RenderDevice::SetVertexLayout(VertexLayout layout)
{
    backend_->SetVertexLayout(layout);
}

void RenderDevice::SetStreamSource(const OGLBuffer* vertices, uint32_t stride)
{
    backend_->SetStreamSource(vertices, stride);
}

void RenderDevice::SetIndices(const OGLBuffer* indices)
{
    backend_->SetIndices(indices);
}

void RenderDevice::DrawIndexed(PrimitiveType type, int baseVertex, uint32_t minIndex, uint32_t vertexCount,
                               uint32_t startIndex, uint32_t primitiveCount)
{
    backend_->DrawIndexed(type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount);
}

void RenderDevice::DrawUser(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    backend_->DrawUser(type, primitiveCount, vertices, stride);
}

bool RenderDevice::ReadPixels(const OGLRenderTarget* target, int& width, int& height, std::vector<float>& rgba)
{
    return backend_->ReadPixels(target, width, height, rgba);
}

bool RenderDevice::IsCreated() const
{
    return backend_->IsCreated();
}

GpuCaps RenderDevice::GetCaps() const
{
    return backend_->GetCaps();
}

GpuDeviceDesc RenderDevice::Describe() const
{
    GpuDeviceDesc desc;
    desc.window = window_;
    desc.width = static_cast<int>(width_);
    desc.height = static_cast<int>(height_);
    desc.fullscreen = fullscreen_;
    desc.multisamples = multisamples_;
    return desc;
}

// Either callback may be unset. The second one runs whatever the backend's reset returned, so each
// lost-device call is paired with a reset-device call.
void RenderDevice::Reset()
{
    if (onLostDevice_)
        onLostDevice_();
    // A failed reset leaves the device not reset; the next CheckDevice retries.
    backend_->Reset(Describe());
    if (onResetDevice_)
        onResetDevice_();
}

// Texture v is 0 at maxY and 1 at minY, the reverse of PrimativeQuad's vertices, so the two vertex
// sets are not interchangeable.
void BuildQuadVertices(MeshVertex out[4], float minX, float minY, float maxX, float maxY)
{
    out[0] = {minX, maxY, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    out[1] = {maxX, maxY, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    out[2] = {maxX, minY, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    out[3] = {minX, minY, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
}

bool CreateScreenQuadBuffers(OGLBuffer& vertices, OGLBuffer& indices)
{
    MeshVertex quad[4];
    BuildQuadVertices(quad, -0.5f, -0.5f, 0.5f, 0.5f);
    // Both creations run before the results are combined, so a failed vertex buffer does not keep
    // the index buffer from being tried.
    const bool madeVertices = vertices.Create(sizeof(quad), quad);
    const bool madeIndices = indices.Create(sizeof(QUAD_INDICES), QUAD_INDICES);
    return madeVertices && madeIndices;
}

/*
 * Stands in for a GPU by recording calls in plain members: draws and clears only raise counters,
 * and bindings are only remembered. Create and Reset store the description when they succeed; when
 * refused they keep the old one and set the error text. A failed Reset also raises a pending flag,
 * which GetState turns into NotReset.
 */
#include "Platform/Gpu/GpuDeviceFake.h"

GpuDeviceFake::~GpuDeviceFake()
{
    Release();
}

bool GpuDeviceFake::Create(const GpuDeviceDesc& desc)
{
    ++createCalls_;
    if (refuseCreation_)
    {
        lastError_ = "the fake device refuses creation";
        return false;
    }
    if (refuseMultisampling_ && desc.multisamples > 0)
    {
        lastError_ = "the fake device refuses multisampling";
        return false;
    }
    desc_ = desc;
    caps_.multisamples = desc.multisamples;
    created_ = true;
    resetPending_ = false;
    lastError_.clear();
    return true;
}

bool GpuDeviceFake::Reset(const GpuDeviceDesc& desc)
{
    ++resetCalls_;
    // A reset before Create fails like a refused one, and the flag stays up until a Create or
    // Reset succeeds.
    if (!created_ || refuseReset_)
    {
        resetPending_ = true;
        lastError_ = "the fake device refuses the reset";
        return false;
    }
    desc_ = desc;
    caps_.multisamples = desc.multisamples;
    resetPending_ = false;
    // Only NotReset is healed here; Lost or InternalError set by the test survives a successful
    // reset.
    if (state_ == GpuDeviceState::NotReset)
        state_ = GpuDeviceState::Usable;
    return true;
}

void GpuDeviceFake::Release()
{
    created_ = false;
    color_ = nullptr;
    depth_ = nullptr;
    stream_ = nullptr;
    indices_ = nullptr;
}

GpuDeviceState GpuDeviceFake::GetState()
{
    // A state other than Usable that the test set wins over the pending reset.
    if (resetPending_ && state_ == GpuDeviceState::Usable)
        return GpuDeviceState::NotReset;
    return state_;
}

void GpuDeviceFake::Clear(uint32_t flags, uint32_t color, float, uint32_t)
{
    ++clears_;
    lastClearFlags_ = flags;
    lastClearColor_ = color;
}

void GpuDeviceFake::SetStreamSource(const OGLBuffer* vertices, uint32_t stride)
{
    stream_ = vertices;
    stride_ = stride;
}

void GpuDeviceFake::DrawIndexed(PrimitiveType, int, uint32_t, uint32_t, uint32_t, uint32_t primitiveCount)
{
    ++indexedDraws_;
    primitivesDrawn_ += primitiveCount;
}

void GpuDeviceFake::DrawUser(PrimitiveType, uint32_t primitiveCount, const void*, uint32_t)
{
    ++userDraws_;
    primitivesDrawn_ += primitiveCount;
}

bool GpuDeviceFake::ReadPixels(const OGLRenderTarget*, int& width, int& height, std::vector<float>& rgba)
{
    width = 0;
    height = 0;
    rgba.clear();
    return false;
}

#include "Platform/Gpu/OGLDevice.h"

#include "Platform/Gpu/OGLState.h"

struct OGLDevice::Impl
{
    std::string lastError;
    const OGLRenderTarget* color = nullptr;
    const OGLRenderTarget* depth = nullptr;
};

OGLDevice::OGLDevice() : impl_(std::make_unique<Impl>()) {}
OGLDevice::~OGLDevice() { Release(); }
bool OGLDevice::Create(const GpuDeviceDesc&) { impl_->lastError = "not built yet"; return false; }
bool OGLDevice::Reset(const GpuDeviceDesc&) { return false; }
void OGLDevice::Release() {}
bool OGLDevice::IsCreated() const { return false; }
GpuCaps OGLDevice::GetCaps() const { return {}; }
GpuDeviceState OGLDevice::GetState() { return GpuDeviceState::Usable; }
const std::string& OGLDevice::GetLastError() const { return impl_->lastError; }
void OGLDevice::Present() {}
void OGLDevice::SetRenderTarget(const OGLRenderTarget* color) { impl_->color = color; }
const OGLRenderTarget* OGLDevice::GetRenderTarget() const { return impl_->color; }
void OGLDevice::SetDepthStencil(const OGLRenderTarget* depth) { impl_->depth = depth; }
const OGLRenderTarget* OGLDevice::GetDepthStencil() const { return impl_->depth; }
void OGLDevice::Clear(uint32_t, uint32_t, float, uint32_t) {}
void OGLDevice::SetVertexLayout(VertexLayout) {}
void OGLDevice::SetStreamSource(const OGLBuffer*, uint32_t) {}
void OGLDevice::SetIndices(const OGLBuffer*) {}
void OGLDevice::DrawIndexed(PrimitiveType, int, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OGLDevice::DrawUser(PrimitiveType, uint32_t, const void*, uint32_t) {}
bool OGLDevice::ReadPixels(const OGLRenderTarget*, int&, int&, std::vector<float>&) { return false; }
bool OGLDevice::HasContext() { return OGLState::HasContext(); }

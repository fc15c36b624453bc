#pragma once

#include "Platform/Gpu/GpuDevice.h"

/// A device without a GPU, for tests and headless runs: every call succeeds harmlessly and is
/// counted. The test sets what the per-frame check reports, and can make creation with
/// multisampling or every creation fail, or make resets fail.
class GpuDeviceFake : public GpuDevice
{
public:
    GpuDeviceFake() = default;
    ~GpuDeviceFake() override;

    bool Create(const GpuDeviceDesc& desc) override;
    bool Reset(const GpuDeviceDesc& desc) override;
    void Release() override;
    bool IsCreated() const override { return created_; }
    GpuCaps GetCaps() const override { return caps_; }
    /// The state set by SetState; a failed Reset reports NotReset until one succeeds.
    GpuDeviceState GetState() override;
    const std::string& GetLastError() const override { return lastError_; }
    void Present() override { ++presents_; }

    void SetRenderTarget(const OGLRenderTarget* color) override { color_ = color; }
    const OGLRenderTarget* GetRenderTarget() const override { return color_; }
    void SetDepthStencil(const OGLRenderTarget* depth) override { depth_ = depth; }
    const OGLRenderTarget* GetDepthStencil() const override { return depth_; }
    void Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) override;
    void SetVertexLayout(VertexLayout layout) override { layout_ = layout; }
    void SetStreamSource(const OGLBuffer* vertices, uint32_t stride) override;
    void SetIndices(const OGLBuffer* indices) override { indices_ = indices; }
    void DrawIndexed(PrimitiveType type, int baseVertex, uint32_t minIndex, uint32_t vertexCount,
                     uint32_t startIndex, uint32_t primitiveCount) override;
    void DrawUser(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
    bool ReadPixels(const OGLRenderTarget* target, int& width, int& height, std::vector<float>& rgba) override;

    // ---- What the test controls ----
    void SetState(GpuDeviceState state) { state_ = state; }
    /// The caps a created device reports (multisamples is filled from the description).
    void SetCaps(const GpuCaps& caps) { caps_ = caps; }
    /// Creation asking for multisampling fails (a machine without it).
    void SetRefuseMultisampling(bool refuse) { refuseMultisampling_ = refuse; }
    /// Every creation fails.
    void SetRefuseCreation(bool refuse) { refuseCreation_ = refuse; }
    /// The next resets fail.
    void SetRefuseReset(bool refuse) { refuseReset_ = refuse; }

    // ---- What the test reads ----
    int GetCreateCalls() const { return createCalls_; }
    int GetResetCalls() const { return resetCalls_; }
    int GetPresents() const { return presents_; }
    int GetClears() const { return clears_; }
    uint32_t GetLastClearFlags() const { return lastClearFlags_; }
    uint32_t GetLastClearColor() const { return lastClearColor_; }
    int GetIndexedDraws() const { return indexedDraws_; }
    int GetUserDraws() const { return userDraws_; }
    uint32_t GetPrimitivesDrawn() const { return primitivesDrawn_; }
    VertexLayout GetVertexLayout() const { return layout_; }
    const OGLBuffer* GetStreamSource() const { return stream_; }
    uint32_t GetStreamStride() const { return stride_; }
    const OGLBuffer* GetIndices() const { return indices_; }
    /// The description of the last successful Create or Reset.
    const GpuDeviceDesc& GetDesc() const { return desc_; }

private:
    GpuDeviceDesc desc_;
    GpuCaps caps_{3, 3, true, 8192, 0};
    std::string lastError_;
    GpuDeviceState state_ = GpuDeviceState::Usable;
    const OGLRenderTarget* color_ = nullptr;
    const OGLRenderTarget* depth_ = nullptr;
    const OGLBuffer* stream_ = nullptr;
    const OGLBuffer* indices_ = nullptr;
    uint32_t stride_ = 0;
    VertexLayout layout_ = VertexLayout::Mesh;
    uint32_t lastClearFlags_ = 0;
    uint32_t lastClearColor_ = 0;
    uint32_t primitivesDrawn_ = 0;
    int createCalls_ = 0;
    int resetCalls_ = 0;
    int presents_ = 0;
    int clears_ = 0;
    int indexedDraws_ = 0;
    int userDraws_ = 0;
    bool created_ = false;
    bool resetPending_ = false;
    bool refuseMultisampling_ = false;
    bool refuseCreation_ = false;
    bool refuseReset_ = false;
};

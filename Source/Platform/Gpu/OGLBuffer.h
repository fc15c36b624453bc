#pragma once

#include <cstdint>

/// A vertex or index buffer in GPU memory (GL_STATIC_DRAW). Index buffers hold 32-bit indices.
/// Without a live context Create fails and the buffer stays empty, so engine code runs on the fake
/// device unchanged. Owned by its mesh; released before the context goes.
class OGLBuffer
{
public:
    enum class Kind
    {
        Vertex,
        Index,
    };

    explicit OGLBuffer(Kind kind) : kind_(kind) {}
    ~OGLBuffer();
    OGLBuffer(const OGLBuffer&) = delete;
    OGLBuffer& operator=(const OGLBuffer&) = delete;

    /// Replaces the buffer by one of `bytes` bytes, filled from data (zero-filled when data is null).
    /// False without a context, for 0 bytes, or when GL refuses; the buffer is then empty.
    bool Create(uint32_t bytes, const void* data = nullptr);
    /// Writes bytes at offset; false (nothing written) when the range is outside the buffer.
    bool Write(uint32_t offset, const void* data, uint32_t bytes);
    /// Idempotent; the GL name is only deleted while its context lives.
    void Release();

    /// False also once the context that made it is gone.
    bool IsCreated() const;
    Kind GetKind() const { return kind_; }
    uint32_t GetSize() const { return size_; }
    /// The GL buffer name (0 when empty), for the device.
    unsigned GetName() const;

private:
    Kind kind_;
    unsigned name_ = 0;
    uint32_t size_ = 0;
    unsigned generation_ = 0; ///< the context that made the name
};

#pragma once

#include "Core/Resource.h"
#include "Platform/Gpu/GpuDefs.h"

#include <cstdint>
#include <memory>
#include <vector>

class OGLBuffer;

/// A triangle-list mesh in device buffers: MeshVertex records and 32-bit indices, drawn as
/// index count / 3 triangles. Loaded meshes are owned by the resource manager; the renderer's
/// screen quad and the primitives hold their own.
class Mesh : public Resource
{
public:
    Mesh();
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    /// Gives back the buffers; the counts become 0. Safe to call twice.
    void Release() override;

    /// Replaces the buffers with ones holding the vertices and indices, and takes their counts.
    /// False when the device refused a buffer (no context, or an empty array: a mesh of zero
    /// vertices or indices has no buffers and draws nothing); the counts are the arrays' either
    /// way, as the mesh file gave them.
    bool CreateBuffers(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices);

    /// Null before CreateBuffers and after Release.
    const OGLBuffer* GetVertexBuffer() const { return vertexBuffer_.get(); }
    const OGLBuffer* GetIndexBuffer() const { return indexBuffer_.get(); }
    uint32_t GetVertexCount() const { return vertexCount_; }
    uint32_t GetIndexCount() const { return indexCount_; }
    /// True when both buffers exist, so drawing the mesh reads real data.
    bool HasBuffers() const;

private:
    std::unique_ptr<OGLBuffer> vertexBuffer_;
    std::unique_ptr<OGLBuffer> indexBuffer_;
    uint32_t vertexCount_ = 0;
    uint32_t indexCount_ = 0;
};

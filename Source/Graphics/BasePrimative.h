#pragma once

#include "Platform/Gpu/GpuDefs.h"

#include <cstdint>
#include <memory>
#include <vector>

class Mesh;
class RenderDevice;

/// A mesh built in code rather than read from a file (the unit quad and cube). One static
/// instance of each kind lives for the whole run; the renderer builds its geometry and buffers
/// at start-up and releases the buffers at shutdown. Components keep non-owning pointers to the
/// mesh, which therefore stays allocated (empty after ReleaseBuffers) until the process ends.
class BasePrimative
{
public:
    BasePrimative();
    virtual ~BasePrimative();
    BasePrimative(const BasePrimative&) = delete;
    BasePrimative& operator=(const BasePrimative&) = delete;

    /// Replaces the vertices and indices with the kind's geometry (a second call gives the same
    /// arrays, not twice the geometry).
    virtual void BuildGeometry() = 0;
    /// Gives the mesh device buffers holding the arrays; earlier buffers are released first.
    void CreateBuffers(RenderDevice& device);
    /// Gives back the mesh's device buffers; the mesh stays, empty. Safe to call twice.
    void ReleaseBuffers();

    Mesh* GetMesh() const { return mesh_.get(); }
    const std::vector<MeshVertex>& GetVertices() const { return vertices_; }
    const std::vector<uint32_t>& GetIndices() const { return indices_; }

protected:
    std::unique_ptr<Mesh> mesh_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
};

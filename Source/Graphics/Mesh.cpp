#include "Graphics/Mesh.h"

#include "Core/ResourceManager.h"
#include "Platform/Gpu/OGLBuffer.h"

Mesh::Mesh() = default;

Mesh::~Mesh()
{
    Release();
}

void Mesh::Release()
{
    if (vertexBuffer_)
        vertexBuffer_->Release();
    if (indexBuffer_)
        indexBuffer_->Release();
    vertexBuffer_.reset();
    indexBuffer_.reset();
    vertexCount_ = 0;
    indexCount_ = 0;
}

bool Mesh::CreateBuffers(const std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices)
{
    Release();
    vertexBuffer_ = std::make_unique<OGLBuffer>(OGLBuffer::Kind::Vertex);
    indexBuffer_ = std::make_unique<OGLBuffer>(OGLBuffer::Kind::Index);
    vertexCount_ = static_cast<uint32_t>(vertices.size());
    indexCount_ = static_cast<uint32_t>(indices.size());
    // The reader caps both counts at 2^26, so the byte sizes fit in 32 bits.
    const bool madeVertices = vertexBuffer_->Create(vertexCount_ * sizeof(MeshVertex), vertices.data());
    const bool madeIndices = indexBuffer_->Create(indexCount_ * sizeof(uint32_t), indices.data());
    return madeVertices && madeIndices;
}

bool Mesh::HasBuffers() const
{
    return vertexBuffer_ && vertexBuffer_->IsCreated() && indexBuffer_ && indexBuffer_->IsCreated();
}

// Defined beside the resource type so that Core needs no graphics header.
Mesh* ResourceManager::GetMesh(const char* name)
{
    return GetResourceAs<Mesh>(name);
}

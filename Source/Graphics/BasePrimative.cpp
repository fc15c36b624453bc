/*
 * Passes the vertex and index arrays to the one mesh that is allocated at construction.
 */
#include "Graphics/BasePrimative.h"

#include "Graphics/Mesh.h"

BasePrimative::BasePrimative() : mesh_(std::make_unique<Mesh>())
{
}

// Defined here because destroying mesh_ needs the complete Mesh type, which the header only
// declares.
BasePrimative::~BasePrimative() = default;

void BasePrimative::CreateBuffers(RenderDevice&)
{
    mesh_->CreateBuffers(vertices_, indices_);
}

void BasePrimative::ReleaseBuffers()
{
    mesh_->Release();
}

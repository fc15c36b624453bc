/*
 * Turns a mesh file into a new Mesh with device buffers, or null when reading fails.
 */
#include "Graphics/MeshResLoader.h"

#include "Graphics/Mesh.h"
#include "Graphics/MeshFileReader.h"

Resource* MeshResLoader::Load(const String& path, const String&)
{
    MeshGeometry geometry;
    if (!MeshFileReader::ReadFile(SafeCStr(path), geometry))
        return nullptr;
    Mesh* mesh = new Mesh();
    // The result is ignored: a mesh with refused buffers is still returned.
    mesh->CreateBuffers(geometry.vertices, geometry.indices);
    return mesh;
}

ResourceLoader* MeshResLoader::Clone() const
{
    return new MeshResLoader(device_);
}

String MeshResLoader::GetName() const
{
    return String("MeshLoader");
}

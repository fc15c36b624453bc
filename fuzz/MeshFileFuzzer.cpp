// libFuzzer entry: arbitrary bytes as a mesh file, parsed from memory. A mesh that is accepted
// must be drawable: every index names a vertex, and the counts stay within the reader's limit.

#include <cstdlib>

#include "Graphics/MeshFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MeshGeometry geometry;
    if (!MeshFileReader::Parse(data, size, geometry))
    {
        if (!geometry.vertices.empty() || !geometry.indices.empty())
            std::abort(); // a refused file leaves the geometry empty
        return 0;
    }
    if (geometry.vertices.size() > MeshFileReader::MAX_MESH_ELEMENTS ||
        geometry.indices.size() > MeshFileReader::MAX_MESH_ELEMENTS)
        std::abort();
    for (uint32_t index : geometry.indices)
        if (index >= geometry.vertices.size())
            std::abort();
    return 0;
}

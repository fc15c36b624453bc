// libFuzzer entry: arbitrary bytes as a mesh file, parsed from memory. A mesh that is accepted
// must be drawable: every index names a vertex, and the counts stay within the reader's limit.
// The reader allocates every count up to its cap whatever the file holds, so the fuzzer lowers the
// cap: the paths are the same, and an input cannot ask for gigabytes.

#include <cstdlib>

#include "Graphics/MeshFileReader.h"

namespace
{
constexpr uint32_t FUZZ_CAP = 1u << 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MeshGeometry geometry;
    bool truncated = false;
    if (!MeshFileReader::Parse(data, size, geometry, &truncated, FUZZ_CAP))
    {
        if (!geometry.vertices.empty() || !geometry.indices.empty())
            std::abort(); // a refused file leaves the geometry empty
        return 0;
    }
    if (geometry.vertices.size() > FUZZ_CAP || geometry.indices.size() > FUZZ_CAP)
        std::abort();
    for (uint32_t index : geometry.indices)
        if (index >= geometry.vertices.size())
            std::abort();
    return 0;
}

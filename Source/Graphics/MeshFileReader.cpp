#include "Graphics/MeshFileReader.h"

#include "Core/BinaryReader.h"
#include "Core/Log.h"
#include "Platform/Files.h"

#include <algorithm>
#include <bit>
#include <new>
#include <vector>

namespace
{
// The 4-byte reads of the format: a value is read only when it ends within the file; a refused
// read leaves its target and the position as they were.
class ByteCursor
{
public:
    ByteCursor(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool Read(uint32_t& value)
    {
        if (size_ < 4 || position_ > size_ - 4)
            return false;
        const uint8_t* b = bytes_ + position_;
        value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        position_ += 4;
        return true;
    }
    bool Read(float& value)
    {
        uint32_t bits = 0;
        if (!Read(bits))
            return false;
        value = std::bit_cast<float>(bits);
        return true;
    }
    void Skip()
    {
        uint32_t ignored;
        Read(ignored);
    }

    size_t Position() const { return position_; }
    size_t Size() const { return size_; }
    void MoveTo(size_t position) { position_ = position; }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t position_ = 0;
};

// Leaves the cursor after the mesh chunk's header; false when there is none. A chunk size below
// 8, or one that cannot be read, ends the search: stepping by it would go backwards forever. A
// mesh chunk whose size the file lacks counts as cut.
bool FindMeshChunk(ByteCursor& cursor, bool& truncated)
{
    uint32_t tag = 0;
    while (cursor.Read(tag))
    {
        uint32_t chunkSize = 0;
        const bool sized = cursor.Read(chunkSize);
        if (tag == MeshFileReader::MESH_TAG)
        {
            truncated = !sized;
            return true;
        }
        if (!sized || chunkSize < 8)
            return false;
        // A chunk reaching past the end is not skipped: the search goes on inside its payload.
        const uint64_t end = uint64_t(cursor.Position()) + (chunkSize - 8);
        if (end <= cursor.Size())
            cursor.MoveTo(static_cast<size_t>(end));
    }
    return false;
}

// A count as the file stores it, taken as signed; false when negative or past the cap. A file
// ending before the count gives 0.
bool ReadCount(ByteCursor& cursor, uint32_t& count, uint32_t cap)
{
    uint32_t value = 0;
    cursor.Read(value);
    if (static_cast<int32_t>(value) < 0 || value > cap)
        return false;
    count = value;
    return true;
}

static_assert(uint64_t(MeshFileReader::MAX_MESH_ELEMENTS) * sizeof(MeshVertex) <= UINT32_MAX,
              "the largest vertex buffer fits the device's 32-bit sizes");

bool ParseMesh(ByteCursor& cursor, MeshGeometry& read, bool& truncated, uint32_t cap)
{
    cursor.Skip(); // the file header, unread
    cursor.Skip();
    if (!FindMeshChunk(cursor, truncated))
        return false;
    const size_t payload = cursor.Position();
    cursor.Skip(); // the payload's first value, unread

    uint32_t indexCount = 0;
    if (!ReadCount(cursor, indexCount, cap))
        return false;
    read.indices.assign(indexCount, 0);
    uint32_t highest = 0;
    for (uint32_t& index : read.indices)
    {
        cursor.Read(index);
        highest = std::max(highest, index);
    }

    const size_t vertexCountAt = cursor.Position();
    uint32_t vertexCount = 0;
    if (!ReadCount(cursor, vertexCount, cap))
        return false;
    if (cursor.Position() == vertexCountAt && indexCount != 0)
    {
        // The file ends before its vertex count: zero vertices, as many as the indices name.
        if (highest >= cap)
            return false;
        vertexCount = highest + 1;
    }
    for (uint32_t index : read.indices)
    {
        if (index >= vertexCount)
            return false;
    }
    read.vertices.resize(vertexCount);
    for (MeshVertex& v : read.vertices)
    {
        for (float* component : {&v.x, &v.y, &v.z, &v.nx, &v.ny, &v.nz, &v.u, &v.v})
            cursor.Read(*component);
    }
    // Every value present ends where the counts say the data does.
    const uint64_t end = uint64_t(payload) + 12 + uint64_t(indexCount) * 4 + uint64_t(vertexCount) * sizeof(MeshVertex);
    truncated = truncated || end > cursor.Size();
    return true;
}
} // namespace

bool MeshFileReader::Parse(const uint8_t* bytes, size_t size, MeshGeometry& geometry, bool* truncated,
                           uint32_t maxElements)
{
    geometry = MeshGeometry();
    ByteCursor cursor(bytes, size);
    MeshGeometry read;
    bool cut = false;
    bool ok = false;
    try
    {
        ok = ParseMesh(cursor, read, cut, std::min(maxElements, MAX_MESH_ELEMENTS));
    }
    catch (const std::bad_alloc&)
    {
        ok = false; // counts within the cap that this process cannot hold
    }
    if (!ok)
        return false;
    geometry = std::move(read);
    if (truncated != nullptr)
        *truncated = cut;
    return true;
}

bool MeshFileReader::ReadFile(const char* path, MeshGeometry& geometry)
{
    geometry = MeshGeometry();
    BinaryReader reader(path);
    std::vector<uint8_t> bytes;
    char byte = 0;
    while (reader.Serialize(byte))
        bytes.push_back(static_cast<uint8_t>(byte));
    // The reader has already reported a file it could not open: one line per fault.
    if (bytes.empty() && !IsRegularFile(path))
        return false;
    bool truncated = false;
    if (!Parse(bytes.data(), bytes.size(), geometry, &truncated))
    {
        LogLine("WARNING: Bad mesh file: %s", NativePath(SafeCStr(path)).c_str());
        return false;
    }
    if (truncated)
        LogLine("WARNING: Mesh file ends early, missing values are 0: %s", NativePath(SafeCStr(path)).c_str());
    return true;
}

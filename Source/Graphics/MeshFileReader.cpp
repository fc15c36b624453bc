#include "Graphics/MeshFileReader.h"

#include "Core/BinaryReader.h"
#include "Core/Log.h"
#include "Platform/Files.h"

#include <bit>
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
// 8, or one that cannot be read, ends the search: stepping by it would go backwards forever.
bool FindMeshChunk(ByteCursor& cursor)
{
    uint32_t tag = 0;
    while (cursor.Read(tag))
    {
        uint32_t chunkSize = 0;
        const bool sized = cursor.Read(chunkSize);
        if (tag == MeshFileReader::MESH_TAG)
            return true;
        if (!sized || chunkSize < 8)
            return false;
        // A chunk reaching past the end is not skipped: the search goes on inside its payload.
        const uint64_t end = uint64_t(cursor.Position()) + (chunkSize - 8);
        if (end <= cursor.Size())
            cursor.MoveTo(static_cast<size_t>(end));
    }
    return false;
}

// A count as the file stores it, taken as signed; false when negative or too large. The count's
// data may run past the end of the file (zeros stand in for it) by at most what is left of the
// file again: a few bytes must not make the reader allocate and zero gigabytes.
bool ReadCount(ByteCursor& cursor, uint32_t& count, size_t elementBytes, size_t missingAllowed)
{
    uint32_t value = 0;
    cursor.Read(value); // a file ending before the count gives 0
    if (static_cast<int32_t>(value) < 0 || value > MeshFileReader::MAX_MESH_ELEMENTS)
        return false;
    const uint64_t left = cursor.Size() - cursor.Position();
    if (uint64_t(value) * elementBytes > left * (1 + missingAllowed))
        return false;
    count = value;
    return true;
}
} // namespace

bool MeshFileReader::Parse(const uint8_t* bytes, size_t size, MeshGeometry& geometry)
{
    geometry = MeshGeometry();
    ByteCursor cursor(bytes, size);
    cursor.Skip(); // the file header, unread
    cursor.Skip();
    if (!FindMeshChunk(cursor))
        return false;
    cursor.Skip(); // the payload's first value, unread

    // Indices the file lacks would be zeros, then read a vertex count of 0 and be refused below
    // anyway: refuse them before allocating.
    uint32_t indexCount = 0;
    if (!ReadCount(cursor, indexCount, sizeof(uint32_t), 0))
        return false;
    MeshGeometry read;
    read.indices.assign(indexCount, 0);
    for (uint32_t& index : read.indices)
        cursor.Read(index);

    uint32_t vertexCount = 0;
    if (!ReadCount(cursor, vertexCount, sizeof(MeshVertex), 1))
        return false;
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
    geometry = std::move(read);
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
    if (!Parse(bytes.data(), bytes.size(), geometry))
    {
        LogLine("WARNING: Bad mesh file: %s", NativePath(SafeCStr(path)).c_str());
        return false;
    }
    return true;
}

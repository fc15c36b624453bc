#include "Core/BinaryReader.h"

#include "Core/Log.h"
#include "Platform/Files.h"

#include <cstring>

namespace
{
// Starts at the last byte and shifts it up, so the result does not depend on the host's byte
// order: 01 02 00 00 gives 0x0201, which is 513.
uint64_t LittleEndian(const uint8_t* bytes, unsigned count)
{
    uint64_t value = 0;
    for (unsigned i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

// Files of 4 GiB or more cannot be addressed by the 32-bit position.
constexpr uint64_t MAX_FILE_SIZE = 0xFFFFFFFFull;
} // namespace

BinaryReader::BinaryReader(const char* path) : fileName_(NativePath(SafeCStr(path)).c_str())
{
    writing = 0;
    bool loaded = false;
    if (FILE* file = OpenRegularFile(path))
    {
        uint64_t size = 0;
        if (GetFileSize(file, size) && size <= MAX_FILE_SIZE)
        {
            bytes_.resize(static_cast<size_t>(size));
            loaded = size == 0 || std::fread(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
        }
        std::fclose(file);
    }
    if (!loaded)
    {
        bytes_.clear();
        bytes_.shrink_to_fit();
        LogLine("ERROR: Could Not Open Binary File: %s", SafeCStr(fileName_));
    }
}

BinaryReader::~BinaryReader() = default;

bool BinaryReader::GoToChild(const char*) { return true; }
bool BinaryReader::GoToFirstChild() { return true; }
bool BinaryReader::GoToParent() { return true; }
bool BinaryReader::GoToNextSibling() { return true; }

const char* BinaryReader::GetFileName()
{
    return SafeCStr(fileName_);
}

const uint8_t* BinaryReader::Take(uint32_t count)
{
    // Written so that it cannot overflow: position_ never exceeds the size.
    if (count > bytes_.size() - position_)
        return nullptr;
    // Points into bytes_, which is not resized after construction. With 10 bytes and position 8,
    // Take(4) has already failed here, since only 2 remain.
    const uint8_t* start = bytes_.data() + position_;
    position_ += count;
    return start;
}

bool BinaryReader::Serialize(int& value)
{
    const uint8_t* bytes = Take(4);
    if (!bytes)
        return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(bytes, 4)));
    return true;
}

bool BinaryReader::Serialize(float& value)
{
    const uint8_t* bytes = Take(4);
    if (!bytes)
        return false;
    const uint32_t bits = static_cast<uint32_t>(LittleEndian(bytes, 4));
    // Copies the bit pattern; a cast would convert the integer's numeric value instead.
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool BinaryReader::Serialize(double& value)
{
    const uint8_t* bytes = Take(8);
    if (!bytes)
        return false;
    const uint64_t bits = LittleEndian(bytes, 8);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool BinaryReader::SerializePythonCode(String&)
{
    LogLine("ERROR: Cannot serialize python code from binary");
    return true;
}

bool BinaryReader::Serialize(String& value)
{
    int length = 0;
    if (!Serialize(length))
        return false;
    if (length == 0)
        return true;
    // A negative length turns into a huge count: -1 becomes 4294967295, more than can remain after
    // the length's own four bytes, so Take returns null.
    const uint32_t count = static_cast<uint32_t>(length);
    const uint8_t* bytes = Take(count);
    if (!bytes)
        return false;
    // Take has already consumed all count bytes, so the next read starts after the padding: length
    // 6 with "ab", a zero and three more bytes yields "ab" and still advances by 6.
    const void* zero = std::memchr(bytes, 0, count);
    const uint32_t characters = zero ? static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - bytes) : count;
    value = String(reinterpret_cast<const char*>(bytes), characters);
    return true;
}

bool BinaryReader::Serialize(char& value)
{
    const uint8_t* bytes = Take(1);
    if (!bytes)
        return false;
    value = static_cast<char>(bytes[0]);
    return true;
}

bool BinaryReader::SerializeAttribute(const char*, String&)
{
    return true;
}

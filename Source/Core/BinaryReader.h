#pragma once

#include <cstdint>
#include <vector>

#include "Core/BaseSerializer.h"

/// The serializer for binary files (meshes). Reads the whole file into memory when constructed,
/// then hands out values strictly in the order they are asked for; element names and navigation
/// mean nothing to it (navigation always succeeds and does nothing). A read past the end fails
/// and changes nothing.
class BinaryReader : public BaseSerializer
{
public:
    /// A file that cannot be opened, is not a regular file or holds 4 GiB or more gives
    /// "ERROR: Could Not Open Binary File: <path>" and no bytes: every read then fails.
    explicit BinaryReader(const char* path);
    ~BinaryReader() override;

    bool GoToChild(const char* name) override;
    bool GoToFirstChild() override;
    bool GoToParent() override;
    bool GoToNextSibling() override;
    const char* GetFileName() override;

    /// 4 bytes, signed little-endian.
    bool Serialize(int& value) override;
    /// 4 bytes, IEEE 754 single precision, little-endian.
    bool Serialize(float& value) override;
    /// 8 bytes, IEEE 754 double precision, little-endian.
    bool Serialize(double& value) override;
    /// Not in binary files: an error line, nothing read, the code unchanged; true.
    bool SerializePythonCode(String& code) override;
    /// A 32-bit length n, then n bytes; the text ends at the first zero byte among them. n = 0
    /// leaves the String unchanged. Too few bytes left: false, with the length consumed.
    bool Serialize(String& value) override;
    bool Serialize(char& value) override;
    /// Reads nothing; true.
    bool SerializeAttribute(const char* name, String& value) override;

    /// Offset of the next byte to read.
    uint32_t GetPosition() const { return position_; }

private:
    /// Null, with nothing consumed, when fewer than count bytes remain.
    const uint8_t* Take(uint32_t count);

    std::vector<uint8_t> bytes_;
    uint32_t position_ = 0;
    String fileName_;
};

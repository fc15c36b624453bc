#include "Core/BinaryReader.h"

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/LogCapture.h"
#include "Support/ScratchFolder.h"

namespace
{
// Little-endian bytes of the values, in order, the way the mesh files store them.
class Bytes
{
public:
    Bytes& Int(int32_t v) { return Raw(&v, 4); }
    Bytes& Float(float v) { return Raw(&v, 4); }
    Bytes& Double(double v) { return Raw(&v, 8); }
    Bytes& Char(char c) { return Raw(&c, 1); }
    Bytes& Text(std::string_view s) { return Raw(s.data(), s.size()); }
    const std::string& Str() const { return bytes_; }

private:
    Bytes& Raw(const void* p, size_t n)
    {
        bytes_.append(static_cast<const char*>(p), n); // the test machine is little-endian
        return *this;
    }
    std::string bytes_;
};

class BinaryReaderTest : public ::testing::Test
{
protected:
    std::string Write(const Bytes& bytes) { return dir_.Write("mesh.bin", bytes.Str()); }

    ScratchFolder dir_;
    LogCapture log_;
};
} // namespace

TEST_F(BinaryReaderTest, ReadsValuesInOrderWhateverTheNames)
{
    BinaryReader reader(Write(Bytes().Int(-3).Float(0.5f).Double(-1e100).Char('z').Int(0x01020304)).c_str());
    EXPECT_EQ(reader.writing, 0);
    int i = 0;
    float f = 0;
    double d = 0;
    char c = 0;
    EXPECT_TRUE(reader.GoToChild("X"));
    EXPECT_TRUE(reader.Serialize(i));
    EXPECT_TRUE(reader.GoToParent());
    EXPECT_TRUE(reader.GoToFirstChild());
    EXPECT_TRUE(reader.GoToNextSibling());
    EXPECT_TRUE(reader.Serialize(f));
    EXPECT_TRUE(reader.Serialize(d));
    EXPECT_TRUE(reader.Serialize(c));
    EXPECT_EQ(i, -3);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(d, -1e100);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(reader.GetPosition(), 17u);
    EXPECT_TRUE(reader.Serialize(i)) << "a value that ends exactly at the end is read";
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(reader.GetTagName(), nullptr);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(BinaryReaderTest, ReadsPastTheEndChangeNothing)
{
    // For each width, a file one byte short of it: the read fails and nothing moves.
    struct Row
    {
        const char* name;
        unsigned size;
        bool (*read)(BinaryReader&);
    };
    const Row rows[] = {
        {"int", 3, [](BinaryReader& r) { int v = 77; return r.Serialize(v) || v != 77; }},
        {"float", 3, [](BinaryReader& r) { float v = 7.0f; return r.Serialize(v) || v != 7.0f; }},
        {"double", 7, [](BinaryReader& r) { double v = 7.0; return r.Serialize(v) || v != 7.0; }},
        {"char", 0, [](BinaryReader& r) { char v = 'k'; return r.Serialize(v) || v != 'k'; }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        BinaryReader reader(Write(Bytes().Text(std::string(row.size, '\x55'))).c_str());
        EXPECT_FALSE(row.read(reader));
        EXPECT_EQ(reader.GetPosition(), 0u);
    }

    // A file of exactly 4 bytes: one int, then nothing.
    BinaryReader four(Write(Bytes().Int(9)).c_str());
    int value = 0;
    EXPECT_TRUE(four.Serialize(value));
    EXPECT_EQ(four.GetPosition(), 4u);
    value = 123;
    EXPECT_FALSE(four.Serialize(value));
    EXPECT_EQ(value, 123);
    char last = 0;
    EXPECT_FALSE(four.Serialize(last));
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(BinaryReaderTest, LengthPrefixedText)
{
    struct Row
    {
        const char* name;
        Bytes bytes;
        bool result;
        const char* text;      // the String afterwards, starting from "old"
        uint32_t position;     // after the read
    };
    const Row rows[] = {
        {"plain", Bytes().Int(5).Text("Crate").Int(1), true, "Crate", 9},
        {"zero length keeps the String", Bytes().Int(0).Int(1), true, "old", 4},
        {"ends at the first zero byte", Bytes().Int(6).Text(std::string("ab\0cde", 6)).Int(1), true, "ab", 10},
        {"starts with a zero byte", Bytes().Int(2).Text(std::string("\0x", 2)), true, "", 6},
        {"longer than the bytes left", Bytes().Int(10).Text("short"), false, "old", 4},
        {"negative length is a huge count", Bytes().Int(-1).Text("abcd"), false, "old", 4},
        {"length field cut short", Bytes().Text("\x05\x00"), false, "old", 0},
        {"largest length", Bytes().Int(0x7FFFFFFF), false, "old", 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        BinaryReader reader(Write(row.bytes).c_str());
        String text("old");
        EXPECT_EQ(reader.Serialize(text), row.result);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(reader.GetPosition(), row.position);
    }

    // After a text that was too long, the next read starts right after the length field.
    BinaryReader reader(Write(Bytes().Int(100).Int(42)).c_str());
    String text;
    EXPECT_FALSE(reader.Serialize(text));
    int next = 0;
    EXPECT_TRUE(reader.Serialize(next));
    EXPECT_EQ(next, 42);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(BinaryReaderTest, CodeAndAttributesReadNothing)
{
    BinaryReader reader(Write(Bytes().Int(7)).c_str());
    String code("keep");
    EXPECT_TRUE(reader.SerializePythonCode(code));
    EXPECT_EQ(code, "keep");
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{"ERROR: Cannot serialize python code from binary"});
    EXPECT_TRUE(reader.SerializeAttribute("name", code));
    EXPECT_EQ(reader.GetPosition(), 0u);
}

TEST_F(BinaryReaderTest, UnopenableFilesGiveOneLineThenEmptyReads)
{
    const std::string folder = dir_.MakeFolder("Meshes");
    ASSERT_EQ(mkfifo((dir_ / "pipe.bin").c_str(), 0600), 0);
    const std::string empty = dir_.Write("empty.bin", "");
    struct Row
    {
        const char* name;
        std::string path;
        bool logged;
    };
    const Row rows[] = {
        {"missing", dir_ / "nothing.bin", true},
        {"folder", folder, true},
        {"fifo", dir_ / "pipe.bin", true},
        {"device", "/dev/zero", true},
        {"empty file opens but holds nothing", empty, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        log_.Reset();
        BinaryReader reader(row.path.c_str());
        if (row.logged)
            EXPECT_EQ(log_.Lines(), std::vector<std::string>{"ERROR: Could Not Open Binary File: " + row.path});
        else
            EXPECT_TRUE(log_.Lines().empty());
        int i = 5;
        char c = 'c';
        String s("s");
        EXPECT_FALSE(reader.Serialize(i));
        EXPECT_FALSE(reader.Serialize(c));
        EXPECT_FALSE(reader.Serialize(s));
        EXPECT_EQ(i, 5);
        EXPECT_TRUE(reader.GoToChild("Anything"));
        EXPECT_STREQ(reader.GetFileName(), row.path.c_str());
        EXPECT_EQ(log_.Lines().size(), row.logged ? 1u : 0u);
    }
}

TEST_F(BinaryReaderTest, FilesBeyondTheThirtyTwoBitPositionAreRefused)
{
    // A sparse file of exactly 4 GiB: its size cannot be addressed by the 32-bit position.
    const std::string path = dir_.Write("huge.bin", "");
    ASSERT_EQ(truncate(path.c_str(), 0x100000000LL), 0);
    BinaryReader reader(path.c_str());
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{"ERROR: Could Not Open Binary File: " + path});
    char c = 'c';
    EXPECT_FALSE(reader.Serialize(c));
}

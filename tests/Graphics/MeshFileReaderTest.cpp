#include "Graphics/MeshFileReader.h"

#include "Support/LogCapture.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// One triangle, hex-dump sized:
//   00: 48 44 52 30 00 00 00 00   header (skipped)
//   08: 68 73 65 6d 70 00 00 00   "hsem", chunk size 112
//   10: 00 00 00 00 03 00 00 00   skipped value, 3 indices
//   18: 00 00 00 00 02 00 00 00 01 00 00 00   indices 0, 2, 1
//   24: 03 00 00 00               3 vertices of 8 floats each
const Bytes TRIANGLE = [] {
    Bytes b = {0x48, 0x44, 0x52, 0x30, 0, 0, 0, 0, 0x68, 0x73, 0x65, 0x6d, 0x70, 0, 0, 0,
               0,    0,    0,    0,    3, 0, 0, 0, 0,    0,    0,    0,    2,    0, 0, 0,
               1,    0,    0,    0,    3, 0, 0, 0};
    const float vertices[3][8] = {{0, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 1, 0}, {0, 0, -1, 0, 1, 0, 0, 1}};
    for (const auto& vertex : vertices)
    {
        for (float f : vertex)
        {
            // Lowest byte first, whatever the host's order: 1.0f is 0x3F800000 and is stored as 00
            // 00 80 3F.
            const uint32_t bits = std::bit_cast<uint32_t>(f);
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
    }
    return b;
}();

void Put32(Bytes& b, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(Bytes& b, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(tag[i]));
}

Bytes Header()
{
    // Filler unlike the triangle's header, so the header's content must not matter. The round
    // brackets do matter: braces would give a two-byte vector holding 8 and 0xAB.
    return Bytes(8, 0xAB);
}

// A mesh chunk: skipped value, index count and indices, vertex count and vertices (v given as
// each vertex's x, the other floats 0.25).
Bytes MeshChunk(uint32_t indexCount, const std::vector<uint32_t>& indices, uint32_t vertexCount, std::vector<float> xs)
{
    Bytes payload;
    Put32(payload, 0xDEADBEEF);
    // The counts are written as given, not taken from the lists, so a caller can make a file that
    // promises more than it holds.
    Put32(payload, indexCount);
    for (uint32_t i : indices)
        Put32(payload, i);
    Put32(payload, vertexCount);
    for (float x : xs)
    {
        Put32(payload, std::bit_cast<uint32_t>(x));
        // Seven more floats bring a vertex to 32 bytes, the unit the truncation and size cases
        // below reckon in.
        for (int i = 0; i < 7; ++i)
            Put32(payload, std::bit_cast<uint32_t>(0.25f));
    }
    Bytes chunk;
    PutTag(chunk, "hsem");
    // A chunk's size includes its own tag and size word. SMALL_MESH has a payload of 4 + 4 + 12 +
    // 4 + 64 = 88 bytes, so it states 96.
    Put32(chunk, static_cast<uint32_t>(8 + payload.size()));
    chunk.insert(chunk.end(), payload.begin(), payload.end());
    return chunk;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The stated size and the payload length are separate, so a chunk can be consistent (20 stated, 8
// + 12 written) or claim far more than follows (100000 stated, 8 written).
Bytes OtherChunk(const char* tag, uint32_t size, uint32_t payloadBytes)
{
    Bytes chunk;
    PutTag(chunk, tag);
    Put32(chunk, size);
    chunk.insert(chunk.end(), payloadBytes, 0x11);
    return chunk;
}

bool Parse(const Bytes& bytes, MeshGeometry& geometry)
{
    return MeshFileReader::Parse(bytes.data(), bytes.size(), geometry);
}

std::vector<float> Xs(const MeshGeometry& g)
{
    std::vector<float> xs;
    for (const MeshVertex& v : g.vertices)
        xs.push_back(v.x);
    return xs;
}

const Bytes SMALL_MESH = MeshChunk(3, {0, 1, 1}, 2, {1.5f, -2.0f});
} // namespace

TEST(MeshFileReaderTest, ReadsTheHexDumpTriangleExactly)
{
    MeshGeometry g;
    ASSERT_TRUE(Parse(TRIANGLE, g));
    EXPECT_EQ(g.indices, (std::vector<uint32_t>{0, 2, 1}));
    ASSERT_EQ(g.vertices.size(), 3u);
    const MeshVertex& last = g.vertices[2];
    EXPECT_EQ(std::vector<float>({last.x, last.y, last.z, last.nx, last.ny, last.nz, last.u, last.v}),
              std::vector<float>({0, 0, -1, 0, 1, 0, 0, 1}));
    EXPECT_EQ(g.vertices[1].u, 1.0f);
}

TEST(MeshFileReaderTest, FindsTheMeshChunkAfterOtherChunks)
{
    struct Row
    {
        const char* name;
        Bytes file;
    };
    // SMALL_MESH is the first mesh chunk in every row, so one set of expected values serves them
    // all. In the second row the search steps 20 bytes over "abcd" and 8 over "efgh" to land on
    // the mesh tag.
    const Row rows[] = {
        {"mesh chunk first", Join({Header(), SMALL_MESH})},
        {"chunks before it are skipped by their size", Join({Header(), OtherChunk("abcd", 20, 12), OtherChunk("efgh", 8, 0), SMALL_MESH})},
        // Its size reaches past the end: the search goes on right after its header, which is
        // where this mesh chunk starts.
        {"a chunk too long for the file is entered", Join({Header(), OtherChunk("long", 100000, 0), SMALL_MESH})},
        {"only the first mesh chunk counts", Join({Header(), SMALL_MESH, MeshChunk(0, {}, 1, {9.0f})})},
        {"anything after the vertices is ignored", Join({Header(), SMALL_MESH, Bytes(5, 0xEE)})},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MeshGeometry g;
        ASSERT_TRUE(Parse(row.file, g));
        EXPECT_EQ(g.indices, (std::vector<uint32_t>{0, 1, 1}));
        EXPECT_EQ(Xs(g), (std::vector<float>{1.5f, -2.0f}));
        EXPECT_EQ(g.vertices[1].v, 0.25f);
    }
}

TEST(MeshFileReaderTest, AFileThatEndsEarlyKeepsZerosWhereDataIsMissing)
{
    const Bytes whole = Join({Header(), SMALL_MESH});
    struct Row
    {
        const char* name;
        size_t cut; // bytes removed from the end
        std::vector<uint32_t> indices;
        std::vector<float> xs;
        float lastV;
    };
    const Row rows[] = {
        {"last float missing", 4, {0, 1, 1}, {1.5f, -2.0f}, 0.0f},
        {"half a float is not read", 2, {0, 1, 1}, {1.5f, -2.0f}, 0.0f},
        {"second vertex missing", 32, {0, 1, 1}, {1.5f, 0.0f}, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MeshGeometry g;
        ASSERT_TRUE(Parse(Bytes(whole.begin(), whole.end() - row.cut), g));
        EXPECT_EQ(g.indices, row.indices);
        EXPECT_EQ(Xs(g), row.xs);
        EXPECT_EQ(g.vertices.back().v, row.lastV);
    }

    // Cut inside the indices: the missing ones are 0, and the vertex count the file lacks becomes
    // as many zero vertices as the indices read name.
    const Bytes inIndices = Join({Header(), MeshChunk(3, {0, 2}, 0, {})});
    MeshGeometry g;
    bool truncated = false;
    ASSERT_TRUE(MeshFileReader::Parse(inIndices.data(), inIndices.size() - 4, g, &truncated));
    EXPECT_TRUE(truncated);
    EXPECT_EQ(g.indices, (std::vector<uint32_t>{0, 2, 0}));
    EXPECT_EQ(Xs(g), (std::vector<float>{0, 0, 0}));

    // Counts of zero, or a mesh chunk the file ends in: an empty mesh.
    for (const Bytes& empty : {Join({Header(), MeshChunk(0, {}, 0, {})}), Join({Header(), Bytes{'h', 's', 'e', 'm'}})})
    {
        MeshGeometry e;
        EXPECT_TRUE(Parse(empty, e));
        EXPECT_TRUE(e.indices.empty());
        EXPECT_TRUE(e.vertices.empty());
    }
}

// Read from disk: a file cut anywhere after its counts keeps them, zero-fills what is missing
// and says so in one line; a count past the cap is refused with the bad-file line.
TEST(MeshFileReaderTest, ACutFileIsZeroFilledWithOneWarningAndACountPastTheCapIsRefused)
{
    std::vector<uint32_t> indices;
    std::vector<float> xs;
    for (uint32_t i = 0; i < 10; ++i)
    {
        xs.push_back(float(i + 1));
        for (uint32_t corner : {i, (i + 1) % 10, (i + 2) % 10})
            indices.push_back(corner);
    }
    const Bytes whole = Join({Header(), MeshChunk(30, indices, 10, xs)});
    const size_t vertexData = 10 * sizeof(MeshVertex);
    const size_t indexStart = 8 + 8 + 8;
    const std::vector<uint32_t> firstSeven(indices.begin(), indices.begin() + 7);
    std::vector<uint32_t> cutIndices = firstSeven;
    cutIndices.resize(30, 0);
    const auto firstXs = [&](size_t kept)
    {
        std::vector<float> out(xs.begin(), xs.begin() + long(kept));
        out.resize(10, 0.0f);
        return out;
    };
    ScratchFolder scratch;
    const std::string folder = scratch.Path() + "\\";
    struct Row
    {
        const char* name;
        Bytes file;
        bool read;
        std::vector<uint32_t> indices;
        std::vector<float> xs;
        std::string line;
    };
    const Row rows[] = {
        {"whole", whole, true, indices, xs, ""},
        {"vertex data cut at 90 %", Bytes(whole.begin(), whole.end() - long(vertexData / 10)), true, indices,
         firstXs(9), "WARNING: Mesh file ends early, missing values are 0: "},
        {"vertex data cut at 40 %", Bytes(whole.begin(), whole.end() - long(vertexData * 6 / 10)), true, indices,
         firstXs(4), "WARNING: Mesh file ends early, missing values are 0: "},
        // The vertex count is gone too: zero vertices, enough for the highest index read (3).
        {"cut inside the index data", Bytes(whole.begin(), whole.begin() + long(indexStart + 7 * 4 + 2)), true,
         cutIndices, std::vector<float>(4, 0.0f), "WARNING: Mesh file ends early, missing values are 0: "},
        {"vertex count past the cap",
         Join({Header(), MeshChunk(30, indices, (1u << 26) + 1, xs)}),
         false,
         {},
         {},
         "WARNING: Bad mesh file: "},
        {"index count past the cap",
         Join({Header(), MeshChunk((1u << 26) + 1, {}, 0, {})}),
         false,
         {},
         {},
         "WARNING: Bad mesh file: "},
    };
    int number = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string file = "Cut" + std::to_string(number++) + ".bin";
        scratch.Write(file, std::string(row.file.begin(), row.file.end()));
        LogCapture capture;
        MeshGeometry g;
        EXPECT_EQ(MeshFileReader::ReadFile((folder + file).c_str(), g), row.read);
        EXPECT_EQ(g.indices, row.indices);
        EXPECT_EQ(Xs(g), row.xs);
        if (!g.vertices.empty())
        {
            EXPECT_EQ(g.vertices.back().v, row.xs.back() != 0.0f ? 0.25f : 0.0f);
        }
        // Messages print the path with slashes.
        const std::string printed = scratch.Path() + "/" + file;
        EXPECT_EQ(capture.Lines(),
                  row.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.line + printed});
    }
}

// Up to the cap every count is allocated, zero-filled, however little of it the file holds.
TEST(MeshFileReaderTest, TheAllocationGuardIsTheCapNotTheFileSize)
{
    for (const uint32_t cap : {1000u, 4096u})
    {
        SCOPED_TRACE(cap);
        const Bytes atCap = Join({Header(), MeshChunk(0, {}, cap, {1.0f})});
        MeshGeometry g;
        bool truncated = false;
        ASSERT_TRUE(MeshFileReader::Parse(atCap.data(), atCap.size(), g, &truncated, cap));
        EXPECT_TRUE(truncated);
        ASSERT_EQ(g.vertices.size(), cap);
        EXPECT_EQ(g.vertices[0].x, 1.0f);
        EXPECT_EQ(g.vertices[cap - 1].x, 0.0f);
        const Bytes indicesAtCap = Join({Header(), MeshChunk(cap, {0, 0}, 0, {})});
        ASSERT_TRUE(MeshFileReader::Parse(indicesAtCap.data(), indicesAtCap.size() - 4, g, &truncated, cap));
        EXPECT_EQ(g.indices.size(), cap);
        EXPECT_EQ(g.vertices.size(), 1u);

        const Bytes pastCap = Join({Header(), MeshChunk(0, {}, cap + 1, {1.0f})});
        EXPECT_FALSE(MeshFileReader::Parse(pastCap.data(), pastCap.size(), g, &truncated, cap));
        EXPECT_TRUE(g.vertices.empty());
    }
    // A lower cap never raises the real one.
    const Bytes past = Join({Header(), MeshChunk(0, {}, MeshFileReader::MAX_MESH_ELEMENTS + 1, {})});
    MeshGeometry g;
    EXPECT_FALSE(MeshFileReader::Parse(past.data(), past.size(), g, nullptr, 0xFFFFFFFFu));
}

TEST(MeshFileReaderTest, RefusesFilesThatWouldLoopOverflowOrPointOutside)
{
    struct Row
    {
        const char* name;
        Bytes file;
    };
    const Row rows[] = {
        {"empty file", {}},
        {"shorter than the header", Bytes(7, 0)},
        {"no mesh chunk", Join({Header(), OtherChunk("abcd", 16, 8)})},
        {"chunk size below 8", Join({Header(), OtherChunk("abcd", 4, 0), SMALL_MESH})},
        {"chunk size 0", Join({Header(), OtherChunk("abcd", 0, 0), SMALL_MESH})},
        {"file ends after a tag", Join({Header(), Bytes{'a', 'b', 'c', 'd'}})},
        {"negative index count", Join({Header(), MeshChunk(0xFFFFFFFF, {}, 2, {1, 2})})},
        {"negative vertex count", Join({Header(), MeshChunk(0, {}, 0x80000000, {})})},
        {"index count above 2^26", Join({Header(), MeshChunk((1u << 26) + 1, {}, 0, {})})},
        {"vertex count above 2^26", Join({Header(), MeshChunk(0, {}, (1u << 26) + 1, {})})},
        {"vertex count whose bytes overflow", Join({Header(), MeshChunk(0, {}, 0x7FFFFFFF, {})})},
        {"cut before the vertex count, an index at 2^26", Join({Header(), MeshChunk(2, {1u << 26}, 0, {})})},
        {"index equal to the vertex count", Join({Header(), MeshChunk(3, {0, 1, 2}, 2, {1, 2})})},
        {"index far past the vertices", Join({Header(), MeshChunk(3, {0, 0xFFFFFFFF, 1}, 2, {1, 2})})},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MeshGeometry g;
        g.indices = {7};
        EXPECT_FALSE(Parse(row.file, g));
        EXPECT_TRUE(g.indices.empty());
        EXPECT_TRUE(g.vertices.empty());
    }
}

TEST(MeshFileReaderTest, ReadFileReportsEachFaultOnceWithTheGivenPath)
{
    ScratchFolder scratch;
    scratch.Write("Meshes/Good.bin", std::string(TRIANGLE.begin(), TRIANGLE.end()));
    scratch.Write("Meshes/Bad.bin", "short");
    scratch.MakeFolder("Meshes/Folder.bin");
    const std::string folder = scratch.Path() + "\\Meshes\\";
    const std::string shown = scratch.Path() + "/Meshes/"; // messages show paths with slashes
    struct Row
    {
        const char* file;
        bool read;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"Good.bin", true, {}},
        {"Bad.bin", false, {"WARNING: Bad mesh file: " + shown + "Bad.bin"}},
        {"Missing.bin", false, {"ERROR: Could Not Open Binary File: " + shown + "Missing.bin"}},
        {"Folder.bin", false, {"ERROR: Could Not Open Binary File: " + shown + "Folder.bin"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        LogCapture capture;
        MeshGeometry g;
        EXPECT_EQ(MeshFileReader::ReadFile((folder + row.file).c_str(), g), row.read);
        EXPECT_EQ(capture.Lines(), row.lines);
        EXPECT_EQ(g.vertices.size(), row.read ? 3u : 0u);
    }
}

namespace
{
struct Vec
{
    double x, y, z;
};
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Position(const MeshVertex& v) { return {v.x, v.y, v.z}; }

std::string ShippedMesh(const char* name)
{
    // Three steps up from this source file reach the repository root, so the meshes are found from
    // any working folder if the compiler was given an absolute source path.
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets/Art/Meshes" / name).string();
}

// Every triangle must face away from the centre (counter-clockwise seen from outside) and have
// its plane at least minimumDistance from it; the triangles' areas are summed.
double CheckClosedConvexMesh(const MeshGeometry& g, double minimumDistance)
{
    double area = 0;
    EXPECT_EQ(g.indices.size() % 3, 0u);
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3)
    {
        const Vec a = Position(g.vertices[g.indices[t]]);
        const Vec b = Position(g.vertices[g.indices[t + 1]]);
        const Vec c = Position(g.vertices[g.indices[t + 2]]);
        // With corners counter-clockwise from outside, the cross product points outwards, and its
        // length is twice the triangle's area.
        const Vec n = Cross(Sub(b, a), Sub(c, a));
        const double twiceArea = Length(n);
        EXPECT_GT(twiceArea, 1e-9) << "degenerate triangle " << t / 3;
        // The signed distance from the origin to the triangle's plane. On the cube's x = 0.5 face
        // the unit normal is (1, 0, 0) and a.x is 0.5, giving 0.5; reversed winding would give
        // -0.5, so one comparison checks both distance and facing.
        EXPECT_GE(Dot(n, a) / twiceArea, minimumDistance) << "triangle " << t / 3 << " cuts inside or faces in";
        area += twiceArea / 2;
    }
    for (const MeshVertex& v : g.vertices)
    {
        const Vec normal{v.nx, v.ny, v.nz};
        EXPECT_NEAR(Length(normal), 1.0, 1e-5);
        EXPECT_GT(Dot(normal, Position(v)), 0.0) << "normal points inwards";
    }
    return area;
}
} // namespace

TEST(MeshFileReaderTest, ShippedLightMeshesEncloseTheirVolumeFacingOutwards)
{
    LogCapture capture;
    MeshGeometry sphere;
    ASSERT_TRUE(MeshFileReader::ReadFile(ShippedMesh("Sphere.bin").c_str(), sphere));
    // Circumscribing the radius 0.5: no facet cuts into it, and none lies far outside it.
    const double sphereArea = CheckClosedConvexMesh(sphere, 0.5);
    // The exact sphere's area is pi, about 3.14. A shape enclosing it must have more, and the 10
    // per cent ceiling keeps it under about 3.46.
    EXPECT_GT(sphereArea, 4 * M_PI * 0.25);
    EXPECT_LT(sphereArea, 4 * M_PI * 0.25 * 1.1);
    for (const MeshVertex& v : sphere.vertices)
        EXPECT_LT(Length(Position(v)), 0.55);

    MeshGeometry cube;
    ASSERT_TRUE(MeshFileReader::ReadFile(ShippedMesh("Cube.bin").c_str(), cube));
    EXPECT_EQ(cube.indices.size(), 36u);
    // The 1e-6 absorbs rounding in the distance. Twelve triangles of area 0.5 add up to 6.
    EXPECT_NEAR(CheckClosedConvexMesh(cube, 0.5 - 1e-6), 6.0, 1e-5);
    for (const MeshVertex& v : cube.vertices)
    {
        for (float c : {v.x, v.y, v.z})
            EXPECT_EQ(std::fabs(c), 0.5f);
    }
    EXPECT_TRUE(capture.Lines().empty());
}

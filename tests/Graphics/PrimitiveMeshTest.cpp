/*
 * Checks the built-in quad, cube and sphere, first as vertex and index arrays and then as GPU
 * buffers. BuildGeometry fills the arrays, CreateBuffers copies them into the primitive's mesh,
 * and ReleaseBuffers empties the mesh but keeps both the mesh object and the arrays. The array
 * tests make no GL context; the buffer test needs one for its whole run.
 */
#include "Graphics/Mesh.h"
#include "Graphics/PrimativeCube.h"
#include "Graphics/PrimativeQuad.h"
#include "Graphics/PrimativeSphere.h"
#include "Graphics/RenderDevice.h"
#include "Platform/Gpu/OGLBuffer.h"
#include "Platform/Gpu/OGLTextureTestContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace
{
// Twice the signed area of a triangle in the plane of the two axes given.
double TwiceSignedArea(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, int axisU, int axisV)
{
    // Axes are 0 for x, 1 for y and 2 for z. Corners (-0.5, -0.5), (0.5, -0.5), (0.5, 0.5) give 1
    // * 1 - 1 * 0 = 1, twice the area of half a unit square; the reverse order gives -1.
    auto at = [](const MeshVertex& m, int axis) { return axis == 0 ? m.x : axis == 1 ? m.y : m.z; };
    return (at(b, axisU) - at(a, axisU)) * (at(c, axisV) - at(a, axisV)) -
           (at(c, axisU) - at(a, axisU)) * (at(b, axisV) - at(a, axisV));
}
} // namespace

TEST(PrimitiveMeshTest, QuadIsTheUnitSquareFacingMinusZ)
{
    PrimativeQuad quad;
    quad.BuildGeometry();
    const auto& v = quad.GetVertices();
    ASSERT_EQ(v.size(), 4u);
    ASSERT_EQ(quad.GetIndices(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    for (const MeshVertex& m : v)
    {
        EXPECT_EQ(std::fabs(m.x), 0.5f);
        EXPECT_EQ(std::fabs(m.y), 0.5f);
        EXPECT_EQ(m.z, 0.0f);
        EXPECT_EQ(std::vector<float>({m.nx, m.ny, m.nz}), std::vector<float>({0, 0, -1}));
        // u runs with x and v with y: v = 1 along the top edge.
        EXPECT_EQ(m.u, m.x + 0.5f);
        EXPECT_EQ(m.v, m.y + 0.5f);
    }
    // Both triangles wind the same way and together cover the square once.
    const double first = TwiceSignedArea(v[0], v[1], v[2], 0, 1);
    // The triangles share the diagonal from vertex 0 to vertex 2. Were the quad folded over it,
    // the two signs would differ.
    const double second = TwiceSignedArea(v[0], v[2], v[3], 0, 1);
    EXPECT_EQ(first, second);
    // The absolute value leaves the direction open: 1 + 1 and -1 - 1 both pass.
    EXPECT_EQ(std::fabs(first + second), 2.0);

    quad.BuildGeometry(); // built again: the same arrays, not twice the geometry
    EXPECT_EQ(quad.GetVertices().size(), 4u);
    EXPECT_EQ(quad.GetIndices().size(), 6u);
}

TEST(PrimitiveMeshTest, CubeHasFourOwnVerticesPerFaceAllWithNormalPlusZ)
{
    PrimativeCube cube;
    cube.BuildGeometry();
    // Built twice on purpose, so the counts below also show that a rebuild replaces the arrays.
    cube.BuildGeometry();
    const auto& v = cube.GetVertices();
    const auto& indices = cube.GetIndices();
    ASSERT_EQ(v.size(), 24u);
    ASSERT_EQ(indices.size(), 36u);

    // Faces in order: top, front, back, right, left, bottom, as (axis, side).
    const std::pair<int, float> faces[6] = {{1, 0.5f}, {2, 0.5f}, {2, -0.5f}, {0, 0.5f}, {0, -0.5f}, {1, -0.5f}};
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const auto [axis, side] = faces[face];
        std::set<std::pair<float, float>> uvs;
        for (int i = face * 4; i < face * 4 + 4; ++i)
        {
            const MeshVertex& m = v[size_t(i)];
            EXPECT_EQ(axis == 0 ? m.x : axis == 1 ? m.y : m.z, side);
            for (float c : {m.x, m.y, m.z})
                EXPECT_EQ(std::fabs(c), 0.5f);
            EXPECT_EQ(std::vector<float>({m.nx, m.ny, m.nz}), std::vector<float>({0, 0, 1}));
            uvs.insert({m.u, m.v});
        }
        // Four vertices must give four different pairs; a repeated texture corner would leave the
        // set short.
        EXPECT_EQ(uvs, (std::set<std::pair<float, float>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));

        // The face's two triangles use its own vertices and cover it once.
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        // The area is measured along the two axes the face spans: for the top, axis 1, these are u
        // = 2 (z) and w = 0 (x).
        double area = 0;
        for (int t = face * 6; t < face * 6 + 6; t += 3)
        {
            // Integer division finds the owning face: vertices 8 to 11 all give 2.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(int(indices[size_t(t + k)]) / 4, face);
            // Seen along a fixed pair of axes, opposite sides of a cube wind opposite ways, so the
            // sign is dropped before adding.
            area += std::fabs(TwiceSignedArea(v[indices[size_t(t)]], v[indices[size_t(t + 1)]], v[indices[size_t(t + 2)]], u, w));
        }
        EXPECT_EQ(area, 2.0);
    }
}

TEST(PrimitiveMeshTest, SphereStaysEmpty)
{
    PrimativeSphere sphere;
    sphere.BuildGeometry();
    EXPECT_TRUE(sphere.GetVertices().empty());
    EXPECT_TRUE(sphere.GetIndices().empty());
    // Even without geometry there is a mesh to point at, with a vertex count of 0.
    ASSERT_NE(sphere.GetMesh(), nullptr);
    EXPECT_EQ(sphere.GetMesh()->GetVertexCount(), 0u);
}

TEST(PrimitiveMeshTest, StaticMeshesGetBuffersAndGiveThemBack)
{
    // Declared before the device so that it is destroyed after it.
    OGLTextureTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    RenderDevice device;
    struct Row
    {
        const char* name;
        BasePrimative& primitive;
        uint32_t vertices, triangles;
    };
    // These primitives are globals that outlive the context, so each row has to release its
    // buffers before the test ends.
    for (const Row& row : {Row{"quad", g_PrimativeQuad, 4, 2}, Row{"cube", g_PrimativeCube, 24, 12}})
    {
        SCOPED_TRACE(row.name);
        // Taken before anything is built, to show below that the same mesh object survives
        // building, filling and releasing.
        Mesh* mesh = row.primitive.GetMesh();
        ASSERT_NE(mesh, nullptr);
        row.primitive.BuildGeometry();
        row.primitive.CreateBuffers(device);
        ASSERT_TRUE(mesh->HasBuffers());
        EXPECT_EQ(mesh->GetVertexCount(), row.vertices);
        EXPECT_EQ(mesh->GetIndexCount() / 3, row.triangles);

        // What the buffers hold is the arrays, byte for byte.
        std::vector<MeshVertex> uploaded(row.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, mesh->GetVertexBuffer()->GetName());
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(uploaded.size() * sizeof(MeshVertex)), uploaded.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        EXPECT_EQ(std::memcmp(uploaded.data(), row.primitive.GetVertices().data(), uploaded.size() * sizeof(MeshVertex)), 0);

        // Released, the mesh stays where components point, empty, and can be filled again.
        row.primitive.ReleaseBuffers();
        EXPECT_EQ(row.primitive.GetMesh(), mesh);
        EXPECT_FALSE(mesh->HasBuffers());
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
        // A second release in a row must do no harm to a mesh that is already empty.
        row.primitive.ReleaseBuffers();
        // No BuildGeometry comes before this, so the buffers are filled from the arrays that
        // outlasted the release.
        row.primitive.CreateBuffers(device);
        EXPECT_EQ(mesh->GetIndexCount() / 3, row.triangles);
        row.primitive.ReleaseBuffers();
    }
}

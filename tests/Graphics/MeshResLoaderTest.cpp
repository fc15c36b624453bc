#include "Graphics/MeshResLoader.h"

#include "Core/ResourceManager.h"
#include "Graphics/Mesh.h"
#include "Graphics/RenderDevice.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureLoader.h"
#include "Platform/Gpu/OGLTextureTestContext.h"
#include "Support/LogCapture.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
std::string RepositoryFile(const char* relative)
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / relative).string();
}

// A meshes folder and a textures folder registered as the renderer registers them, with the
// design's backslash folder texts.
class MeshResLoaderTest : public ::testing::Test
{
protected:
    MeshResLoaderTest()
    {
        scratch_.Write("Art/Meshes/Cube.bin", ScratchFolder::Read(RepositoryFile("Assets/Art/Meshes/Cube.bin")));
        std::string empty("EMPTYHDRhsem\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 28);
        scratch_.Write("Art/Meshes/Empty.bin", empty);
        scratch_.Write("Art/Meshes/Broken.bin", "HEADER..no mesh chunk");
        scratch_.Write("Art/Meshes/Same.png", ScratchFolder::Read(RepositoryFile("Assets/Art/Meshes/Cube.bin")));
        scratch_.Write("Art/Textures/Same.png", ScratchFolder::Read(RepositoryFile("Assets/Art/Textures/red.png")));
        meshes_ = scratch_.Path() + "\\Art\\Meshes\\";
        textures_ = scratch_.Path() + "\\Art\\Textures\\";
        manager_.RegisterLoader(TextureLoader(&device_), textures_.c_str());
        manager_.RegisterLoader(MeshResLoader(&device_), meshes_.c_str());
    }
    ~MeshResLoaderTest() override { manager_.ReleaseAll(); }

    ScratchFolder scratch_;
    RenderDevice device_;
    ResourceManager manager_;
    std::string meshes_;
    std::string textures_;
};
} // namespace

TEST_F(MeshResLoaderTest, LoadsMeshFilesIntoBuffersOnFirstRequest)
{
    OGLTextureTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    LogCapture capture;
    Mesh* cube = manager_.GetMesh("Cube.bin");
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(cube->HasBuffers());
    EXPECT_EQ(cube->GetVertexCount(), 24u);
    EXPECT_EQ(cube->GetIndexCount(), 36u);
    EXPECT_EQ(manager_.GetMesh("Cube.bin"), cube);

    // Counts of zero: a mesh that has nothing to draw, and no buffers to draw it from.
    Mesh* empty = manager_.GetMesh("Empty.bin");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->HasBuffers());
    EXPECT_EQ(empty->GetIndexCount(), 0u);
    EXPECT_TRUE(capture.Lines().empty());

    manager_.ReleaseAll();
    EXPECT_EQ(manager_.GetMesh("Cube.bin"), nullptr);
}

TEST_F(MeshResLoaderTest, ARefusedFileIsNullAndReportedOnce)
{
    LogCapture capture;
    EXPECT_EQ(manager_.GetMesh("Broken.bin"), nullptr);
    EXPECT_EQ(manager_.GetMesh("Broken.bin"), nullptr);
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{"WARNING: Bad mesh file: " + scratch_.Path() + "/Art/Meshes/Broken.bin"}));
    EXPECT_EQ(manager_.GetMesh("NoSuch.bin"), nullptr);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(MeshResLoaderTest, TheTypedGettersGiveOnlyTheirKind)
{
    LogCapture capture;
    // The textures folder was registered first, so its Same.png is what both names load.
    EXPECT_EQ(manager_.GetMesh("Same.png"), nullptr);
    Texture* texture = manager_.GetTexture("Same.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetName(), "Same.png");
    EXPECT_EQ(manager_.GetMesh("Same.png"), nullptr);

    EXPECT_EQ(manager_.GetTexture("Cube.bin"), nullptr);
    EXPECT_NE(manager_.GetMesh("Cube.bin"), nullptr); // loaded by the texture request already
    // Without a context the texture could not be uploaded: its one error line.
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"ERROR: Could not load Texture: " + scratch_.Path() +
                                                         "/Art/Textures/Same.png"}));
}

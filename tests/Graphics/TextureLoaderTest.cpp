#include "Graphics/TextureLoader.h"

#include "Core/ResourceManager.h"
#include "Graphics/RenderDevice.h"
#include "Graphics/Texture.h"
#include "Platform/Gpu/OGLTexture.h"
#include "Platform/Gpu/OGLTextureTestContext.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The test images of tools/gen_textures.py, as a textures folder with a backslash folder text.
std::string FixtureFolder()
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "Platform/Gpu/OGLTextureFixtures").string() + "\\";
}

// The same folder as messages show it, with a slash.
std::string ShownFolder()
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "Platform/Gpu/OGLTextureFixtures").string() +
           "/";
}
} // namespace

TEST(TextureLoaderTest, EveryFileGivesATextureReadableOrNot)
{
    OGLTextureTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    RenderDevice device;
    ResourceManager manager;
    manager.RegisterLoader(TextureLoader(&device), FixtureFolder().c_str());
    LogCapture capture;

    Texture* blocks = manager.GetTexture("Blocks.jpg");
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->GetName(), "Blocks.jpg");
    ASSERT_NE(blocks->GetTexture(), nullptr);
    EXPECT_EQ(blocks->GetTexture()->GetWidth(), 24);
    EXPECT_EQ(blocks->GetImageInfo().height, 16);
    EXPECT_TRUE(capture.Lines().empty());

    struct Row
    {
        const char* name;
        int width; // what the file said of itself
    };
    for (const Row& row : {Row{"NotAnImage.png", 0}, Row{"TooWide.png", 16385}})
    {
        SCOPED_TRACE(row.name);
        capture.Reset();
        Texture* texture = manager.GetTexture(row.name);
        ASSERT_NE(texture, nullptr) << "kept, so the file is not read again";
        EXPECT_EQ(texture->GetTexture(), nullptr);
        EXPECT_EQ(texture->GetImageInfo().width, row.width);
        EXPECT_EQ(manager.GetTexture(row.name), texture);
        EXPECT_EQ(capture.Lines(),
                  (std::vector<std::string>{"ERROR: Could not load Texture: " + ShownFolder() + row.name}));
    }

    blocks->Release(); // what ReleaseAll does first, while the context lives
    EXPECT_EQ(blocks->GetTexture(), nullptr);
    manager.ReleaseAll();
}

TEST(TextureLoaderTest, AnEmptyPathLoadsNothingQuietly)
{
    LogCapture capture;
    OGLTexture texture;
    TextureImageInfo info;
    // A leftover value, to show that the information is cleared even when nothing is loaded.
    info.width = 3;
    EXPECT_FALSE(LoadTextureFile("", texture, nullptr, info));
    EXPECT_EQ(info.width, 0);
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_TRUE(capture.Lines().empty());
}

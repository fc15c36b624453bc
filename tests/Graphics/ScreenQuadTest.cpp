// Screen quads and the renderer's key map: fresh keys in order, removal of exactly the quad that
// holds a key (clones copy keys), reading, and the texture swap of the UI objects.
#include "Graphics/ScreenQuad.h"

#include "Core/CoreEngine.h"
#include "Core/ResourceManager.h"
#include "Core/XMLReader.h"
#include "Graphics/Graphics.h"
#include "Graphics/PrimativeQuad.h"
#include "Graphics/RenderDevice.h"
#include "Graphics/TextureLoader.h"
#include "Objects/ObjectTestSupport.h"
#include "Platform/Gpu/GpuDeviceFake.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

/// An engine with a scratch texture folder (undecodable files: resources without device textures)
/// and a headless renderer.
class ScreenQuadTest : public EngineTest
{
protected:
    ScreenQuadTest()
    {
        environment_.Set("QUILLFEN_HEADLESS", "1");
        for (const char* name : {"Default.png", "Button.png"})
            scratch_.Write(std::string("Textures/") + name, "not an image");
        engine_->GetResources().RegisterLoader(TextureLoader(&device_), (scratch_.Path() + "/Textures/").c_str());
    }
    ~ScreenQuadTest() override { engine_->GetResources().ReleaseAll(); } // what the engine's shutdown does

    /// The map as (key, quad) pairs in drawing order.
    std::vector<std::pair<int, const ScreenQuad*>> Map() const
    {
        std::vector<std::pair<int, const ScreenQuad*>> entries;
        for (const auto& [key, quad] : graphics_.GetScreenQuads())
            entries.emplace_back(key, quad);
        return entries;
    }

    LogCapture capture_;
    RenderDevice device_{std::make_unique<GpuDeviceFake>()};
    Graphics graphics_;
};

using Entries = std::vector<std::pair<int, const ScreenQuad*>>;

} // namespace

TEST_F(ScreenQuadTest, KeysAreGivenInOrderAndNeverReused)
{
    ScreenQuad before, a, b, c, d;
    EXPECT_EQ(a.GetDrawKey(), ScreenQuad::NO_KEY);
    EXPECT_TRUE(a.isHidden);
    before.Initialize();
    const int k = before.GetDrawKey() + 1;
    before.Uninitialize();

    a.Initialize();
    b.Initialize();
    c.Initialize();
    EXPECT_EQ(Map(), (Entries{{k, &a}, {k + 1, &b}, {k + 2, &c}}));
    EXPECT_EQ(a.mesh, g_PrimativeQuad.GetMesh());
    EXPECT_EQ(a.texture, engine_->GetResources().GetTexture("Default.png"));

    b.Uninitialize();
    EXPECT_EQ(b.GetDrawKey(), ScreenQuad::NO_KEY);
    EXPECT_EQ(Map(), (Entries{{k, &a}, {k + 2, &c}}));
    d.Initialize();
    EXPECT_EQ(d.GetDrawKey(), k + 3);

    // Initialising again moves the quad to a new key instead of listing it twice.
    a.Initialize();
    EXPECT_EQ(Map(), (Entries{{k + 2, &c}, {k + 3, &d}, {k + 4, &a}}));

    for (ScreenQuad* quad : {&a, &b, &c, &d})
        quad->Uninitialize();
    EXPECT_TRUE(graphics_.GetScreenQuads().empty());
}

TEST_F(ScreenQuadTest, OnlyTheQuadHoldingAKeyLeavesTheMap)
{
    ScreenQuad original, never;
    original.Initialize();
    const int key = original.GetDrawKey();
    std::unique_ptr<GOComponent> copy(original.Clone(nullptr));
    auto& clone = static_cast<ScreenQuad&>(*copy);
    EXPECT_EQ(clone.GetDrawKey(), key);
    EXPECT_EQ(Map(), (Entries{{key, &original}}));

    struct Row
    {
        const char* name;
        ScreenQuad* quad;
    };
    for (const Row& row : {Row{"a clone sharing the key", &clone}, Row{"a quad never initialised", &never}})
    {
        SCOPED_TRACE(row.name);
        row.quad->Uninitialize();
        row.quad->Uninitialize();
        EXPECT_EQ(Map(), (Entries{{key, &original}}));
    }

    // The clone's own Initialize gives it a key of its own; the original is untouched.
    clone.Initialize();
    EXPECT_EQ(Map(), (Entries{{key, &original}, {key + 1, &clone}}));
    original.Uninitialize();
    original.Uninitialize();
    EXPECT_EQ(Map(), (Entries{{key + 1, &clone}}));

    // A quad destroyed while listed leaves the map; a copy sharing its key going away does not.
    std::unique_ptr<GOComponent> second(clone.Clone(nullptr));
    second.reset();
    EXPECT_EQ(Map(), (Entries{{key + 1, &clone}}));
    copy.reset();
    EXPECT_TRUE(graphics_.GetScreenQuads().empty());
}

TEST_F(ScreenQuadTest, ReadsItsOptionalElementsAndSwapsTexturesOnlyWhenTheyResolve)
{
    struct Row
    {
        const char* name;
        const char* xml;
        const char* image;
        Vector2d position, scale;
        bool hidden;
        float alpha;
    };
    const Row rows[] = {
        {"empty: the defaults", "<Quad/>", "Default.png", {0, 0}, {1, 1}, true, 1.0f},
        {"every element", "<Quad><Image>Button.png</Image><Position><X>0.25</X><Y>0.5</Y></Position>"
                          "<Scale><Y>0.1</Y></Scale><IsHidden>false</IsHidden><AlphaModifier>0.5</AlphaModifier></Quad>",
         "Button.png", {0.25f, 0.5f}, {1, 0.1f}, false, 0.5f},
        {"empty texts keep their values", "<Quad><Image/><IsHidden>T</IsHidden></Quad>", "Default.png", {0, 0}, {1, 1},
         true, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string file = scratch_.Write("Quad.xml", row.xml);
        XMLReader reader(file.c_str());
        ScreenQuad quad;
        quad.Serialize(reader);
        EXPECT_EQ(quad.imageName, row.image);
        EXPECT_FLOAT_EQ(quad.position.x, row.position.x);
        EXPECT_FLOAT_EQ(quad.position.y, row.position.y);
        EXPECT_FLOAT_EQ(quad.scale.x, row.scale.x);
        EXPECT_FLOAT_EQ(quad.scale.y, row.scale.y);
        EXPECT_EQ(quad.isHidden, row.hidden);
        EXPECT_FLOAT_EQ(quad.alphaModifier, row.alpha);
    }

    ScreenQuad quad;
    quad.Initialize();
    Texture* first = quad.texture;
    ASSERT_NE(first, nullptr);
    for (const char* name : {"Missing.png", "", "Textures/Button.png"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(quad.SetTextureByName(name));
        EXPECT_EQ(quad.imageName, "Default.png");
        EXPECT_EQ(quad.texture, first);
    }
    EXPECT_TRUE(quad.SetTextureByName("Button.png"));
    EXPECT_EQ(quad.imageName, "Button.png");
    EXPECT_EQ(quad.texture, engine_->GetResources().GetTexture("Button.png"));
    quad.Uninitialize();

    // An image that does not resolve leaves the texture null.
    ScreenQuad missing;
    missing.imageName = "Missing.png";
    missing.Initialize();
    EXPECT_EQ(missing.texture, nullptr);
    missing.Uninitialize();
}

// Sprites and screen quads on the real GL device: a window on the test display (without one the
// test fails), the renderer at 800x600 with its start-up camera, and the presented picture read back.
#include "Core/XMLReader.h"
#include "Graphics/DirectionalLight.h"
#include "Graphics/PointLight.h"
#include "Graphics/ScreenQuad.h"
#include "Graphics/Sprite.h"
#include "Graphics/VisibleComponent.h"
#include "Objects/GameObject.h"
#include "Support/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct Colour
{
    float r, g, b;
};

/// An uncompressed 32-bit TGA stored top row first: the top half red, the bottom half green.
std::string TopRedBottomGreen(int width, int height)
{
    std::string file(18, '\0');
    file[2] = 2; // true colour
    file[12] = char(width);
    file[14] = char(height);
    file[16] = 32;
    file[17] = 0x28; // 8 alpha bits, top-left origin
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool top = y < height / 2;
            file += {char(0), char(top ? 0 : 255), char(top ? 255 : 0), char(255)}; // B, G, R, A
        }
    return file;
}

class SpriteGLTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        // Textures of the test's own beside copies of the repository's; copies of the effect files.
        const fs::path textures = scratch.MakeFolder("Assets/Art/Textures");
        for (const char* name : {"Default.png", "ZeroBlack.png", "red.png"})
            fs::copy_file(RepositoryAssets() / "Art" / "Textures" / name, textures / name);
        scratch.Write("Assets/Art/Textures/Marker.tga", TopRedBottomGreen(4, 8));
        fs::copy(RepositoryAssets() / "Shaders", scratch.MakeFolder("Assets/Shaders"));
        ASSERT_NO_FATAL_FAILURE(StartRenderer({.width = WIDTH, .height = HEIGHT}));
    }

    /// Pixel (x, y), y from the top, as the read-back rows come.
    Colour At(int x, int y) const
    {
        const size_t i = (size_t(y) * WIDTH + size_t(x)) * 4;
        return Colour{pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    /// How many pixels of row y (or of column x) pass the test.
    template<class Test> int CountRow(int y, Test test) const
    {
        int count = 0;
        for (int x = 0; x < WIDTH; ++x)
            count += test(At(x, y)) ? 1 : 0;
        return count;
    }
    template<class Test> int CountColumn(int x, Test test) const
    {
        int count = 0;
        for (int y = 0; y < HEIGHT; ++y)
            count += test(At(x, y)) ? 1 : 0;
        return count;
    }

    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;
};

bool Red(const Colour& c) { return c.r > 0.5f && c.g < 0.2f; }
bool Green(const Colour& c) { return c.g > 0.5f && c.r < 0.2f; }
bool Shown(const Colour& c) { return std::max(c.r, c.g) > 0.3f; }

} // namespace

// Ground (x, 0, z) is near pixel (400 + 24.14 x, 300 + 24.14 z) from the start-up camera. An unlit
// scene shows the sprite's emissive image alone.
TEST_F(SpriteGLTest, ASpriteLiesOnTheGroundWithTheImageTopTowardPlusZ)
{
    scratch.Write("Marker.xml", "<Sprite><Diffuse>ZeroBlack.png</Diffuse><Emissive>Marker.tga</Emissive></Sprite>");
    GameObject owner;
    owner.SetScale(Vector3d{4, 4, 4});
    Sprite sprite(&owner);
    {
        XMLReader reader((scratch / "Marker.xml").c_str());
        sprite.Serialize(reader);
    }
    sprite.Initialize();
    ASSERT_NE(sprite.GetEmissive(), nullptr);
    Frame();

    const int plusZ = 300 + 24, minusZ = 300 - 24; // z = +1 and z = -1
    EXPECT_TRUE(Red(At(400, plusZ))) << "the image's top half lies toward +z";
    EXPECT_TRUE(Green(At(400, minusZ)));
    EXPECT_NEAR(CountRow(plusZ, Red), 96.6, 3.0) << "4 units wide";
    EXPECT_NEAR(CountColumn(400, Shown), 96.6, 3.0) << "4 units deep";
    EXPECT_FALSE(Shown(At(400, 300 + 60))) << "nothing beyond its edge";

    // A turn about y by a quarter: the top half now toward +x (Ry takes +z to +x).
    owner.SetRotation(Vector3d{0, 1.5707963f, 0});
    Frame();
    EXPECT_TRUE(Red(At(400 + 24, 300)));
    EXPECT_TRUE(Green(At(400 - 24, 300)));
    sprite.Uninitialize();
}

// A red sprite reads red whatever lies beneath it: with nothing drawn there (the light buffer
// holds nothing) and on a lit white slab whose highlight, under a light straight above, is white.
TEST_F(SpriteGLTest, ASpriteKeepsItsTexturesHueOverNothingAndOverALitSurface)
{
    struct Row
    {
        const char* name;
        bool slab;
        bool directional;
    };
    const Row rows[] = {
        {"nothing beneath, directional light", false, true},
        {"nothing beneath, point light", false, false},
        {"lit white slab beneath, directional light", true, true},
        {"lit white slab beneath, point light", true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GameObject slabOwner, lightOwner, spriteOwner;
        std::unique_ptr<VisibleComponent> slab;
        if (row.slab)
        {
            slabOwner.SetScale(Vector3d{10, 2, 10}); // its top at y = 1
            slab = ReadComponent<VisibleComponent>(&slabOwner,
                                                   "<VisibleComponent><Mesh>Cube.bin</Mesh></VisibleComponent>");
        }
        std::unique_ptr<DirectionalLight> directional;
        std::unique_ptr<PointLight> point;
        const char* shine = "<Color><X>1</X><Y>1</Y><Z>1</Z></Color><SpecularFactor>4</SpecularFactor>"
                            "<SpecularScalar>1</SpecularScalar>";
        if (row.directional)
            directional = ReadComponent<DirectionalLight>(
                &lightOwner,
                std::string("<DirectionalLight>") + shine +
                    "<Intensity>1</Intensity><Direction><X>0</X><Y>-1</Y><Z>0</Z></Direction></DirectionalLight>");
        else
        {
            lightOwner.SetPosition(Vector3d{0, 4, 0});
            point = ReadComponent<PointLight>(&lightOwner, std::string("<PointLight>") + shine +
                                                               "<Min>6</Min><Max>12</Max></PointLight>");
        }
        spriteOwner.SetScale(Vector3d{4, 4, 4});
        spriteOwner.SetPosition(Vector3d{0, row.slab ? 1.05f : 0.05f, 0});
        auto sprite = ReadComponent<Sprite>(&spriteOwner, "<Sprite><Diffuse>red.png</Diffuse></Sprite>");
        ASSERT_NE(sprite->GetDiffuse(), nullptr);
        Frame();

        const Colour c = At(400, 300);
        EXPECT_GT(c.r, 0.8f);
        EXPECT_LT(c.g, 0.1f);
        EXPECT_LT(c.b, 0.1f);
        if (row.slab)
        {
            const Colour lit = At(400 + 100, 300); // the slab beside the sprite
            EXPECT_GT(std::min({lit.r, lit.g, lit.b}), 0.5f) << "the slab is lit white";
        }
        sprite->Uninitialize();
        if (slab != nullptr)
            slab->Uninitialize();
        if (directional != nullptr)
            directional->Uninitialize();
        if (point != nullptr)
            point->Uninitialize();
    }
}

TEST_F(SpriteGLTest, ScreenQuadsCoverTheirRectangleLaterKeysOnTop)
{
    ScreenQuad red, black, hidden;
    red.imageName = "red.png";
    red.position = {0.25f, 0.5f};
    red.scale = {0.5f, 0.25f};
    red.isHidden = false;
    black.imageName = "ZeroBlack.png";
    black.position = {0.5f, 0.5f};
    black.scale = {0.125f, 0.125f};
    black.isHidden = false;
    hidden = red; // over the black one, but hidden
    hidden.position = {0.5f, 0.5f};
    hidden.isHidden = true;
    for (ScreenQuad* quad : {&red, &black, &hidden})
        quad->Initialize();
    Frame();

    // Red covers x 200..600, y 300..450; black x 400..500, y 300..375.
    EXPECT_TRUE(Red(At(250, 400)));
    EXPECT_TRUE(Red(At(550, 310)));
    EXPECT_FALSE(Shown(At(450, 340))) << "the later quad draws over the earlier one; the hidden one not at all";
    EXPECT_FALSE(Shown(At(190, 400)));
    EXPECT_FALSE(Shown(At(250, 290)));
    EXPECT_FALSE(Shown(At(250, 460)));
    EXPECT_EQ(CountRow(400, Red), 400);
    EXPECT_EQ(CountColumn(250, Red), 150);

    hidden.isHidden = false;
    black.Uninitialize();
    Frame();
    EXPECT_TRUE(Red(At(450, 340)));
    for (ScreenQuad* quad : {&red, &hidden})
        quad->Uninitialize();
}

// Made and deleted between frames, with or without Uninitialize: under the sanitizers nothing the
// renderer walks may point at a freed sprite or quad.
TEST_F(SpriteGLTest, SpritesAndQuadsMadeAndDeletedEveryFrameLeaveNothingBehind)
{
    GameObject owner;
    for (int frame = 0; frame < 4; ++frame)
    {
        SCOPED_TRACE(frame);
        auto sprite = std::make_unique<Sprite>(&owner);
        auto quad = std::make_unique<ScreenQuad>();
        sprite->Initialize();
        quad->Initialize();
        quad->isHidden = false;
        Frame();
        if (frame % 2 == 0)
        {
            sprite->Uninitialize();
            quad->Uninitialize();
        }
        sprite.reset();
        quad.reset();
        EXPECT_TRUE(graphics->GetSprites().empty());
        EXPECT_TRUE(graphics->GetScreenQuads().empty());
        Frame();
    }
}

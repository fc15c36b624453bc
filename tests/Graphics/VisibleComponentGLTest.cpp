// Visible components drawn by the real frame pipeline: a window on the test display (run under Xvfb;
// without one the test fails), objects made from archetypes, the presented picture read back.
#include "Graphics/VisibleComponent.h"

#include "Core/CoreEngine.h"
#include "Graphics/FramePipeline.h"
#include "Graphics/Graphics.h"
#include "Graphics/RenderDevice.h"
#include "Input/WindowSystem.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Platform/Gpu/FontAtlas.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
namespace fs = std::filesystem;

fs::path RepositoryAssets() { return fs::path(__FILE__).parent_path().parent_path().parent_path() / "Assets"; }

class VisibleComponentGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(fs::path(scratch.Path()) / "Assets");
        fs::create_directory_symlink(RepositoryAssets() / "Art", fs::path(scratch.Path()) / "Assets" / "Art");
        fs::create_directory_symlink(RepositoryAssets() / "Shaders", fs::path(scratch.Path()) / "Assets" / "Shaders");
        scratch.Write("Assets/GameObjects/RedCube.xml",
                      "<Object><Name>RedCube</Name><VisibleComponent><Mesh>CUBE</Mesh><Diffuse>red.png</Diffuse>"
                      "<IsLit>0</IsLit></VisibleComponent></Object>");
        fs::create_directories(fs::path(scratch.Path()) / "data");
        environment.Set("XDG_DATA_HOME", (scratch / "data").c_str());
        environment.Set("QUILLFEN_HEADLESS", "1");
        previous = fs::current_path();
        fs::current_path(scratch.Path());

        engine = std::make_unique<CoreEngine>();
        auto* window = new WindowSystem("Glowmoth", "QuillfenClass", WIDTH, HEIGHT);
        engine->AddSystem(window);
        ASSERT_TRUE(window->HasWindow()) << "no window: the GL tests need a display (run under Xvfb)";
        graphics = new Graphics();
        engine->AddSystem(graphics);
        ASSERT_NE(graphics->GetPipeline(), nullptr) << "no GL device";
        graphics->ChangeResolution(WIDTH, HEIGHT, false);
        objects = new ObjectManager();
        objects->GetFactory().RegisterComponent("VisibleComponent", new VisibleComponent());
        engine->AddSystem(objects);
    }

    void TearDown() override
    {
        engine.reset();
        FontAtlas::ClearPrivateFontFiles();
        fs::current_path(previous);
    }

    void Frame()
    {
        graphics->Update(0.016);
        int w = 0, h = 0;
        ASSERT_TRUE(graphics->GetPipeline()->GetDevice().ReadPixels(nullptr, w, h, pixels));
        ASSERT_EQ(w, WIDTH);
        ASSERT_EQ(h, HEIGHT);
    }

    bool IsRed(int x, int y) const
    {
        const size_t i = (size_t(y) * WIDTH + size_t(x)) * 4;
        return pixels[i] > 0.9f && pixels[i + 1] < 0.1f && pixels[i + 2] < 0.1f;
    }

    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;

    ScratchFolder scratch;
    ScopedEnvironment environment;
    fs::path previous;
    std::unique_ptr<CoreEngine> engine;
    Graphics* graphics = nullptr;
    ObjectManager* objects = nullptr;
    std::vector<float> pixels;
};
} // namespace

// From the start-up camera, ground point (x, 0, z) lands near pixel (400 + 24.14x, 300 + 24.14z):
// the unit cube at (5, 0, 0) is a red square of about 25 pixels around (521, 300).
TEST_F(VisibleComponentGL, AnUnlitCubeIsDrawnRedWhereItsObjectStands)
{
    const int id = objects->GetFactory().CreateGameObject("RedCube");
    ASSERT_GE(id, 0);
    objects->FindObject(id)->SetPosition({5, 0, 0});
    Frame();
    int left = WIDTH, right = -1;
    for (int x = 0; x < WIDTH; ++x)
        if (IsRed(x, 300))
        {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_GE(right, 0) << "no red on row 300";
    EXPECT_NEAR((left + right) / 2.0, 521.0, 3.0);
    EXPECT_NEAR(right - left + 1, 25.0, 3.0);
    int top = HEIGHT, bottom = -1;
    for (int y = 0; y < HEIGHT; ++y)
        if (IsRed(521, y))
        {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    EXPECT_NEAR((top + bottom) / 2.0, 300.0, 3.0);
    EXPECT_FALSE(IsRed(400, 300));

    // Gone with its object.
    objects->DestroyObject(id);
    Frame();
    EXPECT_FALSE(IsRed(521, 300));
}

// Health bars on the real GL device, under the start-up camera at 800x600: a window on the test
// display (without one the window, and so the test, fails) and the presented picture read back.
#include "Objects/HealthBar.h"

#include "Core/CoreEngine.h"
#include "Graphics/FramePipeline.h"
#include "Graphics/Graphics.h"
#include "Input/WindowSystem.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Platform/Gpu/GLTestWindow.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{

namespace fs = std::filesystem;

fs::path RepositoryAssets()
{
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "Assets";
}

class HealthBarPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The repository's art and effects, an archetype folder of the test's own.
        fs::create_directories(fs::path(scratch.Path()) / "Assets" / "GameObjects");
        fs::create_directory_symlink(RepositoryAssets() / "Art", fs::path(scratch.Path()) / "Assets" / "Art");
        fs::create_directory_symlink(RepositoryAssets() / "Shaders", fs::path(scratch.Path()) / "Assets" / "Shaders");
        scratch.Write("Assets/GameObjects/Soldier.xml", "<Object><Name>Soldier</Name><HealthBar/></Object>");
        fs::create_directories(fs::path(scratch.Path()) / "data");
        environment.Set("XDG_DATA_HOME", (scratch / "data").c_str());
        previous = fs::current_path();
        fs::current_path(scratch.Path());

        PrepareGLTestProcess();
        engine = std::make_unique<CoreEngine>();
        auto* window = new WindowSystem("Glowmoth", "QuillfenClass", 800, 600);
        engine->AddSystem(window);
        ASSERT_TRUE(window->HasWindow()) << "no window: the GL tests need a display (run under Xvfb)";
        objects = new ObjectManager();
        objects->GetFactory().RegisterComponent("HealthBar", new HealthBar());
        engine->AddSystem(objects);
        graphics = new Graphics();
        engine->AddSystem(graphics);
        ASSERT_NE(graphics->GetPipeline(), nullptr) << "no GL device";
        KeepGLDriverLoaded();
        graphics->ChangeResolution(800, 600, false);
        ASSERT_TRUE(graphics->GetPipeline()->HasRenderTargets());
    }

    void TearDown() override
    {
        engine.reset();
        fs::current_path(previous);
    }

    void Frame()
    {
        objects->Update(0.016);
        graphics->Update(0.016);
        int w = 0, h = 0;
        ASSERT_TRUE(graphics->GetPipeline()->GetDevice().ReadPixels(nullptr, w, h, pixels));
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
    }

    bool IsRed(int x, int y) const
    {
        if (x < 0 || x >= 800 || y < 0 || y >= 600)
            return false;
        const size_t i = (size_t(y) * 800 + size_t(x)) * 4;
        return pixels[i] > 0.5f && pixels[i + 1] < 0.2f && pixels[i + 2] < 0.2f;
    }

    /// The red run through (x, y) along the row, in pixels.
    int RedRun(int x, int y) const
    {
        if (!IsRed(x, y))
            return 0;
        int left = x, right = x;
        while (IsRed(left - 1, y))
            --left;
        while (IsRed(right + 1, y))
            ++right;
        return right - left + 1;
    }

    void Project(float x, float y, float z, float& px, float& py) const
    {
        const Vector4 clip = Vector4Transform(Vector4{x, y, z, 1.0f}, graphics->GetViewProjection());
        px = (clip.x / clip.w + 1.0f) * 0.5f * 800.0f;
        py = (1.0f - clip.y / clip.w) * 0.5f * 600.0f;
    }

    ScratchFolder scratch;
    ScopedEnvironment environment;
    fs::path previous;
    std::unique_ptr<CoreEngine> engine;
    ObjectManager* objects = nullptr;
    Graphics* graphics = nullptr;
    std::vector<float> pixels;
};

} // namespace

// The bar's top face is 1 unit long at full health and as long as the health after SetHealth; it
// stands over the owner at (0.07, 0.5, -0.5) from it, and moves with the owner.
TEST_F(HealthBarPictureTest, TheBarIsDrawnRedAsLongAsTheHealthAboveItsOwner)
{
    const int id = objects->GetFactory().CreateGameObject("Soldier");
    ASSERT_EQ(id, 0);
    struct Row
    {
        float health;
        float ownerX;
    };
    for (const Row& row : {Row{1.0f, 0.0f}, Row{0.5f, 0.0f}, Row{1.0f, 6.0f}})
    {
        SCOPED_TRACE(::testing::Message() << "health " << row.health << " at x " << row.ownerX);
        GameObjectSetHealth(id, row.health);
        objects->SetPosition(id, row.ownerX, 0.0f, 0.0f);
        Frame();
        float left = 0, right = 0, cx = 0, cy = 0;
        const float x = row.ownerX + 0.07f;
        Project(x - 0.5f * row.health, 0.55f, -0.5f, left, cy);
        Project(x + 0.5f * row.health, 0.55f, -0.5f, right, cy);
        Project(x, 0.55f, -0.5f, cx, cy);
        // The start-up camera: a unit at the bar's height is about 24.6 pixels.
        EXPECT_NEAR(right - left, 24.6f * row.health, 0.5f);
        EXPECT_NEAR(cx, 400.0f + 24.6f * x, 1.0f);
        EXPECT_NEAR(RedRun(int(cx), int(cy)), right - left, 1.5f);
        EXPECT_FALSE(IsRed(int(cx), int(cy) + 5)) << "0.1 deep: about 2.4 pixels";
    }
    EXPECT_FALSE(IsRed(400, 288)) << "the bar left its first place";
}

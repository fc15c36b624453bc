// Health bars on the real GL device, under the start-up camera at 800x600: a window on the test
// display (without one the window, and so the test, fails) and the presented picture read back.
#include "Graphics/HealthBar.h"

#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Support/RendererFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class HealthBarGLTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        // An archetype folder of the test's own.
        scratch.Write("Assets/GameObjects/Soldier.xml", "<Object><Name>Soldier</Name><HealthBar/></Object>");
        ASSERT_NO_FATAL_FAILURE(StartRenderer({.width = 800, .height = 600}));
        objects = new ObjectManager();
        objects->GetFactory().RegisterComponent("HealthBar", new HealthBar());
        engine->AddSystem(objects);
    }

    void Frame()
    {
        objects->Update(0.016);
        RendererFixture::Frame();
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

    ObjectManager* objects = nullptr; // owned by the engine
};

} // namespace

// The bar's top face is 1 unit long at full health and as long as the health after SetHealth; it
// stands over the owner at (0.07, 0.5, -0.5) from it, and moves with the owner.
TEST_F(HealthBarGLTest, TheBarIsDrawnRedAsLongAsTheHealthAboveItsOwner)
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

// Visible components drawn by the real frame pipeline: a window on the test display (run under Xvfb;
// without one the test fails), objects made from archetypes, the presented picture read back.
#include "Graphics/VisibleComponent.h"

#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Support/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class VisibleComponentGLTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        scratch.Write("Assets/GameObjects/RedCube.xml",
                      "<Object><Name>RedCube</Name><VisibleComponent><Mesh>CUBE</Mesh><Diffuse>red.png</Diffuse>"
                      "<IsLit>0</IsLit></VisibleComponent></Object>");
        ASSERT_NO_FATAL_FAILURE(StartRenderer({.width = WIDTH, .height = HEIGHT}));
        objects = new ObjectManager();
        objects->GetFactory().RegisterComponent("VisibleComponent", new VisibleComponent());
        engine->AddSystem(objects);
    }

    bool IsRed(int x, int y) const
    {
        const size_t i = (size_t(y) * WIDTH + size_t(x)) * 4;
        return pixels[i] > 0.9f && pixels[i + 1] < 0.1f && pixels[i + 2] < 0.1f;
    }

    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;

    ObjectManager* objects = nullptr; // owned by the engine
};
} // namespace

// From the start-up camera, ground point (x, 0, z) lands near pixel (400 + 24.14x, 300 + 24.14z):
// the unit cube at (5, 0, 0) is a red square of about 25 pixels around (521, 300).
TEST_F(VisibleComponentGLTest, AnUnlitCubeIsDrawnRedWhereItsObjectStands)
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

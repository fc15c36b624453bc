// Where the renderer's light passes put the real light components, read back from the light pass
// effect after a frame at the start-up camera. Needs a display (run under Xvfb); fails without one.
#include "Graphics/CylinderLight.h"
#include "Graphics/DirectionalLight.h"
#include "Graphics/FramePipeline.h"
#include "Graphics/Graphics.h"
#include "Graphics/PointLight.h"
#include "Graphics/ShaderEffect.h"
#include "Objects/GameObject.h"
#include "Objects/TwoPointTransform.h"
#include "Platform/Gpu/OGLEffect.h"
#include "Support/RendererFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

class LightPlacementTest : public RendererFixture
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRenderer({.width = 800, .height = 600})); }

    void TearDown() override
    {
        objects.clear(); // the lights leave the renderer's lists as they go
        RendererFixture::TearDown();
    }

    GameObject* Object(const Vector3d& position)
    {
        objects.push_back(std::make_unique<GameObject>());
        objects.back()->SetPosition(position);
        return objects.back().get();
    }

    template <class T> T* Add(GameObject* owner)
    {
        auto* component = new T(owner);
        owner->AddComponent(component);
        return component;
    }

    std::vector<float> Read(const char* name, unsigned count)
    {
        ShaderEffect* light = graphics->GetPipeline()->GetEffect(1);
        EXPECT_NE(light, nullptr);
        std::vector<float> value(count, -999.0f);
        if (light != nullptr)
        {
            EXPECT_TRUE(light->GetEffect().GetValue(light->GetEffect().FindParameter(name), value.data(),
                                                    count * sizeof(float)))
                << name;
        }
        return value;
    }

    // Where a point of the light volume's own space ends up in the world.
    Vector3 Place(const std::vector<float>& model, float x, float y, float z)
    {
        Matrix m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m.m[r][c] = model[size_t(r * 4 + c)];
        const Vector4 p = Vector4Transform(Vector4{x, y, z, 1.0f}, m);
        return Vector3{p.x, p.y, p.z};
    }

    std::vector<std::unique_ptr<GameObject>> objects;
};

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance = 1e-4f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

void ExpectNear(const Vector3& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
    EXPECT_NEAR(actual.z, z, 1e-4f);
}
} // namespace

// A still point light: the sphere scaled by 2 max at owner + offset; the centre in camera space.
TEST_F(LightPlacementTest, PointLightSitsAtItsOwnerPlusOffset)
{
    PointLight* light = Add<PointLight>(Object(Vector3d{3, 0, 4}));
    light->SetOffset(Vector3d{0, 1, 0});
    light->Initialize();
    graphics->Update(0.016);
    ExpectNear(Read("gModel", 16), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 3, 1, 4, 1});
    ExpectNear(Read("gLightPos_cam", 4), {3, -4, -29, 1});
    ExpectNear(Read("gColor", 3), {1, 1, 1});
}

// The box is centred on the segment and its x axis runs along the segment seen from above, whatever
// the slope; it is 4 half-lengths long, so its +x end lies half a segment beyond the second point.
TEST_F(LightPlacementTest, CylinderBoxLiesAlongItsSegment)
{
    struct Row
    {
        const char* name;
        Vector3d p0, p1;
        Vector3 plusXEnd; // where the box's local (0.5, 0, 0) lands
        float theta;
    };
    const float pi = 3.14159265f;
    const Row rows[] = {
        {"along +z", {0, 0, 0}, {0, 0, 4}, {0, 0, 6}, -pi / 2},
        {"along -x", {4, 0, 0}, {0, 0, 0}, {-2, 0, 0}, pi},
        {"rising diagonal", {1, 0, 1}, {3, 2, 3}, {0, 0, 0}, -pi / 4}, // end not checked: the slope lengthens the box
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GameObject* owner = Object(Vector3d{});
        TwoPointTransform* ends = Add<TwoPointTransform>(owner);
        ends->SetPoint0(row.p0);
        ends->SetPoint1(row.p1);
        CylinderLight* light = Add<CylinderLight>(owner);
        light->Initialize();
        graphics->Update(0.016);
        const std::vector<float> model = Read("gModel", 16);
        // Row 0 of S x Ry(theta) x T is 4 len (cos theta, 0, -sin theta).
        const float angle = std::atan2(-model[2], model[0]);
        EXPECT_NEAR(std::remainder(angle - row.theta, 2 * pi), 0.0f, 1e-4f);
        const Vector3 mid{(row.p0.x + row.p1.x) / 2, (row.p0.y + row.p1.y) / 2, (row.p0.z + row.p1.z) / 2};
        const Vector3 centre = Place(model, 0, 0, 0);
        ExpectNear(centre, mid.x, mid.y, mid.z);
        if (row.p0.y == row.p1.y)
        {
            const Vector3 end = Place(model, 0.5f, 0, 0);
            ExpectNear(end, row.plusXEnd.x, row.plusXEnd.y, row.plusXEnd.z);
        }
        light->Uninitialize();
    }
}

TEST_F(LightPlacementTest, CoincidingCylinderEndsLightNothing)
{
    GameObject* owner = Object(Vector3d{});
    TwoPointTransform* ends = Add<TwoPointTransform>(owner);
    ends->SetPoint0(Vector3d{2, 0, 2});
    ends->SetPoint1(Vector3d{2, 0, 2});
    CylinderLight* light = Add<CylinderLight>(owner);
    light->SetMax(7);
    light->Initialize();
    graphics->Update(0.016);
    EXPECT_NE(Read("gMax", 1)[0], 7.0f) << "drawn with no axis";
    for (float v : Read("gModel", 16))
        EXPECT_TRUE(std::isfinite(v));

    ends->SetPoint1(Vector3d{2, 0, 3});
    graphics->Update(0.016);
    EXPECT_EQ(Read("gMax", 1)[0], 7.0f) << "drawn once the ends part";
}

// The default directional light, seen from the start-up camera, shines toward the viewer.
TEST_F(LightPlacementTest, DefaultDirectionalLightPointsAtTheCamera)
{
    DirectionalLight* light = Add<DirectionalLight>(Object(Vector3d{}));
    light->Initialize();
    graphics->Update(0.016);
    ExpectNear(Read("gLightPos_cam", 4), {0, 0, 1, 0});
    ExpectNear(Read("gColor", 3), {1, 1, 1});
    ExpectNear(Read("gSpecularScalar", 1), {1});
}

#include "Graphics/CylinderLight.h"

#include "Graphics/Graphics.h"
#include "Graphics/PointLight.h"
#include "LightTestSupport.h"
#include "Objects/TwoPointTransform.h"
#include "Support/RegisteredFunction.h"

namespace
{
// The script functions these tests call, as the registration binds them.
RegisteredFunction<void (*)(int, float, float, float)> TwoPointTransformSetPoint1{"TwoPointTransform", "SetPoint1"};
RegisteredFunction<void (*)(int, float, float, float)> TwoPointTransformSetColor{"TwoPointTransform", "SetColor"};
RegisteredFunction<float (*)(int)> LightGetColorR{"Light", "GetColorR"};

class CylinderLightTest : public LightTest
{
protected:
    CylinderLightTest()
    {
        Register("PointLight", new PointLight());
        Register("CylinderLight", new CylinderLight());
        Register("TwoPointTransform", new TwoPointTransform());
    }
};
} // namespace

// The point light's elements plus OscillationFactor, which is kept through clones.
TEST_F(CylinderLightTest, ReadsThePointLightSettingsAndTheOscillationFactor)
{
    // An element without settings gives a factor of 1, so the 4 expected below can only have come
    // from the archetype.
    CylinderLight& plain = Find<CylinderLight>(Create("<CylinderLight/>"));
    EXPECT_FLOAT_EQ(plain.GetOscillationFactor(), 1.0f);

    CylinderLight& light = Find<CylinderLight>(
        Create("<CylinderLight><Color><X>0.5</X></Color><Max>3</Max><SpecularScalar>0.75</SpecularScalar>"
               "<OscillationFactor>4</OscillationFactor></CylinderLight>"));
    // The checks run on the clone, so a value lost while reading or while copying fails here
    // alike. Clone returns the base type, hence the cast back.
    std::unique_ptr<GOComponent> clone(light.Clone(nullptr));
    auto& copy = static_cast<CylinderLight&>(*clone);
    EXPECT_FLOAT_EQ(copy.GetOscillationFactor(), 4.0f);
    LightEffect effect;
    copy.SetShaderParameters(effect.Effect());
    // Only X was written, so Y and Z keep their default of 1, as does gMin further down.
    ExpectFloats(effect.Get("gColor", 3), {0.5f, 1, 1});
    EXPECT_FLOAT_EQ(effect.Get("gMax"), 3);
    EXPECT_FLOAT_EQ(effect.Get("gMin"), 1);
    EXPECT_FLOAT_EQ(effect.Get("gSpecularScalar"), 0.75f);
}

// The ends come from the owner's first two-point transform, read at each draw; without one the
// renderer skips the light.
TEST_F(CylinderLightTest, EndsComeFromTheOwnersTwoPointTransform)
{
    Graphics graphics;
    const int bare = Create("<CylinderLight/>");
    const int segment = Create(
        "<CylinderLight/><TwoPointTransform><Point0><X>1</X><Z>1</Z></Point0>"
        "<Point1><X>3</X><Y>2</Y><Z>3</Z></Point1></TwoPointTransform>");
    EXPECT_EQ(graphics.GetCylinderLights().size(), 2u);
    EXPECT_TRUE(graphics.GetPointLights().empty());

    Vector3 first{9, 9, 9}, second{9, 9, 9};
    EXPECT_FALSE(Find<CylinderLight>(bare).GetEnds(first, second));
    ASSERT_TRUE(Find<CylinderLight>(segment).GetEnds(first, second));
    EXPECT_EQ(first.x, 1.0f);
    EXPECT_EQ(first.z, 1.0f);
    EXPECT_EQ(second.y, 2.0f);
    // Moving the end after a first successful read shows that GetEnds looks at the transform again
    // instead of keeping the earlier points.
    TwoPointTransformSetPoint1(segment, 5, 0, 0);
    ASSERT_TRUE(Find<CylinderLight>(segment).GetEnds(first, second));
    EXPECT_EQ(second.x, 5.0f);
    EXPECT_EQ(second.y, 0.0f);
}

// TwoPointTransform.SetColor reaches a cylinder light only: a point light beside it, or an object
// without one, is left alone.
TEST_F(CylinderLightTest, SetColorThroughTheTransformReachesOnlyACylinderLight)
{
    const int cylinder = Create("<CylinderLight/><TwoPointTransform/>");
    const int point = Create("<PointLight/><TwoPointTransform/>");
    const int deleted = Create("<CylinderLight/>");
    // No manager update follows, so the id is tried below straight after the request to destroy.
    manager_->DestroyObject(deleted);

    TwoPointTransformSetColor(cylinder, 0.2f, 0.4f, 0.6f);
    const Vector3d& color = Find<CylinderLight>(cylinder).GetColor();
    EXPECT_FLOAT_EQ(color.x, 0.2f);
    EXPECT_FLOAT_EQ(color.y, 0.4f);
    EXPECT_FLOAT_EQ(color.z, 0.6f);
    EXPECT_FLOAT_EQ(LightGetColorR(cylinder), 0.0f) << "the Light module sees no cylinder";

    // The misses are an object whose light is of another type, a destroyed one, and an id on
    // either side of the slots.
    for (int miss : {point, deleted, -1, manager_->GetSlotCount()})
        TwoPointTransformSetColor(miss, 9, 9, 9);
    EXPECT_FLOAT_EQ(LightGetColorR(point), 1.0f);
    EXPECT_FLOAT_EQ(Find<CylinderLight>(cylinder).GetColor().x, 0.2f);
}

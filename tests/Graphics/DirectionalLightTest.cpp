#include "Graphics/DirectionalLight.h"

#include "Graphics/Graphics.h"
#include "LightTestSupport.h"
#include "Support/RegisteredFunction.h"

#include <cmath>

namespace
{
// The script functions these tests call, as the registration binds them.
RegisteredFunction<void (*)(int, float, double)> DirectionalLightInterpolateIntensity{"DirectionalLight",
                                                                                      "InterpolateIntensity"};
RegisteredFunction<float (*)(int)> DirectionalLightGetIntensity{"DirectionalLight", "GetIntensity"};
RegisteredFunction<void (*)(int, float)> DirectionalLightSetIntensity{"DirectionalLight", "SetIntensity"};
RegisteredFunction<void (*)(int, float, float, float)> DirectionalLightSetColor{"DirectionalLight", "SetColor"};
RegisteredFunction<void (*)(int, float, float, float)> DirectionalLightSetDirection{"DirectionalLight", "SetDirection"};
RegisteredFunction<float (*)(int)> DirectionalLightGetColorR{"DirectionalLight", "GetColorR"};
RegisteredFunction<float (*)(int)> DirectionalLightGetColorG{"DirectionalLight", "GetColorG"};
RegisteredFunction<float (*)(int)> DirectionalLightGetColorB{"DirectionalLight", "GetColorB"};
RegisteredFunction<float (*)(int)> DirectionalLightGetDirectionY{"DirectionalLight", "GetDirectionY"};
RegisteredFunction<float (*)(int)> DirectionalLightGetDirectionX{"DirectionalLight", "GetDirectionX"};
RegisteredFunction<float (*)(int)> DirectionalLightGetDirectionZ{"DirectionalLight", "GetDirectionZ"};

// The start-up camera: at (0, 30, 0) looking down with +z toward the bottom of the screen, so
// world (x, y, z) is (x, -z, y - 30) in camera space.
const Matrix START_VIEW{{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, -30, 1}}};

// Registering in the constructor makes the element known before any test body creates an object
// from it.
class DirectionalLightTest : public LightTest
{
protected:
    DirectionalLightTest() { Register("DirectionalLight", new DirectionalLight()); }
};
} // namespace

// Archetype elements in any subset; the pass gets colour x intensity, the direction toward the
// light in camera space, and the specular scalar x intensity.
TEST_F(DirectionalLightTest, ArchetypeSettingsReachTheLightPass)
{
    struct Row
    {
        const char* name;
        const char* element;
        std::vector<float> color, toLight;
        float specularFactor, specularScalar;
    };
    // The direction is normalised, negated and then turned by the view: (2, 0, 0) becomes (-1, 0,
    // 0), and straight down becomes (0, 1, 0), which the view's second row maps to (0, 0, 1). With
    // w = 0 the view's translation of -30 has no effect. Y is written as 0 where only another axis
    // should count, because it defaults to -1. Intensity 2 scales the colour past 1 without a
    // clamp and doubles the specular scalar, but leaves the specular factor alone.
    const Row rows[] = {
        {"empty element: white, straight down", "<DirectionalLight/>", {1, 1, 1}, {0, 0, 1, 0}, 10, 1},
        {"every element",
         "<DirectionalLight><Color><X>0.5</X><Y>0.25</Y><Z>1</Z></Color><Intensity>2</Intensity>"
         "<Direction><X>2</X><Y>0</Y><Z>0</Z></Direction><SpecularFactor>20</SpecularFactor>"
         "<SpecularScalar>0.25</SpecularScalar></DirectionalLight>",
         {1, 0.5f, 2}, {-1, 0, 0, 0}, 20, 0.5f},
        {"unnormalised, toward +z", "<DirectionalLight><Direction><Y>0</Y><Z>-3</Z></Direction></DirectionalLight>",
         {1, 1, 1}, {0, -1, 0, 0}, 10, 1},
        {"no direction shines down", "<DirectionalLight><Direction><Y>0</Y></Direction></DirectionalLight>",
         {1, 1, 1}, {0, 0, 1, 0}, 10, 1},
        {"zero intensity", "<DirectionalLight><Intensity>0</Intensity></DirectionalLight>", {0, 0, 0}, {0, 0, 1, 0}, 10, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DirectionalLight& light = Find<DirectionalLight>(Create(row.element));
        // A new effect for each row keeps a parameter the light failed to set from passing with
        // the previous row's value.
        LightEffect effect;
        light.SetShaderParameters(START_VIEW, effect.Effect());
        ExpectFloats(effect.Get("gColor", 3), row.color);
        ExpectFloats(effect.Get("gLightPos_cam", 4), row.toLight);
        EXPECT_FLOAT_EQ(effect.Get("gSpecularFactor"), row.specularFactor);
        EXPECT_FLOAT_EQ(effect.Get("gSpecularScalar"), row.specularScalar);
    }
}

// Each request restarts the clock from the intensity reached; the end is the target exactly.
TEST_F(DirectionalLightTest, IntensityFadesRestartFromWhereTheyAre)
{
    const int id = Create("<DirectionalLight/>");
    DirectionalLight& light = Find<DirectionalLight>(id);
    DirectionalLightInterpolateIntensity(id, 0.0f, 2.0);
    light.Update(1.0);
    EXPECT_FLOAT_EQ(DirectionalLightGetIntensity(id), 0.5f);
    // The 70 steps add 1.12 seconds to a fade with 1 second left. The overshoot must stop at the
    // target, hence the exact comparison.
    for (int i = 0; i < 70; ++i)
        light.Update(0.016);
    EXPECT_EQ(DirectionalLightGetIntensity(id), 0.0f);

    DirectionalLightInterpolateIntensity(id, 1.0f, 1.0);
    light.Update(0.5);
    EXPECT_FLOAT_EQ(DirectionalLightGetIntensity(id), 0.5f);
    // The fade works from its starting value and the elapsed time, not from the current intensity:
    // 0.75 of the second has passed after the next update, so the 3 is lost.
    DirectionalLightSetIntensity(id, 3.0f);
    light.Update(0.25);
    EXPECT_FLOAT_EQ(DirectionalLightGetIntensity(id), 0.75f) << "a running fade overwrites a set";
    // The elapsed time is now 1.25 seconds of 1, and the fade ends on its target.
    light.Update(0.5);
    EXPECT_EQ(DirectionalLightGetIntensity(id), 1.0f);

    DirectionalLightSetIntensity(id, 0.3f);
    light.Update(0.5);
    EXPECT_FLOAT_EQ(DirectionalLightGetIntensity(id), 0.3f) << "an ended fade stays idle";
}

TEST_F(DirectionalLightTest, ScriptFunctionsReachOnlyALiveDirectionalLight)
{
    const int id = Create("<DirectionalLight/>");
    const int deleted = Create("<DirectionalLight/>");
    manager_->DestroyObject(deleted);
    auto* plain = new GameObject();
    manager_->AddObject(plain);

    DirectionalLightSetColor(id, 0.1f, 0.2f, 0.3f);
    // A zero direction is legal to store; the fallback to straight down is applied when the light
    // pass is set up and doesn't show in the getters.
    DirectionalLightSetDirection(id, 0, 0, 0);
    EXPECT_FLOAT_EQ(DirectionalLightGetColorR(id), 0.1f);
    EXPECT_FLOAT_EQ(DirectionalLightGetColorG(id), 0.2f);
    EXPECT_FLOAT_EQ(DirectionalLightGetColorB(id), 0.3f);
    EXPECT_EQ(DirectionalLightGetDirectionY(id), 0.0f) << "kept as stored";
    DirectionalLightSetDirection(id, 1, -2, 3);
    EXPECT_EQ(DirectionalLightGetDirectionX(id), 1.0f);
    EXPECT_EQ(DirectionalLightGetDirectionY(id), -2.0f);
    EXPECT_EQ(DirectionalLightGetDirectionZ(id), 3.0f);
    EXPECT_EQ(DirectionalLightGetIntensity(id), 1.0f);

    // In turn: a negative id, an object without the component, a destroyed object, the first id
    // past the slots and one far beyond them. Setters must ignore these, and getters answer 0.
    for (int miss : {-1, plain->GetId(), deleted, manager_->GetSlotCount(), 1 << 30})
    {
        SCOPED_TRACE(miss);
        DirectionalLightSetColor(miss, 9, 9, 9);
        DirectionalLightSetDirection(miss, 9, 9, 9);
        DirectionalLightSetIntensity(miss, 9);
        DirectionalLightInterpolateIntensity(miss, 9, 1.0);
        EXPECT_EQ(DirectionalLightGetColorR(miss), 0.0f);
        EXPECT_EQ(DirectionalLightGetColorG(miss), 0.0f);
        EXPECT_EQ(DirectionalLightGetColorB(miss), 0.0f);
        EXPECT_EQ(DirectionalLightGetDirectionX(miss), 0.0f);
        EXPECT_EQ(DirectionalLightGetDirectionY(miss), 0.0f);
        EXPECT_EQ(DirectionalLightGetDirectionZ(miss), 0.0f);
        EXPECT_EQ(DirectionalLightGetIntensity(miss), 0.0f);
    }
    EXPECT_FLOAT_EQ(DirectionalLightGetColorR(id), 0.1f);
    // Had one of the missed fade requests landed on the live light, this update would have moved
    // its intensity toward 9.
    Find<DirectionalLight>(id).Update(0.5);
    EXPECT_EQ(DirectionalLightGetIntensity(id), 1.0f);
}

TEST_F(DirectionalLightTest, RendererListHoldsInitialisedLightsOnly)
{
    Graphics graphics;
    const int id = Create("<DirectionalLight/>");
    DirectionalLight& light = Find<DirectionalLight>(id);
    ASSERT_EQ(graphics.GetDirectionalLights().size(), 1u);
    // The list holds pointers to the renderer's base class. The cast compares like with like,
    // since a base can sit at another address than the whole object.
    EXPECT_EQ(graphics.GetDirectionalLights()[0], static_cast<GraphicsDirectionalLight*>(&light));

    std::unique_ptr<GOComponent> clone(light.Clone(nullptr));
    EXPECT_EQ(graphics.GetDirectionalLights().size(), 1u) << "a clone is listed only once initialised";
    // Initialize adds the light to the list even though the clone has no owner, and destroying it
    // takes it out again.
    clone->Initialize();
    EXPECT_EQ(graphics.GetDirectionalLights().size(), 2u);
    clone.reset();
    EXPECT_EQ(graphics.GetDirectionalLights().size(), 1u);

    manager_->DestroyObject(id);
    // The manager gets an update before the list is read; the destroyed object's light must then
    // be gone without a call to the renderer.
    manager_->Update(0.016);
    EXPECT_TRUE(graphics.GetDirectionalLights().empty());
}

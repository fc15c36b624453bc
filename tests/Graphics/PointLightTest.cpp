#include "Graphics/PointLight.h"

#include "Core/Random.h"
#include "Graphics/CylinderLight.h"
#include "Graphics/Graphics.h"
#include "LightTestSupport.h"
#include "Support/RegisteredFunction.h"

#include <cmath>

namespace
{
// The script functions these tests call, as the registration binds them.
RegisteredFunction<void (*)(int, float, float, float)> LightSetColor{"Light", "SetColor"};
RegisteredFunction<void (*)(int, float)> LightSetMax{"Light", "SetMax"};
RegisteredFunction<void (*)(int, float)> LightSetMin{"Light", "SetMin"};
RegisteredFunction<void (*)(int, float, float, float)> LightSetOffset{"Light", "SetOffset"};
RegisteredFunction<float (*)(int)> LightGetColorR{"Light", "GetColorR"};
RegisteredFunction<float (*)(int)> LightGetColorG{"Light", "GetColorG"};
RegisteredFunction<float (*)(int)> LightGetColorB{"Light", "GetColorB"};
RegisteredFunction<float (*)(int)> LightGetMax{"Light", "GetMax"};
RegisteredFunction<float (*)(int)> LightGetMin{"Light", "GetMin"};
RegisteredFunction<float (*)(int)> LightGetOffsetX{"Light", "GetOffsetX"};
RegisteredFunction<float (*)(int)> LightGetOffsetY{"Light", "GetOffsetY"};
RegisteredFunction<float (*)(int)> LightGetOffsetZ{"Light", "GetOffsetZ"};
RegisteredFunction<void (*)(int, float, float, float, double)> LightInterpolateTo{"Light", "InterpolateTo"};

class PointLightTest : public LightTest
{
protected:
    // GoogleTest builds a new fixture for each test, so this registration is in place before a
    // body calls Create.
    PointLightTest() { Register("PointLight", new PointLight()); }
};

struct ReadRow
{
    const char* name;
    const char* element;
    std::vector<float> color;
    // Rows are filled by position and max stands before min: the archetype with Min 2 and Max 6 is
    // written as 6, 2.
    float max, min, specularFactor, specularScalar;
    Vector3d offset;
};
} // namespace

// Every element is optional; what the archetype gives reaches the light pass, what it lacks keeps
// the defaults.
TEST_F(PointLightTest, ArchetypeSettingsReachTheLightPass)
{
    // Defaults hold per component, as the last row shows: with only Y = 0 given, colour (1, 1, 1)
    // becomes (1, 0, 1), and an offset with only Z = -4 becomes (0, 0, -4).
    const ReadRow rows[] = {
        {"empty element", "<PointLight/>", {1, 1, 1}, 1, 1, 10, 0.5f, {0, 0, 0}},
        {"every element",
         "<PointLight><Color><X>0.25</X><Y>0.5</Y><Z>0.75</Z></Color><Min>2</Min><Max>6</Max>"
         "<Offset><X>1</X><Y>2</Y><Z>3</Z></Offset><FlickerMagnitude>0</FlickerMagnitude>"
         "<FlickerTimestep>0.1</FlickerTimestep><SpecularFactor>32</SpecularFactor>"
         "<SpecularScalar>0.125</SpecularScalar></PointLight>",
         {0.25f, 0.5f, 0.75f}, 6, 2, 32, 0.125f, {1, 2, 3}},
        {"partial colour and offset", "<PointLight><Color><Y>0</Y></Color><Offset><Z>-4</Z></Offset></PointLight>",
         {1, 0, 1}, 1, 1, 10, 0.5f, {0, 0, -4}},
    };
    for (const ReadRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        PointLight& light = Find<PointLight>(Create(row.element));
        LightEffect effect;
        light.SetShaderParameters(effect.Effect());
        ExpectFloats(effect.Get("gColor", 3), row.color);
        EXPECT_FLOAT_EQ(effect.Get("gMax"), row.max);
        EXPECT_FLOAT_EQ(effect.Get("gMin"), row.min);
        EXPECT_FLOAT_EQ(effect.Get("gSpecularFactor"), row.specularFactor);
        EXPECT_FLOAT_EQ(effect.Get("gSpecularScalar"), row.specularScalar);
        // The offset is read from the light, not the effect. UpdateFlicker has not run here, so
        // the centre is the archetype's offset alone.
        const Vector3 centre = light.GetCentreOffset();
        EXPECT_FLOAT_EQ(centre.x, row.offset.x);
        EXPECT_FLOAT_EQ(centre.y, row.offset.y);
        EXPECT_FLOAT_EQ(centre.z, row.offset.z);
    }
}

// The wander with fixed draws: the first call only plans the step, later calls move by dt / length
// of the planned velocity, and a new step aims at a fresh point from where the light is.
TEST_F(PointLightTest, FlickerFollowsItsPlannedSteps)
{
    PointLight& light = Find<PointLight>(
        Create("<PointLight><FlickerMagnitude>0.4</FlickerMagnitude><FlickerTimestep>0.2</FlickerTimestep></PointLight>"));
    // Two steps of four draws. The first gives length 0.2 and the target (0.2, -0.2, 0); the
    // second gives length 0.1 and, with 0.5 on each axis, the origin as target.
    Random::Feed({0.5, 1, 0, 0.5, 0, 0.5, 0.5, 0.5});

    light.UpdateFlicker(0.02);
    EXPECT_FLOAT_EQ(light.GetFlickerStepLength(), 0.2f);
    EXPECT_EQ(light.GetFlickerPositionOffset().x, 0.0f) << "the planning call moves nothing";
    EXPECT_EQ(light.GetFlickerRadiusOffset(), 0.0f);

    light.UpdateFlicker(0.02); // clamped to 0.016
    // One call covers 0.016 / 0.2 = 0.08 of the step, and 0.08 * 0.2 = 0.016.
    EXPECT_NEAR(light.GetFlickerPositionOffset().x, 0.016f, 1e-6f);
    EXPECT_NEAR(light.GetFlickerPositionOffset().y, -0.016f, 1e-6f);
    EXPECT_NEAR(light.GetFlickerPositionOffset().z, 0.0f, 1e-6f);
    // The radius shrinks with the length of the planned move: sqrt(0.2 * 0.2 + 0.2 * 0.2) =
    // 0.282843, times 0.08 = 0.022627.
    EXPECT_NEAR(light.GetFlickerRadiusOffset(), -0.022627f, 1e-6f);

    // Twelve more moves make thirteen, so x is 13 * 0.016 = 0.208. After twelve moves only 0.192 s
    // of the 0.2 s step were used, so the thirteenth still runs in full and passes the target.
    for (int call = 3; call <= 14; ++call)
        light.UpdateFlicker(0.02);
    EXPECT_NEAR(light.GetFlickerPositionOffset().x, 0.208f, 1e-5f);
    EXPECT_NEAR(light.GetFlickerPositionOffset().y, -0.208f, 1e-5f);
    EXPECT_NEAR(light.GetFlickerRadiusOffset(), -0.294156f, 1e-5f);
    EXPECT_NEAR(light.GetReach(), 1.0f - 0.294156f, 1e-5f);

    // The step is used up at 0.208 s, so this call plans the next one. A length draw of 0 gives
    // half the timestep, where 0.5 gave all of it.
    light.UpdateFlicker(0.02);
    EXPECT_NEAR(light.GetFlickerStepLength(), 0.1f, 1e-6f);
    EXPECT_EQ(Random::FedLeft(), 0u) << "each step draws length, x, y, z";
    light.UpdateFlicker(0.02);
    // The new step starts from the overshot 0.208 and heads for 0: 0.208 - 0.208 * 0.016 / 0.1 =
    // 0.17472.
    EXPECT_NEAR(light.GetFlickerPositionOffset().x, 0.17472f, 1e-5f);

    // A dimmed light snaps home at its next step and stays there.
    light.SetMax(0.05f);
    // 40 * 0.016 = 0.64 s outlasts the running 0.1 s step, so a new step comes due with the max
    // already lowered.
    for (int call = 0; call < 40; ++call)
        light.UpdateFlicker(0.016);
    EXPECT_EQ(light.GetFlickerPositionOffset().x, 0.0f);
    EXPECT_EQ(light.GetFlickerPositionOffset().y, 0.0f);
    EXPECT_EQ(light.GetFlickerRadiusOffset(), 0.0f);
    EXPECT_FLOAT_EQ(light.GetReach(), 0.05f);
}

// Settings that must never move the light, nor make a NaN of its place or reach.
TEST_F(PointLightTest, StillOrOddFlickerSettingsStayFinite)
{
    struct Row
    {
        const char* name;
        const char* element;
        // The rows give no Offset, so a centre that leaves zero can only come from the flicker.
        bool moves;
    };
    // NaN fails every ordered comparison, so a check for "zero or less" alone would let it
    // through. The last row is the control: it proves the loop below can see a move.
    const Row rows[] = {
        {"no magnitude", "<PointLight><FlickerTimestep>0.2</FlickerTimestep></PointLight>", false},
        {"negative magnitude", "<PointLight><FlickerMagnitude>-1</FlickerMagnitude><FlickerTimestep>0.2</FlickerTimestep></PointLight>", false},
        {"zero timestep", "<PointLight><FlickerMagnitude>0.4</FlickerMagnitude></PointLight>", false},
        {"negative timestep", "<PointLight><FlickerMagnitude>0.4</FlickerMagnitude><FlickerTimestep>-0.2</FlickerTimestep></PointLight>", false},
        {"NaN timestep", "<PointLight><FlickerMagnitude>0.4</FlickerMagnitude><FlickerTimestep>nan</FlickerTimestep></PointLight>", false},
        {"small max", "<PointLight><Max>0.1</Max><FlickerMagnitude>0.4</FlickerMagnitude><FlickerTimestep>0.2</FlickerTimestep></PointLight>", false},
        {"normal", "<PointLight><FlickerMagnitude>0.4</FlickerMagnitude><FlickerTimestep>0.05</FlickerTimestep></PointLight>", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PointLight& light = Find<PointLight>(Create(row.element));
        Random::Seed(3);
        bool moved = false;
        // 200 * 0.016 = 3.2 s, time for many steps of the control row's 0.05 s timestep.
        for (int call = 0; call < 200; ++call)
        {
            light.UpdateFlicker(0.016);
            const Vector3 c = light.GetCentreOffset();
            ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
            ASSERT_TRUE(std::isfinite(light.GetReach()));
            moved = moved || c.x != 0.0f || c.y != 0.0f || c.z != 0.0f;
        }
        EXPECT_EQ(moved, row.moves);
    }
}

// The Light module reaches the first PointLight of a live object; every miss reads 0 or -1 and
// changes nothing. A cylinder light is not a point light.
TEST_F(PointLightTest, ScriptFunctionsReachOnlyALivePointLight)
{
    Register("CylinderLight", new CylinderLight());
    const int id = Create("<PointLight/>");
    const int cylinder = Create("<CylinderLight/>");
    const int deleted = Create("<PointLight/>");
    // No manager Update follows, so the id must stop answering as soon as DestroyObject returns.
    manager_->DestroyObject(deleted);

    LightSetColor(id, 0.1f, 0.2f, 0.3f);
    LightSetMax(id, 5);
    LightSetMin(id, 2);
    LightSetOffset(id, 1, 2, 3);
    EXPECT_FLOAT_EQ(LightGetColorR(id), 0.1f);
    EXPECT_FLOAT_EQ(LightGetColorG(id), 0.2f);
    EXPECT_FLOAT_EQ(LightGetColorB(id), 0.3f);
    EXPECT_FLOAT_EQ(LightGetMax(id), 5);
    EXPECT_FLOAT_EQ(LightGetMin(id), 2);
    EXPECT_FLOAT_EQ(LightGetOffsetX(id), 1);
    EXPECT_FLOAT_EQ(LightGetOffsetY(id), 2);
    EXPECT_FLOAT_EQ(LightGetOffsetZ(id), 3);

    // The misses are an id below the range, a live object without a point light, a deleted object,
    // the first id past the slots and one far past them.
    for (int miss : {-1, cylinder, deleted, manager_->GetSlotCount(), 1 << 30})
    {
        SCOPED_TRACE(miss);
        LightSetColor(miss, 9, 9, 9);
        LightSetMax(miss, 9);
        LightSetMin(miss, 9);
        LightSetOffset(miss, 9, 9, 9);
        LightInterpolateTo(miss, 9, 9, 9, 1.0);
        EXPECT_EQ(LightGetColorR(miss), 0.0f);
        EXPECT_EQ(LightGetColorG(miss), 0.0f);
        EXPECT_EQ(LightGetColorB(miss), 0.0f);
        EXPECT_EQ(LightGetOffsetX(miss), 0.0f);
        EXPECT_EQ(LightGetOffsetY(miss), 0.0f);
        EXPECT_EQ(LightGetOffsetZ(miss), 0.0f);
        // Max and min answer -1 on a miss, while colour and offset answer 0.
        EXPECT_EQ(LightGetMax(miss), -1.0f);
        EXPECT_EQ(LightGetMin(miss), -1.0f);
    }
    // The cylinder light was one of the misses and still has its default colour, so the 9s did not
    // reach it.
    EXPECT_FLOAT_EQ(Find<CylinderLight>(cylinder).GetColor().x, 1.0f);
    EXPECT_FLOAT_EQ(LightGetColorR(id), 0.1f);
}

// The colour fade runs with the object updates, ends exactly on its target and is overwritten a
// set made during it; a clone carries the running fade on.
TEST_F(PointLightTest, ColourFadeEndsOnItsTarget)
{
    const int id = Create("<PointLight/>");
    PointLight& light = Find<PointLight>(id);
    LightInterpolateTo(id, 0, 0, 0, 1.0);
    // Half of the 1 s fade from 1 to 0 has run, which leaves 0.5.
    for (int i = 0; i < 5; ++i)
        light.Update(0.1);
    EXPECT_NEAR(LightGetColorR(id), 0.5f, 1e-6f);
    EXPECT_NEAR(LightGetColorB(id), 0.5f, 1e-6f);

    LightSetColor(id, 1, 1, 1);
    // The clone is taken with 0.5 s of the fade left and belongs to this pointer, not to an
    // object.
    std::unique_ptr<GOComponent> clone(light.Clone(nullptr));
    auto& copy = static_cast<PointLight&>(*clone);
    // The value comes from the elapsed 0.6 s and the fade's own start, not from the colour just
    // set: 1 - 0.6 = 0.4.
    light.Update(0.1);
    EXPECT_NEAR(LightGetColorR(id), 0.4f, 1e-6f) << "the running fade overwrote the set";
    // 44 * 0.016 = 0.704 s, more than the 0.4 s the light has left and the 0.5 s the clone has
    // left.
    for (int i = 0; i < 44; ++i) // 0.7 s past the end at 0.016
    {
        light.Update(0.016);
        copy.Update(0.016);
    }
    EXPECT_EQ(LightGetColorR(id), 0.0f) << "not below zero";
    EXPECT_EQ(copy.GetColor().x, 0.0f);
}

// Listed while initialised, and never left in the renderer's list after it is gone, even when an
// object is deleted without Uninitialize.
TEST_F(PointLightTest, RendererListHoldsInitialisedLightsOnly)
{
    Graphics graphics;
    const int id = Create("<PointLight/>");
    PointLight& light = Find<PointLight>(id);
    ASSERT_EQ(graphics.GetPointLights().size(), 1u);
    // The list holds base pointers; the cast makes the same conversion, which may change the
    // address.
    EXPECT_EQ(graphics.GetPointLights()[0], static_cast<GraphicsPointLight*>(&light));
    EXPECT_TRUE(graphics.GetCylinderLights().empty());

    {
        // The inner scope ends without Uninitialize, so the destructor has to take this light off
        // the list.
        PointLight loose;
        loose.Initialize();
        EXPECT_EQ(graphics.GetPointLights().size(), 2u);
    }
    EXPECT_EQ(graphics.GetPointLights().size(), 1u);

    manager_->DestroyObject(id);
    manager_->Update(0.016);
    EXPECT_TRUE(graphics.GetPointLights().empty());
}

// A clone of a listed light is listed only by its own Initialize: neither its removal nor its deletion
// takes the source out, and once both are gone the list is empty.
TEST_F(PointLightTest, AClonedListedLightLeavesNothingInTheList)
{
    Register("CylinderLight", new CylinderLight());
    struct Row
    {
        const char* name;
        const char* element;
        // Both getters share one signature, so a member pointer lets the same steps run on either
        // list.
        const std::vector<GraphicsPointLight*>& (Graphics::*list)() const;
    };
    const Row rows[] = {
        {"point light", "<PointLight/>", &Graphics::GetPointLights},
        {"cylinder light", "<CylinderLight/>", &Graphics::GetCylinderLights},
    };
    Graphics graphics;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Kept by reference, so each later check sees the list as it stands then.
        const std::vector<GraphicsPointLight*>& list = (graphics.*row.list)();
        const int id = Create(row.element);
        ASSERT_EQ(list.size(), 1u);
        GraphicsPointLight* source = list[0];
        // A cast across from the renderer's base to the component base, checked at run time; it
        // gives null if the object is not a component.
        auto* sourceComponent = dynamic_cast<GOComponent*>(source);
        ASSERT_NE(sourceComponent, nullptr);
        const std::vector<GraphicsPointLight*> onlySource{source};

        std::unique_ptr<GOComponent>(sourceComponent->Clone(nullptr)).reset();
        EXPECT_EQ(list, onlySource) << "an unlisted clone deleted";
        std::unique_ptr<GOComponent> clone(sourceComponent->Clone(nullptr));
        EXPECT_EQ(list, onlySource) << "a clone is not listed before its Initialize";
        // This clone was never initialised, so its Uninitialize must not remove the source's
        // entry.
        clone->Uninitialize();
        EXPECT_EQ(list, onlySource) << "the clone's Uninitialize";
        clone->Initialize();
        EXPECT_EQ(list.size(), 2u);

        manager_->DestroyObject(id);
        manager_->Update(0.016);
        // The source is gone by now, so only the clone's address is compared and the old source
        // pointer is not used again.
        EXPECT_EQ(list, std::vector<GraphicsPointLight*>{dynamic_cast<GraphicsPointLight*>(clone.get())});
        // Deleted while still listed. The list must end empty, as the next row expects exactly one
        // entry after its Create.
        clone.reset();
        EXPECT_TRUE(list.empty());
    }
}

// The effect wrapper's handle cache and the effect semantics the draw code relies on: null
// handles for names never cached, values refused for the wrong size, technique checks with their
// message box, and empty effects for missing files.
#include "Graphics/ShaderEffect.h"

#include "Graphics/RenderDevice.h"
#include "Platform/Gpu/GLTestWindow.h"
#include "Platform/Gpu/GpuDeviceFake.h"
#include "Platform/Gpu/OGLEffect.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Loads small effect files through ShaderEffect and reads values back from the effect inside it,
// so a refused write shows up as an unchanged value. A name has to be cached with AddParameter or
// AddTechnique before the wrapper finds a usable handle for it, and the setters take either the
// name or a handle found earlier. The fixture's tests run on the fake backend; the last test opens
// a real GL window for a file with a broken pass.
class ShaderEffectTest : public ::testing::Test
{
protected:
    // The fixture never calls Create on the device: loading an effect and holding its values works
    // without it.
    ShaderEffectTest() : device(std::make_unique<GpuDeviceFake>())
    {
        // Keeps message boxes off the screen; the tests read their text as log lines.
        environment.Set("QUILLFEN_HEADLESS", "1");
    }

    /// The four floats of gColor as the effect holds them.
    static std::vector<float> Color(ShaderEffect& effect)
    {
        std::vector<float> value(4);
        // Looks the parameter up in the effect itself, past the wrapper's cache, so it also works
        // for names that were never cached. The 16 bytes are four floats of 4 bytes.
        EXPECT_TRUE(effect.GetEffect().GetValue(effect.GetEffect().FindParameter("gColor"), value.data(), 16));
        return value;
    }

    ScopedEnvironment environment;
    RenderDevice device;
    const std::string file = GraphicsFixture("Test.fx");
};

TEST_F(ShaderEffectTest, ANameNeverCachedGetsANullHandleThroughWhichNothingIsSet)
{
    ShaderEffect effect(file.c_str(), device);
    const float green[4] = {0, 1, 0, 1};

    EXPECT_EQ(effect.FindHandle("gColor"), NULL_EFFECT_HANDLE);
    // The name resolves to the null handle, so the call does nothing and reports nothing.
    effect.SetValue("gColor", green, sizeof(green));
    EXPECT_EQ(Color(effect), (std::vector<float>{1, 0, 1, 1})) << "still the file's default";
    EXPECT_EQ(effect.FindHandle("gColor"), NULL_EFFECT_HANDLE) << "the null handle was cached";

    // Caching the name later replaces the null handle.
    EXPECT_EQ(effect.AddParameter("gColor"), 0);
    EXPECT_NE(effect.FindHandle("gColor"), NULL_EFFECT_HANDLE);
    effect.SetValue("gColor", green, sizeof(green));
    EXPECT_EQ(Color(effect), (std::vector<float>{0, 1, 0, 1}));
}

// Draw code finds its handles once, at load: a handle is what the cache held then.
TEST_F(ShaderEffectTest, AHandleFoundOnceSetsWhatItsNameWould)
{
    ShaderEffect effect(file.c_str(), device);
    const float green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1};
    // Taken before the name is cached, so it is the null handle and stays so: AddParameter changes
    // the cache, not handles already handed out.
    const EffectHandle early = effect.FindHandle("gColor");
    effect.AddParameter("gColor");
    const EffectHandle handle = effect.FindHandle("gColor");

    effect.SetValue(early, green, sizeof(green));
    EXPECT_EQ(Color(effect), (std::vector<float>{1, 0, 1, 1})) << "found before caching: the null handle";
    effect.SetValue(handle, green, sizeof(green));
    EXPECT_EQ(Color(effect), (std::vector<float>{0, 1, 0, 1}));
    // 12 bytes are offered to a parameter of 16, and the matrix below is too large. Neither writes
    // part of the value, so green stays.
    effect.SetValue(handle, blue, 12);
    effect.SetMatrix(handle, MatrixIdentity());
    EXPECT_EQ(Color(effect), (std::vector<float>{0, 1, 0, 1})) << "a size of another type is refused";
    // The size is right this time, so the null pointer alone is what gets the call refused.
    effect.SetValue(handle, nullptr, sizeof(blue));
    EXPECT_EQ(Color(effect), (std::vector<float>{0, 1, 0, 1}));
}

TEST_F(ShaderEffectTest, AParameterTheEffectLacksIsNotCached)
{
    ShaderEffect effect(file.c_str(), device);
    // AddParameter returns 1 for a name the effect does not declare and 0 once a handle is cached.
    EXPECT_EQ(effect.AddParameter("gNoSuchThing"), 1);
    EXPECT_EQ(effect.FindHandle("gNoSuchThing"), NULL_EFFECT_HANDLE);
    const float value = 3.0f;
    effect.SetFloat("gNoSuchThing", &value); // refused quietly
    EXPECT_EQ(effect.AddParameter("gModel"), 0);
    EXPECT_EQ(effect.AddParameter("gModel"), 0) << "caching twice replaces the handle";
}

TEST_F(ShaderEffectTest, SettersRefuseValuesOfAnotherSize)
{
    ShaderEffect effect(file.c_str(), device);
    effect.AddParameter("gColor");
    effect.AddParameter("gModel");
    effect.AddParameter("gUseTexture");
    const float one = 1.0f;
    const float three[3] = {0, 0, 0};

    // The name is cached, so only the size can refuse these: 4 bytes, then 12, then a whole
    // matrix, against the 16 of gColor.
    effect.SetFloat("gColor", &one);
    effect.SetValue("gColor", three, sizeof(three));
    effect.SetMatrix("gColor", MatrixIdentity());
    EXPECT_EQ(Color(effect), (std::vector<float>{1, 0, 1, 1}));

    const Matrix moved = MatrixTranslation(1, 2, 3);
    effect.SetMatrix("gModel", moved);
    Matrix held{};
    ASSERT_TRUE(effect.GetEffect().GetValue(effect.GetEffect().FindParameter("gModel"), &held, sizeof(held)));
    // The translation (1, 2, 3) lies in the last row, m[3][0] to m[3][2], so m[3][1] is the 2. A
    // transposed copy would have it at m[1][3].
    EXPECT_EQ(held.m[3][1], 2.0f) << "matrices are kept row-major, as the engine computes them";

    // The counterpart of the refusals above: a single float fits this parameter and is stored.
    effect.SetFloat("gUseTexture", &one);
    float use = 0.0f;
    ASSERT_TRUE(effect.GetEffect().GetValue(effect.GetEffect().FindParameter("gUseTexture"), &use, sizeof(use)));
    EXPECT_EQ(use, 1.0f);
}

TEST_F(ShaderEffectTest, TechniqueChecksBoxOnlyForAMissingTechniqueAndStoreTheHandle)
{
    ShaderEffect effect(file.c_str(), device);
    LogCapture capture;
    effect.AddTechnique("Test");
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_NE(effect.FindTechniqueHandle("Test"), NULL_EFFECT_HANDLE);

    effect.AddTechnique("DrawGeometry");
    // Only the missing technique adds a line; the one found before it was silent.
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"DrawGeometry: Failed to verify Technique"}));
    EXPECT_EQ(effect.FindTechniqueHandle("DrawGeometry"), NULL_EFFECT_HANDLE);
    EXPECT_EQ(effect.FindTechniqueHandle("NeverAdded"), NULL_EFFECT_HANDLE);
}

TEST_F(ShaderEffectTest, AMissingFileGivesAnEffectWithoutPassesThatStillTakesEveryCall)
{
    LogCapture capture;
    ShaderEffect effect("Assets\\Shaders\\GPass.fx.missing", device);
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{"ERROR: Could not load effect: Assets/Shaders/GPass.fx.missing"}));
    EXPECT_EQ(effect.GetFileName(), "Assets\\Shaders\\GPass.fx.missing");

    effect.AddTechnique("DrawGeometry");
    EXPECT_EQ(effect.AddParameter("gModel"), 1);
    effect.SetMatrix("gModel", MatrixIdentity());
    const unsigned passes = effect.Begin();
    EXPECT_EQ(passes, 0u);
    for (unsigned pass = 0; pass < passes; ++pass)
        ADD_FAILURE() << "an empty effect has no pass to draw";
    effect.CommitChanges();
    effect.End();
    effect.Release();
    effect.Release();
    EXPECT_EQ(capture.Lines().size(), 2u) << "the technique's box is the only other line";
}

TEST(ShaderEffectGLTest, ATechniqueWithABrokenPassFailsItsCheckButKeepsItsHandle)
{
    ScopedEnvironment environment;
    environment.Set("QUILLFEN_HEADLESS", "1");
    // Needs a real GL context, unlike the tests above.
    GLTestWindow gl;
    ASSERT_TRUE(gl.Open());
    LogCapture capture;
    ShaderEffect effect(GraphicsFixture("BrokenPass.fx").c_str(), gl.device);
    effect.AddTechnique("Broken");
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 matches only at the very start, so this compares the prefix and leaves
    // the rest of the line open.
    EXPECT_EQ(lines[0].rfind("ERROR: Could not load effect: ", 0), 0u);
    EXPECT_EQ(lines[1], "Broken: Failed to verify Technique");
    // The technique exists in the file, so its handle is kept although the check failed; a missing
    // technique gives the null handle.
    EXPECT_NE(effect.FindTechniqueHandle("Broken"), NULL_EFFECT_HANDLE);
    // Begin still counts both passes, the broken one included.
    EXPECT_EQ(effect.Begin(), 2u);
    effect.End();
}
} // namespace

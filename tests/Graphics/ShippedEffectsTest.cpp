// Every effect file the game ships in Assets/Shaders/ compiles, validates and keeps the contract
// the frame pipeline draws by: its technique first, its pass count, and the parameters the renderer
// sets, with the types their byte counts need. Files not written yet are skipped one by one.
#include "Platform/Gpu/OGLEffect.h"

#include "Platform/Gpu/GLTestWindow.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
// Checks the effect files against two tables: one gives each file its technique, pass count and
// parameters, the other gives each parameter name its type. The first test needs no window and
// proves that every listed parameter has a type. The second loads each file that exists on a real
// GL window and compares it with its row. It reads the type straight through the pointer FindRule
// returns, so a parameter added to the first table needs its row in the second as well.
struct ShippedEffect
{
    const char* file;
    const char* technique;
    // Has to match exactly; a pass added to or taken from the file must be changed here too.
    unsigned passes;
    // Names the file must declare. Further parameters in the file are not reported, as only this
    // list is walked.
    std::vector<const char*> parameters;
};

// One effect a row, its parameters wrapped as they fit.
// clang-format off
const ShippedEffect SHIPPED[] = {
    {"GPass.fx", "DrawGeometry", 2,
     {"gModel", "gViewProj", "gDiffuse", "gEmissive", "gNormalMap", "gDynamicEmissive", "gModelView", "gFar", "gNear",
      "gView", "gTiling", "gIsLit", "AlphaModifier", "gSpecularColor", "gDynamicEmissiveColor", "gTime"}},
    {"LPass.fx", "AccumulateLights", 3,
     {"gNear", "gFar", "gDiffuse", "gViewProj", "gGBuffer", "gModelView", "gModel", "gProj", "gDimensions", "gColor",
      "gMax", "gMin", "gLightPos_cam", "gLightDir_cam", "gSpecularFactor", "gSpecularScalar", "gTime"}},
    {"Basic.fx", "Basic", 4,
     {"gDiffuse", "gEmissive", "gSpecular", "gNormalMap", "gDynamicEmissive", "gModel", "gViewProj", "gLBuffer",
      "gModelView", "gDimensions", "gFar", "gNear", "gTiling", "gIsLit", "AlphaModifier", "gSpecularColor",
      "gDynamicEmissiveColor", "gTime", "gHDR", "gDynamicDiffuseColor"}},
    {"Line.fx", "Line", 1, {"gViewProj", "gTime"}},
    {"Post.fx", "Post", 2, {"gSpecular", "gDimensions", "gModel", "AlphaModifier", "gTime", "gPostBuffer0", "gHDR"}},
    {"DownUp.fx", "DownUp", 1, {"gPostBuffer0", "gDimensions", "gOldDimensions"}},
    {"Blur.fx", "Blur", 2, {"gDimensions", "gPostBuffer0"}},
};
// clang-format on

struct TypeRule
{
    const char* parameter;
    EffectParameterType type;
};

// What the renderer and the components hand each parameter: matrices, textures, and values of
// 4, 8, 12 or 16 bytes.
const TypeRule TYPES[] = {
    {"gModel", EffectParameterType::Float4x4},        {"gViewProj", EffectParameterType::Float4x4},
    {"gModelView", EffectParameterType::Float4x4},    {"gView", EffectParameterType::Float4x4},
    {"gProj", EffectParameterType::Float4x4},         {"gDiffuse", EffectParameterType::Texture},
    {"gEmissive", EffectParameterType::Texture},      {"gNormalMap", EffectParameterType::Texture},
    {"gDynamicEmissive", EffectParameterType::Texture}, {"gGBuffer", EffectParameterType::Texture},
    {"gLBuffer", EffectParameterType::Texture},       {"gSpecular", EffectParameterType::Texture},
    {"gPostBuffer0", EffectParameterType::Texture},   {"gDimensions", EffectParameterType::Float4},
    {"gOldDimensions", EffectParameterType::Float4},  {"gLightPos_cam", EffectParameterType::Float4},
    {"gLightDir_cam", EffectParameterType::Float4},   {"gSpecularColor", EffectParameterType::Float3},
    {"gDynamicEmissiveColor", EffectParameterType::Float3}, {"gDynamicDiffuseColor", EffectParameterType::Float3},
    {"gColor", EffectParameterType::Float3},          {"gTiling", EffectParameterType::Float2},
    {"gFar", EffectParameterType::Float},             {"gNear", EffectParameterType::Float},
    {"gTime", EffectParameterType::Float},            {"gIsLit", EffectParameterType::Float},
    {"AlphaModifier", EffectParameterType::Float},    {"gHDR", EffectParameterType::Float},
    {"gMax", EffectParameterType::Float},             {"gMin", EffectParameterType::Float},
    {"gSpecularFactor", EffectParameterType::Float},  {"gSpecularScalar", EffectParameterType::Float},
};

// Returns the first rule with this name, or null when there is none. The std::string on the left
// makes the comparison go by text and not by address.
const TypeRule* FindRule(const std::string& parameter)
{
    for (const TypeRule& rule : TYPES)
        if (parameter == rule.parameter)
            return &rule;
    return nullptr;
}

std::filesystem::path ShaderFolder()
{
    // Climbs from this source file: the first parent_path gives tests/Graphics, the second tests,
    // the third the repository root. Moving this file to another depth breaks the path, and the
    // source tree must be present when the test runs.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets" / "Shaders";
}

TEST(ShippedEffectsTest, EveryParameterTheRendererSetsHasAKnownType)
{
    // Names both the file and the parameter on failure, and goes on to list all gaps in one run.
    for (const ShippedEffect& effect : SHIPPED)
        for (const char* parameter : effect.parameters)
            EXPECT_NE(FindRule(parameter), nullptr) << effect.file << ": " << parameter;
}

TEST(ShippedEffectsTest, CompileValidateAndKeepTheirPassesAndParameters)
{
    // One window serves all files, while each file gets an effect of its own.
    GLTestWindow gl;
    ASSERT_TRUE(gl.Open());
    int checked = 0;
    for (const ShippedEffect& shipped : SHIPPED)
    {
        const std::filesystem::path path = ShaderFolder() / shipped.file;
        if (!std::filesystem::exists(path))
            continue;
        // Counted only after the existence check, so skipped files are left out.
        ++checked;
        SCOPED_TRACE(shipped.file);
        // New for each file, so a logged line belongs to the file named in the trace.
        LogCapture capture;
        OGLEffect effect;
        // A file that does not load ends the whole test, since nothing after this could be checked
        // on it; the later expectations let the loop go on.
        ASSERT_TRUE(effect.LoadFromFile(path.string().c_str()));
        EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
        // Index 0 is the first technique in the file, and it is also the one validated below.
        EXPECT_EQ(effect.FindTechnique(shipped.technique), 0) << "the renderer draws with the first technique";
        EXPECT_TRUE(effect.ValidateTechnique(0));
        EXPECT_EQ(effect.GetPassCount(), shipped.passes);
        for (const char* name : shipped.parameters)
        {
            // A negative index means the parameter is not declared. Its type is asked for only
            // with a valid index, and the loop then continues with the next name.
            const int parameter = effect.FindParameter(name);
            EXPECT_GE(parameter, 0) << name << " is not declared";
            if (parameter >= 0)
            {
                EXPECT_EQ(effect.GetParameterType(parameter), FindRule(name)->type) << name;
            }
        }
    }
    // Skipped files do not fail the test, so the number in the test report is what shows how many
    // were really checked.
    RecordProperty("shipped_effects_checked", checked);
}
} // namespace

// The frame draws each effect's passes by named index: the names must stay those the shipped
// files give their passes, in the files' order, or a pass would draw another pass's lists.
#include "Graphics/FramePipeline.h"

#include "Platform/Gpu/EffectFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct NamedPass
{
    unsigned index;
    const char* name;
};

struct EffectPasses
{
    const char* file;
    std::vector<NamedPass> passes; // every pass of the file
};

// GoogleTest finds this overload by the argument's type and prints the file name for a failing row
// instead of the struct's raw bytes.
void PrintTo(const EffectPasses& row, std::ostream* out)
{
    *out << row.file;
}

class FramePipelineTest : public ::testing::TestWithParam<EffectPasses>
{
};

TEST_P(FramePipelineTest, PassConstantsNameTheShippedPassesInOrder)
{
    const EffectPasses& row = GetParam();
    // Three parent_path calls strip the file name, Graphics and tests, which leaves the root
    // folder that holds Assets.
    const auto path =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets" / "Shaders" / row.file;
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    std::stringstream text;
    text << file.rdbuf();
    EffectDesc desc;
    std::string error;
    ASSERT_TRUE(EffectFile::Parse(text.str().c_str(), desc, error)) << error;
    // Taking techniques[0] below needs at least one entry; the passes of that first technique are
    // the ones compared.
    ASSERT_FALSE(desc.techniques.empty());
    const std::vector<EffectPassDesc>& passes = desc.techniques[0].passes;
    // Equal counts make a pass added to the file fail here even when the names already listed
    // still match.
    ASSERT_EQ(passes.size(), row.passes.size());
    for (const NamedPass& pass : row.passes)
    {
        // Stops the test before the next line could read past the end of the passes.
        ASSERT_LT(pass.index, passes.size()) << pass.name;
        EXPECT_EQ(passes[pass.index].name, pass.name);
    }
}

using P = FramePipeline;
INSTANTIATE_TEST_SUITE_P(
    ShippedEffects, FramePipelineTest,
    ::testing::Values(
        EffectPasses{"GPass.fx", {{P::GEOMETRY_UNMAPPED, "Unmapped"}, {P::GEOMETRY_NORMAL_MAPPED, "NormalMapped"}}},
        EffectPasses{
            "LPass.fx",
            {{P::LIGHT_DIRECTIONAL, "Directional"}, {P::LIGHT_POINT, "Point"}, {P::LIGHT_CYLINDER, "Cylinder"}}},
        EffectPasses{"Basic.fx",
                     {{P::COMPOSITE_GROUND_SHIELDS_ALPHA, "GroundShieldsAlpha"},
                      {P::COMPOSITE_SPRITES, "Sprites"},
                      {P::COMPOSITE_OPAQUE, "Opaque"},
                      {P::COMPOSITE_SHIELDS_ALPHA_AGAIN, "ShieldsAlphaAgain"}}},
        EffectPasses{"Post.fx", {{P::POST_SCENE_AND_BLOOM, "SceneAndBloom"}, {P::POST_OVERLAYS, "Overlays"}}},
        EffectPasses{"Blur.fx", {{P::BLUR_HORIZONTAL, "Horizontal"}, {P::BLUR_VERTICAL, "Vertical"}}}),
    [](const ::testing::TestParamInfo<EffectPasses>& info)
    {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });
} // namespace

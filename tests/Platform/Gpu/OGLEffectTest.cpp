// The effect file format (parsed without GL) and, under Xvfb, what the GL effect does with it:
// values that persist across draws, rebinding after another effect, failed compiles.
#include "Platform/Gpu/OGLEffect.h"

#include "Core/Matrix.h"
#include "Graphics/RenderDevice.h"
#include "Platform/Gpu/GLTestWindow.h"
#include "Platform/Gpu/OGLBuffer.h"
#include "Platform/Gpu/OGLRenderTarget.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <ostream>
#include <string>

namespace
{
// Each shader literal holds exactly two line breaks, both inside its CDATA section. The line
// numbers expected by the BadFile rows count on that, so another line here moves rows such as
// DuplicateTechnique and TwoVertexSources.
constexpr const char* VERTEX = "<VertexShader><![CDATA[\nvec4 VertexMain() { return vec4(inPosition, 1.0); }\n]]></VertexShader>";
constexpr const char* FRAGMENT = "<FragmentShader><![CDATA[\nvoid main() { fxColor = vec4(1.0); }\n]]></FragmentShader>";

// Builds a pass that parses, with the optional State text ahead of both shaders. It adds no line
// break of its own, so a pass without state text spans the four breaks of its two shaders.
std::string Pass(const std::string& state = "")
{
    return "<Pass>" + state + VERTEX + FRAGMENT + "</Pass>";
}

std::string EffectText(const std::string& parameters, const std::string& techniques)
{
    return "<Effect>\n" + parameters + techniques + "</Effect>\n";
}

TEST(OGLEffectTest, ReadsParametersTechniquesPassesAndStates)
{
    const std::string text = EffectText(
        "<Parameter name=\"gModel\" type=\"float4x4\"/>\n"
        "<Parameter name=\"gZero\" type=\"float4x4\">0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0</Parameter>\n"
        "<Parameter name=\"gDimensions\" type=\"float4\">1280, 720 -0.5e-3</Parameter>\n"
        "<Parameter name=\"gTiling\" type=\"float2\"/>\n"
        "<Parameter name=\"gDiffuse\" type=\"texture\" filter=\"point\" address=\"mirror\"/>\n"
        "<Parameter name=\"gNormalMap\" type=\"texture\"/>\n",
        "<Technique name=\"First\">" + Pass() +
            Pass("<State depthTest=\"false\" depthWrite=\"false\" depthFunc=\"greaterequal\" blend=\"additive\" "
                 "cull=\"ccw\" colorWrite=\"ga\"/>") +
            "</Technique>\n<Technique name=\"Second\">" + Pass() + "</Technique>\n");
    EffectDesc desc;
    std::string error;
    // Fatal on failure, as are the size checks further down, because the lines after them index
    // into the vectors.
    ASSERT_TRUE(EffectFile::Parse(text.c_str(), desc, error)) << error;

    ASSERT_EQ(desc.parameters.size(), 6u);
    const EffectParameterDesc& model = desc.parameters[0];
    EXPECT_EQ(model.type, EffectParameterType::Float4x4);
    // In a 4 x 4 matrix stored flat, the indices divisible by 5 (0, 5, 10 and 15) are the
    // diagonal.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(model.defaults[i], i % 5 == 0 ? 1.0f : 0.0f) << "a matrix without text is identity";
    EXPECT_EQ(desc.parameters[1].defaults[0], 0.0f) << "a matrix given as zeros stays zeros";
    // The text "1280, 720 -0.5e-3" mixes a comma with plain spaces and uses an exponent, so both
    // separators and scientific notation must be read. It gives three numbers for a float4, which
    // leaves the fourth at zero.
    const EffectParameterDesc& dimensions = desc.parameters[2];
    EXPECT_EQ(dimensions.defaults[0], 1280.0f);
    EXPECT_EQ(dimensions.defaults[1], 720.0f);
    EXPECT_FLOAT_EQ(dimensions.defaults[2], -0.0005f);
    EXPECT_EQ(dimensions.defaults[3], 0.0f) << "numbers not given are zero";
    EXPECT_EQ(desc.parameters[4].filter, TextureFilter::Point);
    EXPECT_EQ(desc.parameters[4].address, TextureAddress::Mirror);
    // gNormalMap names neither filter nor address, so these two are the defaults of a texture
    // parameter.
    EXPECT_EQ(desc.parameters[5].filter, TextureFilter::Linear);
    EXPECT_EQ(desc.parameters[5].address, TextureAddress::Wrap);

    ASSERT_EQ(desc.techniques.size(), 2u);
    EXPECT_EQ(desc.techniques[0].name, "First");
    ASSERT_EQ(desc.techniques[0].passes.size(), 2u);
    // This pass has no State element at all, so every field shows its default.
    const EffectPassState defaults = desc.techniques[0].passes[0].state;
    EXPECT_TRUE(defaults.depthTest);
    EXPECT_TRUE(defaults.depthWrite);
    EXPECT_EQ(defaults.depthFunc, DepthFunc::LessEqual);
    EXPECT_EQ(defaults.blend, BlendMode::None);
    EXPECT_EQ(defaults.cull, CullMode::None);
    EXPECT_EQ(defaults.colorWrite, COLOR_WRITE_ALL);
    // Each attribute of this pass was given a value other than its default, so an attribute the
    // parser dropped would show up here as the default checked above.
    const EffectPassState set = desc.techniques[0].passes[1].state;
    EXPECT_FALSE(set.depthTest);
    EXPECT_FALSE(set.depthWrite);
    EXPECT_EQ(set.depthFunc, DepthFunc::GreaterEqual);
    EXPECT_EQ(set.blend, BlendMode::Additive);
    EXPECT_EQ(set.cull, CullMode::CounterClockwise);
    // Each letter of "ga" switches on one channel, and the channels not named are off.
    EXPECT_EQ(set.colorWrite, COLOR_WRITE_GREEN | COLOR_WRITE_ALPHA);
    // The source keeps its line breaks and knows the line it starts on.
    EXPECT_NE(desc.techniques[0].passes[0].vertexSource.find("VertexMain() { return"), std::string::npos);
    // The break straight after the CDATA opening is kept as the first character. Trimming it would
    // shift the shader's lines against those of the effect file.
    EXPECT_EQ(desc.techniques[0].passes[0].vertexSource.front(), '\n');
}

// With a comma-decimal locale, the C library's own number parsing stops at the point and would
// read 500.25 as 500. The parser must not depend on that process-wide setting.
TEST(OGLEffectTest, NumbersAreReadInTheCLocaleWhateverTheProcessUses)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A copy is needed because the string setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string saved = previous != nullptr ? previous : "C";
    // A comma-decimal locale, where one exists on this machine.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                          std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    // On a machine with neither locale the test still runs, under the locale that was already set,
    // and the last message tells which case it was.
    EffectDesc desc;
    std::string error;
    const std::string text =
        EffectText("<Parameter name=\"gFar\" type=\"float\">500.25</Parameter>", "<Technique name=\"T\">" + Pass() + "</Technique>");
    const bool parsed = EffectFile::Parse(text.c_str(), desc, error);
    // Restored before the first ASSERT, since a failing ASSERT leaves the function and the changed
    // locale would stay on for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(desc.parameters[0].defaults[0], 500.25f) << (switched ? "under a comma locale" : "C locale only");
}

// One malformed effect text and the error it must give. The name also becomes the test's name
// suffix, so it has to be unique and made of letters, digits or underscores.
struct BadFile
{
    const char* name;
    std::string text;
    // Counted from 1 within text, so it moves when a line break is added ahead of the faulty
    // element.
    int line;
    // A piece the message must contain. An empty string is found in any message, so such a row
    // checks only the line number.
    const char* says;
};

// GoogleTest finds this function by argument lookup and uses it to print the parameter. Without it
// a failing row would be shown as raw bytes.
void PrintTo(const BadFile& row, std::ostream* out)
{
    *out << row.name;
}

class OGLEffectParseErrorTest : public ::testing::TestWithParam<BadFile>
{
};

// Runs once for each row below. A refused text must give a message that starts with its line, and
// must leave nothing half parsed in the description.
TEST_P(OGLEffectParseErrorTest, AreRefusedWithTheirLine)
{
    const BadFile& row = GetParam();
    EffectDesc desc;
    std::string error;
    EXPECT_FALSE(EffectFile::Parse(row.text.c_str(), desc, error));
    const std::string prefix = "line " + std::to_string(row.line) + ": ";
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    EXPECT_NE(error.find(row.says), std::string::npos) << error;
    EXPECT_TRUE(desc.techniques.empty());
    EXPECT_TRUE(desc.parameters.empty());
}

// A valid technique for rows whose fault lies in the parameters. It holds five line breaks, four
// in the pass and one at its end.
const std::string TECHNIQUE = "<Technique name=\"T\">" + Pass() + "</Technique>\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, OGLEffectParseErrorTest,
    ::testing::Values(
        BadFile{"MalformedXml", "<Effect>\n<Technique name=\"T\">\n<Pass>\n</Technique>\n</Effect>\n", 4, ""},
        BadFile{"EmptyText", "", 1, ""}, BadFile{"WrongRoot", "\n<Shader/>\n", 2, "<Effect>"},
        BadFile{"NoTechnique", EffectText("<Parameter name=\"a\" type=\"float\"/>\n", ""), 1, "no Technique"},
        BadFile{"UnknownType", EffectText("\n<Parameter name=\"a\" type=\"double\"/>\n", TECHNIQUE), 3, "unknown type"},
        BadFile{"MissingName", EffectText("<Parameter type=\"float\"/>\n", TECHNIQUE), 2, "name"},
        BadFile{"NameNotAnIdentifier", EffectText("<Parameter name=\"g Far\" type=\"float\"/>\n", TECHNIQUE), 2,
                "identifier"},
        BadFile{"ReservedPrefix", EffectText("<Parameter name=\"fxTargetSize\" type=\"float2\"/>\n", TECHNIQUE), 2,
                "identifier"},
        BadFile{
            "DuplicateParameter",
            EffectText("<Parameter name=\"a\" type=\"float\"/>\n<Parameter name=\"a\" type=\"float2\"/>\n", TECHNIQUE),
            3, "second Parameter"},
        BadFile{"TooManyNumbers", EffectText("<Parameter name=\"a\" type=\"float2\">1 2 3</Parameter>\n", TECHNIQUE), 2,
                "more than 2"},
        BadFile{"NotANumber", EffectText("<Parameter name=\"a\" type=\"float\">1.5x</Parameter>\n", TECHNIQUE), 2,
                "not a number"},
        BadFile{"TextureWithValue", EffectText("<Parameter name=\"t\" type=\"texture\">1</Parameter>\n", TECHNIQUE), 2,
                "takes no value"},
        BadFile{"BadFilter", EffectText("<Parameter name=\"t\" type=\"texture\" filter=\"cubic\"/>\n", TECHNIQUE), 2,
                "filter"},
        BadFile{"FilterOnNumber", EffectText("<Parameter name=\"a\" type=\"float\" filter=\"point\"/>\n", TECHNIQUE), 2,
                "filter"},
        BadFile{"BadBlend",
                EffectText("", "<Technique name=\"T\">\n" + Pass("<State blend=\"screen\"/>") + "</Technique>"), 3,
                "blend"},
        BadFile{"BadBool",
                EffectText("", "<Technique name=\"T\">\n" + Pass("<State depthTest=\"yes\"/>") + "</Technique>"), 3,
                "depthTest"},
        BadFile{"BadColorWrite",
                EffectText("", "<Technique name=\"T\">\n" + Pass("<State colorWrite=\"rgbx\"/>") + "</Technique>"), 3,
                "colorWrite"},
        BadFile{"UnknownStateAttribute",
                EffectText("", "<Technique name=\"T\">\n" + Pass("<State stencil=\"true\"/>") + "</Technique>"), 3,
                "stencil"},
        BadFile{"TwoStates", EffectText("", "<Technique name=\"T\">\n" + Pass("<State/>\n<State/>") + "</Technique>"),
                4, "second State"},
        BadFile{"PassWithoutFragment",
                EffectText("", std::string("<Technique name=\"T\">\n<Pass>") + VERTEX + "</Pass></Technique>"), 3,
                "needs a VertexShader and a FragmentShader"},
        BadFile{"SourceOutsideCdata",
                EffectText("", "<Technique name=\"T\"><Pass>\n<VertexShader>vec4 VertexMain();</VertexShader>" +
                                   std::string(FRAGMENT) + "</Pass></Technique>"),
                3, "CDATA"},
        BadFile{"EmptySource",
                EffectText("", "<Technique name=\"T\"><Pass>\n<VertexShader><![CDATA[  ]]></VertexShader>" +
                                   std::string(FRAGMENT) + "</Pass></Technique>"),
                3, "empty"},
        BadFile{"TwoVertexSources",
                EffectText("", std::string("<Technique name=\"T\"><Pass>") + VERTEX + "\n" + VERTEX + FRAGMENT +
                                   "</Pass></Technique>"),
                5, "second VertexShader"},
        BadFile{"TechniqueWithoutPass", EffectText("", "\n<Technique name=\"T\"></Technique>"), 3, "has no Pass"},
        BadFile{"TechniqueWithoutName", EffectText("", "<Technique>" + Pass() + "</Technique>"), 2, "needs a name"},
        BadFile{"DuplicateTechnique", EffectText("", TECHNIQUE + TECHNIQUE), 7, "second Technique"},
        BadFile{"UnknownElement", EffectText("<Include file=\"x\"/>\n", TECHNIQUE), 2, "<Include>"},
        BadFile{"NestedTooDeep",
                []
                {
                    std::string t = "<Effect>";
                    for (int i = 0; i < 200000; ++i)
                        t += "<a>";
                    return t;
                }(),
                1, "nested deeper than 1000"},
        BadFile{"UnknownPassElement",
                EffectText("", "<Technique name=\"T\"><Pass>\n<Sampler/>" + std::string(VERTEX) + FRAGMENT +
                                   "</Pass></Technique>"),
                3, "<Sampler>"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST(OGLEffectTest, MissingOrBrokenFilesGiveOneLineAndAnEmptyEffect)
{
    struct Row
    {
        const char* path;
        const char* line;
    };
    const std::string broken = GraphicsFixture("BrokenXml.fx");
    const std::string brokenLine = "ERROR: Could not load effect: " + broken + ": line 5: ";
    const std::string folder = GraphicsFixture("");
    const std::string folderLine = "ERROR: Could not load effect: " + folder;
    const Row rows[] = {
        {"Assets\\Shaders\\NoSuchEffect.fx", "ERROR: Could not load effect: Assets/Shaders/NoSuchEffect.fx"},
        {broken.c_str(), brokenLine.c_str()},
        {folder.c_str(), folderLine.c_str()}, // a folder is not a file
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        LogCapture capture;
        OGLEffect effect;
        EXPECT_FALSE(effect.LoadFromFile(row.path));
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].rfind(row.line, 0), 0u) << capture.Lines()[0];
        EXPECT_FALSE(effect.IsLoaded());
        EXPECT_EQ(effect.Begin(), 0u);
        EXPECT_FALSE(effect.BeginPass(0));
        effect.CommitChanges();
        effect.End();
        EXPECT_EQ(effect.FindTechnique("Broken"), -1);
        EXPECT_EQ(effect.FindParameter("gColor"), -1);
    }
}

// SetValue takes raw bytes, so the size is its only check against the declared type. A size that
// does not match exactly must be refused and the stored value kept.
TEST(OGLEffectTest, ByteCountMustMatchTheDeclaredType)
{
    OGLEffect effect;
    // The numbers start as 7 and the matrix as identity, both different from the ones written
    // below, so a write that slipped through would change the compared bytes.
    const std::string text = EffectText(
        "<Parameter name=\"f1\" type=\"float\">7</Parameter><Parameter name=\"f2\" type=\"float2\">7 7</Parameter>"
        "<Parameter name=\"f3\" type=\"float3\">7 7 7</Parameter><Parameter name=\"f4\" type=\"float4\">7 7 7 7</Parameter>"
        "<Parameter name=\"m\" type=\"float4x4\"/><Parameter name=\"t\" type=\"texture\"/>",
        TECHNIQUE);
    ASSERT_TRUE(effect.LoadFromText(text.c_str(), "values"));
    struct Row
    {
        const char* name;
        uint32_t bytes;
    };
    // Four bytes for each float: a float3 takes 12 and a float4x4 takes 16 * 4 = 64.
    const Row rows[] = {{"f1", 4}, {"f2", 8}, {"f3", 12}, {"f4", 16}, {"m", 64}};
    const float ones[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const int parameter = effect.FindParameter(row.name);
        ASSERT_GE(parameter, 0);
        float before[16] = {};
        ASSERT_TRUE(effect.GetValue(parameter, before, row.bytes));
        // For f4 these are 12, 20 and 0 bytes: one float short, one float over and nothing at all.
        // For f1 the first is already 0.
        for (uint32_t wrong : {row.bytes - 4, row.bytes + 4, 0u})
            EXPECT_FALSE(effect.SetValue(parameter, ones, wrong)) << wrong << " bytes";
        float after[16] = {};
        ASSERT_TRUE(effect.GetValue(parameter, after, row.bytes));
        EXPECT_EQ(std::memcmp(before, after, row.bytes), 0) << "a refused value changes nothing";
        EXPECT_TRUE(effect.SetValue(parameter, ones, row.bytes));
        ASSERT_TRUE(effect.GetValue(parameter, after, row.bytes));
        EXPECT_EQ(std::memcmp(ones, after, row.bytes), 0);
    }
    const int texture = effect.FindParameter("t");
    EXPECT_FALSE(effect.SetValue(texture, ones, 4)) << "a texture is not set by bytes";
    EXPECT_FALSE(effect.SetTexture(effect.FindParameter("f1"), nullptr)) << "a number is not set as a texture";
    // -1 is what FindParameter gives for an unknown name, so its result may be passed on
    // unchecked. 99 lies past the six parameters declared above.
    EXPECT_FALSE(effect.SetValue(-1, ones, 4));
    EXPECT_FALSE(effect.SetValue(99, ones, 4));
}

// ---- Under GL -----------------------------------------------------------------------------------

class OGLEffectGLTest : public ::testing::Test
{
protected:
    // Binds everything a draw needs except the effect, so each test only sets values and draws.
    // The target is bound before Clear, so it is the target that starts out at zero, which the
    // tests rely on where nothing may be drawn. A failing ASSERT here keeps the test body from
    // running.
    void SetUp() override
    {
        ASSERT_TRUE(gl.Open());
        ASSERT_TRUE(CreateScreenQuadBuffers(quadVertices, quadIndices));
        ASSERT_TRUE(target.Create(16, 16, OGLRenderTarget::Kind::Color));
        gl.device.SetRenderTarget(&target);
        gl.device.SetVertexLayout(VertexLayout::Mesh);
        gl.device.SetStreamSource(&quadVertices, sizeof(MeshVertex));
        gl.device.SetIndices(&quadIndices);
        gl.device.Clear(CLEAR_TARGET, 0, 1.0f, 0);
    }

    static void Load(OGLEffect& effect)
    {
        ASSERT_TRUE(effect.LoadFromFile(GraphicsFixture("Test.fx").c_str()));
    }

    // Only stores the colour in the effect. A draw sees it after the next CommitChanges.
    static void SetColor(OGLEffect& effect, float r, float g, float b)
    {
        const float color[4] = {r, g, b, 1.0f};
        effect.SetValue(effect.FindParameter("gColor"), color, sizeof(color));
    }

    /// The quad (spanning +-0.5) at half size, in one quarter of the target.
    static void SetQuarter(OGLEffect& effect, float x, float y)
    {
        // On the 16 x 16 target one unit is 8 pixels, so an offset of (-0.5, 0.5) covers x and y
        // from 0 to 7, the top left quarter. Pixel (4, 4) lies inside it, (12, 4) is in the top
        // right and (4, 12) in the bottom left.
        const Matrix m = MatrixTranslation(x, y, 0.0f);
        effect.SetValue(effect.FindParameter("gModel"), &m, sizeof(m));
    }

    void Draw() { gl.device.DrawIndexed(PrimitiveType::TriangleList, 0, 0, 4, 0, 2); }

    // Reads the whole target back on every call, with y counted from the top. The channels are
    // floats, which is why the tests compare with a small tolerance.
    GLTestWindow::Pixel PixelAt(int x, int y)
    {
        int width = 0;
        int height = 0;
        std::vector<float> rgba;
        EXPECT_TRUE(gl.device.ReadPixels(&target, width, height, rgba));
        return GLTestWindow::At(rgba, width, x, y);
    }

    // Declared first and so destroyed last: members go in reverse order, and the target and
    // buffers are released before the window that holds their context.
    GLTestWindow gl;
    OGLBuffer quadVertices{OGLBuffer::Kind::Vertex};
    OGLBuffer quadIndices{OGLBuffer::Kind::Index};
    OGLRenderTarget target;
};

TEST_F(OGLEffectGLTest, ValuesPersistAcrossDrawsAndPasses)
{
    OGLEffect effect;
    Load(effect);
    // The colour is set once; the later draws only move the quad, as sprites rely on gIsLit.
    SetColor(effect, 0, 1, 0);
    // Begin returns the number of passes of the current technique, six in this fixture.
    ASSERT_EQ(effect.Begin(), 6u);
    effect.BeginPass(0);
    SetQuarter(effect, -0.5f, 0.5f);
    effect.CommitChanges();
    Draw();
    SetQuarter(effect, 0.5f, 0.5f);
    effect.CommitChanges();
    Draw();
    effect.EndPass();
    effect.End();
    // Next frame: a new Begin and pass still see both values.
    effect.Begin();
    effect.BeginPass(0);
    effect.CommitChanges();
    Draw();
    effect.EndPass();
    effect.End();

    // The first two pixels come from the two draws, both green although the colour was set once.
    // The third lies in a quarter that was never drawn and must still be clear.
    EXPECT_NEAR(PixelAt(4, 4).g, 1.0f, 0.01f);
    EXPECT_NEAR(PixelAt(12, 4).g, 1.0f, 0.01f);
    EXPECT_NEAR(PixelAt(4, 12).g, 0.0f, 0.01f);
}

TEST_F(OGLEffectGLTest, CommitRebindsAfterAnotherEffectBoundItsPass)
{
    OGLEffect red;
    OGLEffect blue;
    Load(red);
    Load(blue);
    SetColor(red, 1, 0, 0);
    SetColor(blue, 0, 0, 1);
    SetQuarter(red, -0.5f, 0.5f);
    SetQuarter(blue, 0.5f, 0.5f);

    red.Begin();
    red.BeginPass(0);
    // Nothing is drawn with this commit. It makes red the bound effect with its values sent, so
    // the later commit cannot pass merely by being red's first.
    red.CommitChanges();
    // The blue effect binds its own program in the middle of the red pass...
    blue.Begin();
    blue.BeginPass(0);
    blue.CommitChanges();
    Draw();
    blue.EndPass();
    blue.End();
    // ...so the red commit must bind the red program again before the draw.
    SetQuarter(red, -0.5f, -0.5f);
    red.CommitChanges();
    Draw();
    red.EndPass();
    red.End();

    const GLTestWindow::Pixel topRight = PixelAt(12, 4);
    const GLTestWindow::Pixel bottomLeft = PixelAt(4, 12);
    // Blue drew only in the top right and red only in the bottom left. If blue's program had
    // stayed bound, the second draw could not have turned the bottom left red.
    EXPECT_NEAR(topRight.b, 1.0f, 0.01f);
    EXPECT_NEAR(bottomLeft.r, 1.0f, 0.01f);
    EXPECT_NEAR(bottomLeft.b, 0.0f, 0.01f);
}

TEST_F(OGLEffectGLTest, CommitBindsTheEffectsTexturesAgainAfterAnotherEffect)
{
    OGLTexture redTexture;
    OGLTexture blueTexture;
    // One texel each, so the whole quad takes a single colour and texture coordinates and
    // filtering play no part.
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};
    ASSERT_TRUE(redTexture.Create(1, 1, TextureFormat::RGBA8, red));
    ASSERT_TRUE(blueTexture.Create(1, 1, TextureFormat::RGBA8, blue));
    OGLEffect first;
    OGLEffect second;
    Load(first);
    Load(second);
    const float use = 1.0f;
    // Both effects sample their texture, so the colour of a quarter tells which texture was bound
    // when it was drawn.
    for (OGLEffect* effect : {&first, &second})
        effect->SetValue(effect->FindParameter("gUseTexture"), &use, sizeof(use));
    first.SetTexture(first.FindParameter("gTexture"), &redTexture);
    second.SetTexture(second.FindParameter("gTexture"), &blueTexture);
    SetQuarter(first, -0.5f, 0.5f);
    SetQuarter(second, 0.5f, 0.5f);

    first.Begin();
    first.BeginPass(0);
    second.Begin();
    second.BeginPass(0);
    second.CommitChanges();
    Draw();
    second.EndPass();
    second.End();
    // Nothing of the first effect changed: the commit must still bind its texture again.
    first.CommitChanges();
    Draw();
    first.EndPass();
    first.End();

    // With the second effect's texture still bound, the top left would be blue, so both its red
    // and its blue channel are checked.
    EXPECT_NEAR(PixelAt(4, 4).r, 1.0f, 0.01f);
    EXPECT_NEAR(PixelAt(4, 4).b, 0.0f, 0.01f);
    EXPECT_NEAR(PixelAt(12, 4).b, 1.0f, 0.01f);
}

// Setting a value inside an open pass must not reach GL by itself. The colour turns green after
// the commit, yet the draw must still be red.
TEST_F(OGLEffectGLTest, ValueChangedWithoutCommitIsNotDrawn)
{
    OGLEffect effect;
    Load(effect);
    // Doubling the quad, which spans +-0.5, makes it cover the whole target, so the centre pixel
    // is inside it.
    const Matrix full = MatrixScaling(2.0f, 2.0f, 1.0f);
    effect.SetValue(effect.FindParameter("gModel"), &full, sizeof(full));
    SetColor(effect, 1, 0, 0);
    effect.Begin();
    effect.BeginPass(0);
    effect.CommitChanges();
    SetColor(effect, 0, 1, 0);
    Draw();
    effect.EndPass();
    effect.End();
    EXPECT_NEAR(PixelAt(8, 8).r, 1.0f, 0.01f);
    EXPECT_NEAR(PixelAt(8, 8).g, 0.0f, 0.01f);
}

TEST_F(OGLEffectGLTest, APassThatDoesNotCompileFailsValidationAndDrawsNothing)
{
    LogCapture capture;
    OGLEffect effect;
    const std::string path = GraphicsFixture("BrokenPass.fx");
    // Loading succeeds although one pass does not compile. The failure shows in the single logged
    // line and in ValidateTechnique.
    ASSERT_TRUE(effect.LoadFromFile(path.c_str()));
    ASSERT_EQ(capture.Lines().size(), 1u);
    const std::string line = capture.Lines()[0];
    EXPECT_EQ(line.rfind("ERROR: Could not load effect: " + path + ": technique \"Broken\" pass 1 fragment shader: ", 0), 0u)
        << line;
    EXPECT_NE(line.find("19"), std::string::npos) << "the driver's message names the file's line: " << line;

    EXPECT_FALSE(effect.ValidateTechnique(effect.FindTechnique("Broken")));
    EXPECT_EQ(effect.FindTechnique("Missing"), -1);
    EXPECT_FALSE(effect.ValidateTechnique(-1));
    ASSERT_EQ(effect.Begin(), 2u) << "the broken pass stays, so pass numbers keep their meaning";
    // Pass 1 is the broken one. Its calls are made as for a good pass, since a caller that skipped
    // validation would do the same.
    effect.BeginPass(1);
    effect.CommitChanges();
    Draw();
    effect.EndPass();
    effect.End();
    EXPECT_NEAR(PixelAt(8, 8).g, 0.0f, 0.01f);

    // The good pass still draws.
    effect.Begin();
    effect.BeginPass(0);
    effect.CommitChanges();
    Draw();
    effect.EndPass();
    effect.End();
    // The same pixel turns green with the good pass, so the zero read before it came from the
    // broken pass and not from a quad that missed the pixel.
    EXPECT_NEAR(PixelAt(8, 8).g, 1.0f, 0.01f);
}

// An effect does not keep its texture alive. Once the texture is destroyed the parameter must read
// as null, and a draw that asks for the texture must still work.
TEST_F(OGLEffectGLTest, DeletedTextureReadsAsNone)
{
    OGLEffect effect;
    Load(effect);
    const int parameter = effect.FindParameter("gTexture");
    {
        OGLTexture texture;
        ASSERT_TRUE(texture.Create(1, 1, TextureFormat::RGBA8));
        effect.SetTexture(parameter, &texture);
        EXPECT_EQ(effect.GetTexture(parameter), &texture);
    }
    // The texture was destroyed at the end of the block above. A pointer kept as it was would now
    // dangle.
    EXPECT_EQ(effect.GetTexture(parameter), nullptr);
    const float use = 1.0f;
    effect.SetValue(effect.FindParameter("gUseTexture"), &use, sizeof(use));
    const Matrix full = MatrixScaling(2.0f, 2.0f, 1.0f);
    effect.SetValue(effect.FindParameter("gModel"), &full, sizeof(full));
    effect.Begin();
    effect.BeginPass(0);
    effect.CommitChanges();
    Draw();
    effect.EndPass();
    effect.End();
    EXPECT_NEAR(PixelAt(8, 8).r, 0.0f, 0.01f);
}
} // namespace

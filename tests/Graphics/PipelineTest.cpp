// The deferred frame on the real GL device: a window on the test display (the test command starts
// Xvfb; without a display the window, and so the test, fails), a small scene drawn by test components,
// and the presented picture read back.
#include "Graphics/FramePipeline.h"

#include "Graphics/Graphics.h"
#include "Graphics/Mesh.h"
#include "Graphics/PrimativeCube.h"
#include "Graphics/ShaderEffect.h"
#include "Graphics/SurfaceMaterial.h"
#include "Graphics/Texture.h"
#include "Graphics/VisibleComponent.h"
#include "Graphics/VisibleShield.h"
#include "Objects/GameObject.h"
#include "Platform/Gpu/FontFaces.h"
#include "Platform/Gpu/OGLRenderTarget.h"
#include "Platform/Gpu/OGLTexture.h"
#include "Support/LogCapture.h"
#include "Support/RendererFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct Colour
{
    float r, g, b;
};

// One texel gives the same colour at any texture coordinate, so pixels can be compared without
// minding the mapping. Needs a live GL context.
std::unique_ptr<Texture> SolidTexture(uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t pixel[4] = {r, g, b, 255};
    auto texture = std::make_unique<Texture>();
    EXPECT_TRUE(texture->TextureObject().Create(1, 1, TextureFormat::RGBA8, pixel));
    return texture;
}

// A mesh drawn with a solid diffuse colour, lit or not, as the visible component will draw.
class TestMeshVisible : public GraphicsVisible
{
public:
    // The owner is kept as a plain pointer, and the mesh and textures are handed on as pointers
    // too, so the fixture must hold them all for as long as the renderer may draw this object.
    TestMeshVisible(GameObject* owner, Mesh* mesh, const Matrix& model, Texture* diffuse, Texture* black, bool lit)
        : owner_(owner), model_(model)
    {
        material_.SetResources(mesh, diffuse, black, black);
        material_.SetIsLit(lit);
        // With black in the other texture slots and no specular or emissive colour, an unlit mesh
        // shows its diffuse texture unchanged, which is why the box can be expected to read as
        // full red.
        material_.SetSpecularColor({0.0f, 0.0f, 0.0f});
        material_.SetDynamicEmissiveColor({0.0f, 0.0f, 0.0f});
    }
    GameObject* GetDrawOwner() const override { return owner_; }
    bool IsAlpha() const override { return false; }
    bool UsesNormalMap() const override { return false; }
    void SetShaderParameters(ShaderEffect& effect, RenderDevice& device, const Matrix& view) override
    {
        material_.SetParameters(effect, device, model_, view);
    }
    uint32_t GetVertexCount() const override { return material_.GetMesh()->GetVertexCount(); }
    uint32_t GetIndexCount() const override { return material_.GetMesh()->GetIndexCount(); }

private:
    GameObject* owner_;
    Matrix model_;
    SurfaceMaterial material_{SurfaceKind::Visible};
};

// A white point light with fixed numbers. One reach goes to the shader as gMax and to the pipeline
// through GetReach, so both work from the same distance.
class TestPointLight : public GraphicsPointLight
{
public:
    TestPointLight(const Vector3& position, float reach) : position_(position), reach_(reach) {}
    void UpdateFlicker(double) override {}
    void SetShaderParameters(ShaderEffect& effect) override
    {
        const float colour[3] = {1.0f, 1.0f, 1.0f}, minimum = 1.0f, factor = 16.0f, scalar = 0.0f;
        effect.SetValue("gColor", colour, 12);
        effect.SetValue("gMax", &reach_, 4);
        effect.SetValue("gMin", &minimum, 4);
        effect.SetValue("gSpecularFactor", &factor, 4);
        effect.SetValue("gSpecularScalar", &scalar, 4);
    }
    Vector3 GetOwnerPosition() const override { return position_; }
    Vector3 GetCentreOffset() const override { return {0.0f, 0.0f, 0.0f}; }
    float GetReach() const override { return reach_; }
    bool GetEnds(Vector3&, Vector3&) const override { return false; }

private:
    Vector3 position_;
    float reach_;
};

// Components that note which effect drew them, for the lists each pass walks.
class RecordingVisible : public GraphicsVisible
{
public:
    RecordingVisible(GameObject* owner, bool alpha, bool normalMap) : owner_(owner), alpha_(alpha), normalMap_(normalMap) {}
    GameObject* GetDrawOwner() const override { return owner_; }
    bool IsAlpha() const override { return alpha_; }
    bool UsesNormalMap() const override { return normalMap_; }
    void SetShaderParameters(ShaderEffect& effect, RenderDevice& device, const Matrix&) override
    {
        drawnBy.push_back(&effect);
        const Mesh* quad = g_PrimativeCube.GetMesh();
        // The buffers bound here and the counts returned below come from the same shared cube
        // mesh. They must match, or an indexed draw could read past the end of the buffers.
        device.SetStreamSource(quad->GetVertexBuffer(), sizeof(MeshVertex));
        device.SetIndices(quad->GetIndexBuffer());
    }
    uint32_t GetVertexCount() const override { return g_PrimativeCube.GetMesh()->GetVertexCount(); }
    uint32_t GetIndexCount() const override { return g_PrimativeCube.GetMesh()->GetIndexCount(); }
    std::vector<ShaderEffect*> drawnBy;

private:
    GameObject* owner_;
    bool alpha_;
    bool normalMap_;
};

class RecordingShield : public GraphicsShield
{
public:
    void Draw(ShaderEffect& effect, RenderDevice&, const Matrix&) override { drawnBy.push_back(&effect); }
    void DrawAgain(ShaderEffect& effect, RenderDevice&, const Matrix&) override { drawnAgainBy.push_back(&effect); }
    std::vector<ShaderEffect*> drawnBy;
    std::vector<ShaderEffect*> drawnAgainBy;
};

class RecordingSprite : public GraphicsSprite
{
public:
    void SetShaderParameters(ShaderEffect& effect, const Matrix&) override { drawnBy.push_back(&effect); }
    std::vector<ShaderEffect*> drawnBy;
};

class RecordingDirectional : public GraphicsDirectionalLight
{
public:
    void SetShaderParameters(const Matrix&, ShaderEffect& effect) override { drawnBy.push_back(&effect); }
    std::vector<ShaderEffect*> drawnBy;
};

class RecordingLight : public GraphicsPointLight
{
public:
    explicit RecordingLight(bool hasEnds) : hasEnds_(hasEnds) {}
    void UpdateFlicker(double) override { ++flickers; }
    void SetShaderParameters(ShaderEffect& effect) override { drawnBy.push_back(&effect); }
    Vector3 GetOwnerPosition() const override { return {0.0f, 0.0f, 0.0f}; }
    Vector3 GetCentreOffset() const override { return {0.0f, 0.0f, 0.0f}; }
    float GetReach() const override { return 2.0f; }
    // Both points are filled in even when the answer is false, so a pipeline that ignored the
    // result would draw the light and fail the test's empty-list check. The points are distinct,
    // which gives the cylinder an axis.
    bool GetEnds(Vector3& first, Vector3& second) const override
    {
        first = {-3.0f, 0.0f, 0.0f};
        second = {3.0f, 0.0f, 1.0f};
        return hasEnds_;
    }
    int flickers = 0;
    std::vector<ShaderEffect*> drawnBy;

private:
    bool hasEnds_;
};

// A ground plane at y = 0 facing up, 100 units wide.
std::unique_ptr<Mesh> GroundMesh()
{
    const float h = 50.0f;
    const std::vector<MeshVertex> vertices = {{-h, 0, -h, 0, 1, 0, 0, 0},
                                              {h, 0, -h, 0, 1, 0, 1, 0},
                                              {h, 0, h, 0, 1, 0, 1, 1},
                                              {-h, 0, h, 0, 1, 0, 0, 1}};
    auto mesh = std::make_unique<Mesh>();
    EXPECT_TRUE(mesh->CreateBuffers(vertices, {0, 1, 2, 0, 2, 3}));
    return mesh;
}

class FramePipelineGLTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        // The effect files are copies the test may edit.
        fs::copy(RepositoryAssets() / "Shaders", scratch.MakeFolder("Assets/Shaders"));
        // The shader copies must be in place before the renderer starts and loads its effects. The
        // flag is read here, so it has to be set by the time SetUp runs.
        ASSERT_NO_FATAL_FAILURE(StartRenderer({.width = WIDTH, .height = HEIGHT, .lightMeshes = lightMeshes}));
    }

    void TearDown() override
    {
        // The renderer must drop its pointers before the visibles are destroyed. The textures and
        // meshes in the two lists are then freed before the base class takes the renderer down.
        for (auto* v : visibles)
            graphics->RemoveVisible(v);
        textures.clear();
        meshes.clear();
        RendererFixture::TearDown();
    }

    // One frame of the scene; the back buffer as it was presented.
    void Frame(double dt = 0.016)
    {
        RendererFixture::Frame(dt);
        width = int(graphics->GetWidth());
        height = int(graphics->GetHeight());
    }

    Colour At(int x, int y) const
    {
        // Rows run from the top, four floats per pixel: at width 320, pixel (10, 2) starts at (2 *
        // 320 + 10) * 4 = 2600. There is no bounds check, so the point must be on screen.
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // Where a world point lands on the screen, by the frame's own matrices.
    void Project(float x, float y, float z, int& px, int& py) const
    {
        // Dividing by w gives -1 to 1 across the screen, and y is flipped because pixel rows count
        // downwards. At 320 x 240, x/w = 0.5 gives column 240 and y/w = 0.5 gives row 60. The
        // point must lie in front of the camera.
        const Vector4 clip = Vector4Transform(Vector4{x, y, z, 1.0f}, graphics->GetViewProjection());
        px = int((clip.x / clip.w + 1.0f) * 0.5f * float(width));
        py = int((1.0f - clip.y / clip.w) * 0.5f * float(height));
    }

    // The brightest pixel (by its largest channel) of a rectangle.
    Colour Brightest(int left, int top, int right, int bottom) const
    {
        Colour best{0, 0, 0};
        // Left and top are included, right and bottom are not, and the part outside the picture is
        // clipped off; a rectangle wholly outside gives black.
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width); ++x)
            {
                const Colour c = At(x, y);
                if (std::max({c.r, c.g, c.b}) > std::max({best.r, best.g, best.b}))
                    best = c;
            }
        return best;
    }

    // This frame's pixels are those of `reference`, and the frame shows the lit ground.
    void ExpectSameLitPicture(const std::vector<float>& reference) const
    {
        ASSERT_EQ(pixels.size(), reference.size());
        size_t differing = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            differing += pixels[i] != reference[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u);
        int x = 0, y = 0;
        Project(10.0f, 0.0f, 0.0f, x, y);
        EXPECT_GT(At(x, y).r, 0.3f) << "the frames compared show the lit ground";
    }

    GameObject* Object(const char* name)
    {
        // Each object has its own heap allocation, so pointers already handed out stay valid when
        // the vector grows.
        objects.push_back(std::make_unique<GameObject>());
        objects.back()->SetName(String(name));
        return objects.back().get();
    }

    TestMeshVisible* AddMesh(const char* name, Mesh* mesh, const Matrix& model, Texture* diffuse, bool lit)
    {
        // Made on first use because a texture needs the GL context, which is there once SetUp has
        // run; later meshes share it.
        if (black == nullptr)
            black = SolidTexture(0, 0, 0);
        owned.push_back(std::make_unique<TestMeshVisible>(Object(name), mesh, model, diffuse, black.get(), lit));
        visibles.push_back(owned.back().get());
        graphics->AddVisible(owned.back().get());
        return owned.back().get();
    }

    // The small scene: a grey lit ground, an unlit red box at the origin, a point light over x = 10.
    void BuildScene()
    {
        meshes.push_back(GroundMesh());
        textures.push_back(SolidTexture(128, 128, 128));
        AddMesh("ground", meshes.back().get(), MatrixIdentity(), textures.back().get(), true);
        textures.push_back(SolidTexture(255, 0, 0));
        Matrix boxModel;
        // Scaling first, then raising: the cube's half-height of 0.5 becomes 2 and its centre
        // moves to y = 2, so the box stands on the ground with its top at y = 4, the height the
        // tests probe.
        MatrixMultiply(boxModel, MatrixScaling(4.0f, 4.0f, 4.0f), MatrixTranslation(0.0f, 2.0f, 0.0f));
        AddMesh("box", g_PrimativeCube.GetMesh(), boxModel, textures.back().get(), false);
        // The light is 1 above the ground and reaches 5, so the ground at (10, 0, 0) is well
        // inside, while the dark probe at (-10, 0, -3) is about 20 units away.
        light = std::make_unique<TestPointLight>(Vector3{10.0f, 1.0f, 0.0f}, 5.0f);
        graphics->AddPointLight(light.get());
    }

    /// A component read from its archetype element, owned by a new object laid flat (a quad in its
    /// own z = 0 plane turned onto the ground plane), centred at (x, y, 0) and `size` across.
    template<class Component>
    std::unique_ptr<Component> FlatComponent(const char* name, const std::string& element, float x, float y, float size)
    {
        GameObject* owner = Object(name);
        owner->SetRotation(Vector3d{1.5707963f, 0.0f, 0.0f});
        owner->SetScale(Vector3d{size, size, size});
        owner->SetPosition(Vector3d{x, y, 0.0f});
        return ReadComponent<Component>(owner, element);
    }

    bool lightMeshes = true; // false: the working folder has no Assets/Art/Meshes/
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<TestMeshVisible>> owned;
    std::vector<GraphicsVisible*> visibles;
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Texture>> textures;
    std::unique_ptr<Texture> black;
    std::unique_ptr<TestPointLight> light;
    int width = 0, height = 0;
};

TEST_F(FramePipelineGLTest, ALitSceneShowsTheUnlitBoxTheLightPoolAndTheOverlays)
{
    BuildScene();
    graphics->ToggleDebugDraw();
    graphics->SetHint("Hint");
    // The hint fades in over about a second of clamped steps.
    for (int i = 0; i < 70; ++i)
    {
        graphics->GetDebugDraw().AddLine(-20.0f, 0.0f, 8.0f, 20.0f, 0.0f, 8.0f, 0.0f, 1.0f, 0.0f);
        graphics->GetDebugDraw().AddScreenText("MMMM", 0.05f, 0.05f, 1.0f, 1.0f, 1.0f);
        Frame(0.017);
    }
    ASSERT_GT(graphics->GetHints().GetShown().timer, 1.0f);

    int x = 0, y = 0;
    // Off the fixed axes and the unit circle, which debug drawing puts over the box's middle.
    Project(1.5f, 4.0f, 1.5f, x, y);
    const Colour box = At(x, y);
    EXPECT_NEAR(box.r, 1.0f, 0.02f);
    EXPECT_NEAR(box.g, 0.0f, 0.02f);
    EXPECT_NEAR(box.b, 0.0f, 0.02f);

    Project(10.0f, 0.0f, 0.0f, x, y);
    const Colour pool = At(x, y);
    Project(-10.0f, 0.0f, -3.0f, x, y);
    const Colour dark = At(x, y);
    EXPECT_GT(pool.r, 0.3f) << "the ground under the light is lit";
    EXPECT_NEAR(pool.r, pool.g, 0.02f);
    EXPECT_LT(dark.r, 0.05f) << "the ground away from every light stays dark";

    Project(-10.0f, 0.0f, 8.0f, x, y);
    const Colour line = Brightest(x - 1, y - 2, x + 2, y + 3);
    EXPECT_GT(line.g, 0.5f) << "the debug line"; // one pixel wide, so partly covered samples
    EXPECT_LT(line.r, 0.2f);

    const Colour text = Brightest(int(0.05f * WIDTH), int(0.05f * HEIGHT), int(0.05f * WIDTH) + 40,
                                  int(0.05f * HEIGHT) + 16);
    EXPECT_GT(std::min({text.r, text.g, text.b}), 0.5f) << "the white screen text";
    const Colour aboveText = Brightest(0, 0, WIDTH, int(0.05f * HEIGHT) - 1);
    EXPECT_LT(aboveText.r, 0.05f) << "the text starts at its place, not above it";

    const int hintTop = int(0.8075f * HEIGHT);
    const Colour hint = Brightest(WIDTH / 4, hintTop, 3 * WIDTH / 4, hintTop + HintDisplay::FontHeight(WIDTH) + 4);
    EXPECT_GT(std::min({hint.r, hint.g, hint.b}), 0.3f) << "the hint at 0.8075 of the height";
}

TEST_F(FramePipelineGLTest, ClearingTheStencilWithDepthLeavesTheLitScenePixelForPixel)
{
    BuildScene();
    graphics->ToggleDebugDraw();
    // A zero step keeps the shaders' time, so both frames draw the same scene.
    Frame(0.0);
    graphics->GetPipeline()->SetStencilKeptOnClears(true);
    Frame(0.0);
    const std::vector<float> kept = pixels;
    graphics->GetPipeline()->SetStencilKeptOnClears(false);
    Frame(0.0);

    ExpectSameLitPicture(kept);
}

// The light pass leaves depth alone and the back buffer is not cleared under the post pass's quad:
// the frame must come out as it did with both clears, whatever the back buffer held before.
TEST_F(FramePipelineGLTest, TheFrameWithoutTheRedundantClearsIsPixelForPixelTheFrameWithThem)
{
    BuildScene();
    graphics->ToggleDebugDraw();
    graphics->SetHint("Hint");
    const auto overlaysAndFrame = [this](double dt)
    {
        graphics->GetDebugDraw().AddLine(-20.0f, 0.0f, 8.0f, 20.0f, 0.0f, 8.0f, 0.0f, 1.0f, 0.0f);
        graphics->GetDebugDraw().AddScreenText("MMMM", 0.05f, 0.05f, 1.0f, 1.0f, 1.0f);
        Frame(dt);
    };
    for (int i = 0; i < 70; ++i) // the hint fades in
        overlaysAndFrame(0.017);
    ASSERT_GT(graphics->GetHints().GetShown().timer, 1.0f);
    FramePipeline& pipeline = *graphics->GetPipeline();
    RenderDevice& device = pipeline.GetDevice();
    // Magenta left in the back buffer shows wherever the frame does not draw over it. A zero step keeps
    // the shaders' time and the hint's fade, so both frames draw the same scene.
    const auto dirtyBackBuffer = [&device]
    {
        device.SetRenderTarget(nullptr);
        device.SetDepthStencil(nullptr);
        device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0xFFFF00FF, 0.0f, 0xFF);
    };
    pipeline.SetRedundantClearsKept(true);
    dirtyBackBuffer();
    overlaysAndFrame(0.0);
    const std::vector<float> kept = pixels;
    pipeline.SetRedundantClearsKept(false);
    dirtyBackBuffer();
    overlaysAndFrame(0.0);

    ExpectSameLitPicture(kept);
    int x = 0, y = 0;
    Project(-10.0f, 0.0f, 8.0f, x, y);
    EXPECT_GT(Brightest(x - 1, y - 2, x + 2, y + 3).g, 0.5f) << "and the debug line";
    const int hintTop = int(0.8075f * HEIGHT);
    const Colour hint = Brightest(WIDTH / 4, hintTop, 3 * WIDTH / 4, hintTop + HintDisplay::FontHeight(WIDTH) + 4);
    EXPECT_GT(std::min({hint.r, hint.g, hint.b}), 0.3f) << "and the hint";
}

TEST_F(FramePipelineGLTest, EachListIsDrawnByThePassesMeantForIt)
{
    RecordingVisible ground(Object("ground"), false, true), opaque(Object("a"), false, false),
        alpha(Object("b"), true, false), mapped(Object("c"), false, true);
    RecordingShield shield;
    RecordingSprite sprite;
    RecordingDirectional directional;
    RecordingLight point(false), cylinder(true), loose(false);
    for (RecordingVisible* v : {&ground, &opaque, &alpha, &mapped})
        graphics->AddVisible(v);
    graphics->AddShield(&shield);
    graphics->AddSprite(&sprite);
    graphics->AddDirectionalLight(&directional);
    graphics->AddPointLight(&point);
    graphics->AddCylinderLight(&cylinder);
    graphics->AddCylinderLight(&loose);
    Frame();

    FramePipeline& pipeline = *graphics->GetPipeline();
    ShaderEffect* geometry = pipeline.GetEffect(0);
    ShaderEffect* light = pipeline.GetEffect(1);
    ShaderEffect* composite = pipeline.GetEffect(2);
    using Effects = std::vector<ShaderEffect*>;
    // A normal-mapped ground: the geometry pass's second pass, and the composite's first with the
    // shields and the alpha list; never in the opaque or normal-mapped lists.
    EXPECT_EQ(ground.drawnBy, (Effects{geometry, composite}));
    EXPECT_EQ(opaque.drawnBy, (Effects{geometry, composite}));
    EXPECT_EQ(mapped.drawnBy, (Effects{geometry, composite}));
    // The shields and the alpha list: the composite's first pass, and again after the opaque lists.
    EXPECT_EQ(alpha.drawnBy, (Effects{composite, composite})) << "alpha objects stay out of the G-buffer";
    EXPECT_EQ(shield.drawnBy, (Effects{composite})) << "the frame's first draw advances the animation";
    EXPECT_EQ(shield.drawnAgainBy, (Effects{composite}));
    EXPECT_EQ(sprite.drawnBy, (Effects{composite}));
    EXPECT_EQ(directional.drawnBy, (Effects{light}));
    EXPECT_EQ(point.drawnBy, (Effects{light}));
    EXPECT_EQ(point.flickers, 1);
    EXPECT_EQ(cylinder.drawnBy, (Effects{light}));
    EXPECT_EQ(cylinder.flickers, 1);
    EXPECT_TRUE(loose.drawnBy.empty()) << "a cylinder light without its two points is not drawn";
    EXPECT_EQ(loose.flickers, 0);

    for (RecordingVisible* v : {&ground, &opaque, &alpha, &mapped})
        graphics->RemoveVisible(v);
    graphics->RemoveShield(&shield);
    graphics->RemoveSprite(&sprite);
    graphics->RemoveDirectionalLight(&directional);
    graphics->RemovePointLight(&point);
    graphics->RemoveCylinderLight(&cylinder);
    graphics->RemoveCylinderLight(&loose);
}

// A flat white unlit shell of alpha 0.3 three units above the origin, seen from the start-up camera
// straight above: whatever lies behind it shows through, 0.7 of it under 0.3 of the shell; with
// nothing behind, the shell is 0.3 over the clear colour. A box inside a closed shell shows under its
// near side alone (its far side lies behind the box). A box beside the shell stays as it is.
TEST_F(FramePipelineGLTest, ShieldsAndAlphaObjectsShowWhatLiesBehindThem)
{
    struct Row
    {
        const char* name;
        bool shield;
        bool boxBehind;
        bool closed; // a cube shell round the origin instead of the flat one
    };
    const Row rows[] = {
        {"shield over a box", true, true, false},           {"shield over nothing", true, false, false},
        {"box inside a closed shield", true, true, true},   {"alpha object over a box", false, true, false},
        {"alpha object over nothing", false, false, false},
    };
    textures.push_back(SolidTexture(255, 0, 0));
    Texture* red = textures.back().get();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Matrix besideModel;
        MatrixMultiply(besideModel, MatrixScaling(2.0f, 2.0f, 2.0f), MatrixTranslation(8.0f, 1.0f, 0.0f));
        AddMesh("beside", g_PrimativeCube.GetMesh(), besideModel, red, false);
        if (row.boxBehind)
            AddMesh("box", g_PrimativeCube.GetMesh(), MatrixScaling(2.0f, 2.0f, 2.0f), red, false);
        // One shell that does not tumble: its offset of 0.2 makes it 6 across.
        std::unique_ptr<VisibleShield> shield;
        std::unique_ptr<VisibleComponent> alpha;
        const std::string shell =
            std::string("<VisibleShield>") + (row.closed ? "<Mesh>CUBE</Mesh>" : "") +
            "<IsLit>false</IsLit><AlphaModifier>0.3</AlphaModifier><Speed>0</Speed></VisibleShield>";
        if (row.shield)
            shield = FlatComponent<VisibleShield>("Shell", shell, 0.0f, row.closed ? 0.0f : 3.0f, 5.8f);
        else
            alpha = FlatComponent<VisibleComponent>("Pane",
                                                    "<VisibleComponent><Alpha>true</Alpha><IsLit>false</"
                                                    "IsLit><AlphaModifier>0.3</AlphaModifier></VisibleComponent>",
                                                    0.0f, 3.0f, 6.0f);
        Frame();

        int x = 0, y = 0;
        Project(0.0f, 3.0f, 0.0f, x, y);
        const Colour centre = At(x, y);
        const float under = row.boxBehind ? 1.0f : 0.0f;
        EXPECT_NEAR(centre.r, 0.7f * under + 0.3f, 0.03f);
        EXPECT_NEAR(centre.g, 0.3f, 0.03f);
        EXPECT_NEAR(centre.b, 0.3f, 0.03f);
        Project(8.0f, 2.0f, 0.0f, x, y);
        const Colour beside = At(x, y);
        EXPECT_NEAR(beside.r, 1.0f, 0.02f) << "outside the shell";
        EXPECT_NEAR(beside.g, 0.0f, 0.02f);

        if (shield != nullptr)
            shield->Uninitialize();
        if (alpha != nullptr)
            alpha->Uninitialize();
        for (auto* v : visibles)
            graphics->RemoveVisible(v);
        visibles.clear();
    }
}

// A fade of the dynamic emissive colour shows on the ground and on an alpha object (half
// see-through, over the clear colour): both are red and unlit, and their white dynamic emissive
// layer fades from black to white over two seconds.
TEST_F(FramePipelineGLTest, TheDynamicEmissiveFadeShowsOnTheGroundAndOnAlphaObjects)
{
    const char* layers = "<Diffuse>red.png</Diffuse><DynamicEmissive>Default.png</DynamicEmissive>"
                         "<DynamicEmissiveColor><X>0</X><Y>0</Y><Z>0</Z></DynamicEmissiveColor><IsLit>false</IsLit>";
    auto ground = FlatComponent<VisibleComponent>(
        "ground", std::string("<VisibleComponent>") + layers + "</VisibleComponent>", -6.0f, 0.0f, 8.0f);
    auto alpha = FlatComponent<VisibleComponent>(
        "Pane",
        std::string("<VisibleComponent><Alpha>true</Alpha><AlphaModifier>0.5</AlphaModifier>") + layers +
            "</VisibleComponent>",
        6.0f, 2.0f, 4.0f);
    ASSERT_EQ(graphics->GetGround(), ground.get());
    ASSERT_EQ(graphics->GetAlphaList().size(), 1u);
    int groundX = 0, groundY = 0, alphaX = 0, alphaY = 0;

    ground->InterpolateTo({1.0f, 1.0f, 1.0f}, 2.0);
    alpha->InterpolateTo({1.0f, 1.0f, 1.0f}, 2.0);
    struct Step
    {
        double seconds; // of updates before the frame
        float emissive; // the colour reached
    };
    for (const Step& step : {Step{0.0, 0.0f}, Step{1.0, 0.5f}, Step{1.0, 1.0f}})
    {
        SCOPED_TRACE(step.emissive);
        for (int i = 0; i < int(step.seconds * 10); ++i)
        {
            ground->Update(0.1);
            alpha->Update(0.1);
        }
        Frame();
        Project(-6.0f, 0.0f, 0.0f, groundX, groundY);
        Project(6.0f, 2.0f, 0.0f, alphaX, alphaY);
        const Colour g = At(groundX, groundY);
        EXPECT_NEAR(g.r, 1.0f, 0.02f);
        EXPECT_NEAR(g.g, step.emissive, 0.03f);
        EXPECT_NEAR(g.b, step.emissive, 0.03f);
        const Colour a = At(alphaX, alphaY);
        EXPECT_NEAR(a.r, 0.5f * (1.0f + step.emissive), 0.03f); // the emissive layer adds to red too
        EXPECT_NEAR(a.g, 0.5f * step.emissive, 0.03f);
        EXPECT_NEAR(a.b, 0.5f * step.emissive, 0.03f);
    }
    ground->Uninitialize();
    alpha->Uninitialize();
}

TEST_F(FramePipelineGLTest, ASeeThroughGroundIsBlendedOverWhatIsBehindIt)
{
    // The ground has no second draw after the opaque lists, so its see-through pixels must not be
    // dropped with those of the shields and the alpha list.
    auto ground = FlatComponent<VisibleComponent>(
        "ground",
        "<VisibleComponent><Diffuse>red.png</Diffuse><AlphaModifier>0.5</AlphaModifier><IsLit>false</IsLit>"
        "</VisibleComponent>",
        0.0f, 0.0f, 8.0f);
    ASSERT_EQ(graphics->GetGround(), ground.get());
    Frame();
    int x = 0, y = 0;
    Project(0.0f, 0.0f, 0.0f, x, y);
    const Colour c = At(x, y);
    EXPECT_NEAR(c.r, 0.5f, 0.03f);
    EXPECT_NEAR(c.g, 0.0f, 0.03f);
    EXPECT_NEAR(c.b, 0.0f, 0.03f);
    ground->Uninitialize();
}

TEST_F(FramePipelineGLTest, LinesAreDrawnOnlyWhileDebugDrawingIsOn)
{
    graphics->GetDebugDraw().AddLine(-20.0f, 0.0f, 8.0f, 20.0f, 0.0f, 8.0f, 0.0f, 1.0f, 0.0f);
    Frame();
    int x = 0, y = 0;
    Project(-10.0f, 0.0f, 8.0f, x, y);
    // Debug drawing was not switched on here, so the pixels that show green in the lit scene test
    // stay dark. The list must be empty afterwards all the same, or lines added while drawing is
    // off would pile up.
    EXPECT_LT(Brightest(x - 1, y - 2, x + 2, y + 3).g, 0.05f);
    EXPECT_TRUE(graphics->GetDebugDraw().GetLines().empty());
}

TEST_F(FramePipelineGLTest, ReloadShadersPicksUpAnEditedFileAndSurvivesABrokenOne)
{
    BuildScene();
    Frame();
    int x = 0, y = 0;
    Project(0.0f, 4.0f, 0.0f, x, y);
    ASSERT_NEAR(At(x, y).r, 1.0f, 0.02f);

    const fs::path post = fs::path("Assets") / "Shaders" / "Post.fx";
    std::stringstream original;
    original << std::ifstream(post).rdbuf();
    std::string edited = original.str();
    const std::string scene = "fxColor = vec4(clamp(scene + bloom, 0.0, 1.0), 1.0);";
    const size_t at = edited.find(scene);
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, scene.size(), "fxColor = vec4(0.0, 0.0, 1.0, 1.0);");
    std::ofstream(post, std::ios::trunc) << edited;
    graphics->ReloadShaders();
    Frame();
    EXPECT_NEAR(At(x, y).b, 1.0f, 0.02f) << "the edited post effect draws blue everywhere";
    EXPECT_NEAR(At(x, y).r, 0.0f, 0.02f);

    std::ofstream(post, std::ios::trunc) << "<Effect><Technique";
    {
        LogCapture capture;
        graphics->ReloadShaders();
        Frame();
        EXPECT_NE(capture.Text().find("ERROR: Could not load effect: Assets/Shaders/Post.fx"), std::string::npos)
            << capture.Text();
    }
    EXPECT_LT(At(x, y).r + At(x, y).b, 0.05f) << "an empty post effect draws nothing";

    std::ofstream(post, std::ios::trunc) << original.str();
    graphics->ReloadShaders();
    Frame();
    EXPECT_NEAR(At(x, y).r, 1.0f, 0.02f);
}

// The hint font file is registered by its path relative to the working folder: a later renderer
// in another folder must not find it still registered.
TEST_F(FramePipelineGLTest, ReleaseRemovesTheHintFontFileItAdded)
{
    // The lookup must succeed before the release, or the absence checked after it would prove
    // nothing.
    const std::string hintFile = FontFaces::FindFaceFile("Monotype Corsiva", 400);
    EXPECT_NE(hintFile.find("MTCORSVA.TTF"), std::string::npos) << hintFile;
    graphics->GetPipeline()->Release();
    EXPECT_EQ(FontFaces::FindFaceFile("Monotype Corsiva", 400).find("MTCORSVA.TTF"), std::string::npos);
}

TEST_F(FramePipelineGLTest, AResolutionChangeResizesTheTargetsTheFontAndTheWindow)
{
    BuildScene();
    struct Row
    {
        int width, height;
        bool fullscreen;
    };
    // The odd size exercises truncation: 1023 / 2 / 2 is 255, 511 / 2 / 2 is 127, and the font
    // height is 1023 / 28 = 36. For 400 x 300 the same sums give 100, 75 and 14.
    for (const Row& row : {Row{400, 300, false}, Row{1023, 511, false}})
    {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        graphics->ChangeResolution(row.width, row.height, row.fullscreen);
        FramePipeline& pipeline = *graphics->GetPipeline();
        ASSERT_TRUE(pipeline.HasRenderTargets());
        for (const OGLRenderTarget* target : {&pipeline.GetGBuffer(), &pipeline.GetLBuffer(), &pipeline.GetScene()})
        {
            EXPECT_EQ(target->GetWidth(), row.width);
            EXPECT_EQ(target->GetHeight(), row.height);
        }
        EXPECT_EQ(pipeline.GetBlurTarget(0).GetWidth(), (row.width / 2) / 2);
        EXPECT_EQ(pipeline.GetBlurTarget(1).GetHeight(), (row.height / 2) / 2);
        EXPECT_EQ(pipeline.GetHintFont().GetHeight(), row.width / 28);
        int w = 0, h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(window->GetWindowHandle()), &w, &h);
        EXPECT_EQ(w, row.width);
        EXPECT_EQ(h, row.height);
        // Frame also refreshes the width and height that Project and At use, so it must come
        // before them at the new size.
        Frame();
        int x = 0, y = 0;
        Project(0.0f, 4.0f, 0.0f, x, y);
        EXPECT_NEAR(At(x, y).r, 1.0f, 0.02f) << "the box is still drawn at the new size";
    }
}

class FramePipelineWithoutLightMeshesGLTest : public FramePipelineGLTest
{
protected:
    // Set in the constructor because googletest calls SetUp after it, and SetUp passes the flag to
    // the renderer.
    FramePipelineWithoutLightMeshesGLTest() { lightMeshes = false; }
};

TEST_F(FramePipelineWithoutLightMeshesGLTest, LightsWithoutTheirMeshWarnOnceAndTheFrameGoesOn)
{
    BuildScene();
    RecordingLight point(false), cylinder(true);
    graphics->AddPointLight(&point);
    graphics->AddCylinderLight(&cylinder);
    // Started once the renderer is up, so the warnings counted come from the two frames. Two point
    // lights are listed by then, the scene's and this one, yet a single warning is expected for
    // the sphere.
    LogCapture capture;
    Frame();
    Frame();
    const std::vector<std::string> lines = capture.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "WARNING: Light mesh missing: Sphere.bin, those lights are not drawn"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "WARNING: Light mesh missing: Cube.bin, those lights are not drawn"), 1);
    EXPECT_TRUE(point.drawnBy.empty());
    EXPECT_TRUE(cylinder.drawnBy.empty());
    int x = 0, y = 0;
    Project(1.5f, 4.0f, 1.5f, x, y);
    EXPECT_NEAR(At(x, y).r, 1.0f, 0.02f) << "the rest of the frame is drawn";
    graphics->RemovePointLight(&point);
    graphics->RemoveCylinderLight(&cylinder);
}

} // namespace

#include "Graphics/Graphics.h"

#include "Core/ConfigFile.h"
#include "Graphics/FramePipeline.h"
#include "Input/InputTestEngine.h"
#include "Objects/GameObject.h"
#include "Platform/Gpu/GpuDeviceFake.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Components as the renderable and light components will be: flags fixed while listed.
class TestVisible : public GraphicsVisible
{
public:
    TestVisible(GameObject* owner, bool alpha, bool normalMap) : owner_(owner), alpha_(alpha), normalMap_(normalMap) {}
    GameObject* GetDrawOwner() const override { return owner_; }
    bool IsAlpha() const override { return alpha_; }
    bool UsesNormalMap() const override { return normalMap_; }
    void SetShaderParameters(ShaderEffect&, RenderDevice&, const Matrix&) override { ++draws; }
    uint32_t GetVertexCount() const override { return 4; }
    uint32_t GetIndexCount() const override { return 6; }
    int draws = 0;

private:
    GameObject* owner_;
    bool alpha_;
    bool normalMap_;
};

class TestShield : public GraphicsShield
{
public:
    void Draw(ShaderEffect&, RenderDevice&, const Matrix&) override {}
    void DrawAgain(ShaderEffect&, RenderDevice&, const Matrix&) override {}
};

class TestSprite : public GraphicsSprite
{
public:
    void SetShaderParameters(ShaderEffect&, const Matrix&) override {}
};

class TestDirectional : public GraphicsDirectionalLight
{
public:
    void SetShaderParameters(const Matrix&, ShaderEffect&) override {}
};

// Serves for both point and cylinder lights, since both lists hold GraphicsPointLight pointers.
// Which list a light enters depends on the Add method called, not on its type.
class TestPointLight : public GraphicsPointLight
{
public:
    void UpdateFlicker(double) override { ++flickers; }
    void SetShaderParameters(ShaderEffect&) override {}
    Vector3 GetOwnerPosition() const override { return {0.0f, 0.0f, 0.0f}; }
    Vector3 GetCentreOffset() const override { return {0.0f, 1.0f, 0.0f}; }
    float GetReach() const override { return 5.0f; }
    bool GetEnds(Vector3&, Vector3&) const override { return false; }
    int flickers = 0;
};

// The vector holds pointers, so the returned address stays valid when a later call makes the
// vector grow. The object lives as long as the vector keeps its entry.
GameObject* MakeObject(std::vector<std::unique_ptr<GameObject>>& objects, const char* name)
{
    objects.push_back(std::make_unique<GameObject>());
    objects.back()->SetName(String(name));
    return objects.back().get();
}

enum class List
{
    Opaque,
    Alpha,
    NormalMapped,
    Ground,
};

// The ground is a single slot with no list behind it, so List::Ground gives null and callers must
// not dereference that result. The visible-component test therefore passes the three real lists
// and checks the slot through GetGround.
const std::vector<GraphicsVisible*>* ListOf(const Graphics& graphics, List list)
{
    switch (list)
    {
    case List::Opaque: return &graphics.GetOpaqueList();
    case List::Alpha: return &graphics.GetAlphaList();
    case List::NormalMapped: return &graphics.GetNormalMappedList();
    case List::Ground: return nullptr;
    }
    return nullptr;
}

TEST(GraphicsTest, PublishesAndClearsItsGlobalPointer)
{
    {
        // The inner scope ends the renderer's life before the last check, which shows that
        // destruction resets the global pointer.
        Graphics graphics;
        EXPECT_EQ(g_Graphics, &graphics);
    }
    EXPECT_EQ(g_Graphics, nullptr);
}

TEST(GraphicsTest, VisibleComponentsGoToTheListTheirFlagsChooseAndAreKeptOnce)
{
    struct Row
    {
        const char* name;
        const char* owner; // null: no owner
        bool alpha;
        bool normalMap;
        List expected;
    };
    // Together the rows fix the order of the choice: an owner named exactly "ground" comes first,
    // then the normal map flag, then alpha, and what remains is opaque. A component without an
    // owner is still accepted and sorted by its flags.
    const Row rows[] = {
        {"plain", "box", false, false, List::Opaque},
        {"alpha", "glass", true, false, List::Alpha},
        {"normal map wins over alpha", "rock", true, true, List::NormalMapped},
        {"normal mapped", "rock", false, true, List::NormalMapped},
        {"no owner", nullptr, false, false, List::Opaque},
        {"name is compared exactly", "Ground", false, false, List::Opaque},
        {"ground takes the slot whatever its flags", "ground", true, true, List::Ground},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Declared ahead of the renderer and the component, so it is destroyed after both and the
        // component's owner pointer stays valid throughout the row.
        std::vector<std::unique_ptr<GameObject>> objects;
        Graphics graphics;
        TestVisible component(row.owner != nullptr ? MakeObject(objects, row.owner) : nullptr, row.alpha,
                              row.normalMap);
        graphics.AddVisible(&component);
        // The second call repeats the first on purpose; the sizes below must still be 1 in the
        // expected list and 0 in the other two.
        graphics.AddVisible(&component);
        for (List list : {List::Opaque, List::Alpha, List::NormalMapped})
        {
            const size_t expected = list == row.expected ? 1u : 0u;
            EXPECT_EQ(ListOf(graphics, list)->size(), expected);
        }
        EXPECT_EQ(graphics.GetGround(), row.expected == List::Ground ? &component : nullptr);

        // One removal has to undo both additions, whichever list or slot the component went to.
        graphics.RemoveVisible(&component);
        EXPECT_TRUE(graphics.GetOpaqueList().empty());
        EXPECT_TRUE(graphics.GetAlphaList().empty());
        EXPECT_TRUE(graphics.GetNormalMappedList().empty());
        EXPECT_EQ(graphics.GetGround(), nullptr);
    }
}

TEST(GraphicsTest, ALaterGroundTakesTheSlotAndRemovingEitherEmptiesIt)
{
    std::vector<std::unique_ptr<GameObject>> objects;
    Graphics graphics;
    TestVisible first(MakeObject(objects, "ground"), false, false);
    TestVisible second(MakeObject(objects, "ground"), false, false);
    graphics.AddVisible(&first);
    graphics.AddVisible(&second);
    EXPECT_EQ(graphics.GetGround(), &second);
    // The displaced first component does not fall back to the opaque list; it is simply no longer
    // drawn from any of them.
    EXPECT_TRUE(graphics.GetOpaqueList().empty());
    // The slot holds the second ground at this point, yet removing the first empties it. To keep
    // the second ground after such a removal, it has to be added again.
    graphics.RemoveVisible(&first);
    EXPECT_EQ(graphics.GetGround(), nullptr);
}

// Draw lists do not keep their order. Taking a out of {a, b, c} puts c in its place and shortens
// the list to {c, b}, so nothing may rely on the order of insertion or on an index held across a
// removal. The false result tells the caller that the entry was not there and the list is
// unchanged.
TEST(GraphicsTest, RemovalMovesTheLastEntryIntoTheGapAndIgnoresStrangers)
{
    int a = 0, b = 0, c = 0, stranger = 0;
    std::vector<int*> list{&a, &b, &c};
    EXPECT_TRUE(Graphics::RemoveFromDrawList(list, &a));
    EXPECT_EQ(list, (std::vector<int*>{&c, &b}));
    EXPECT_FALSE(Graphics::RemoveFromDrawList(list, &a));
    EXPECT_FALSE(Graphics::RemoveFromDrawList(list, &stranger));
    EXPECT_EQ(list, (std::vector<int*>{&c, &b}));
}

TEST(GraphicsTest, EveryOtherListKeepsAComponentOnceAndOneRemovalTakesItOut)
{
    Graphics graphics;
    TestShield shield;
    TestSprite sprite;
    TestPointLight point, cylinder;
    TestDirectional directional;
    // Each component is added twice, so a size of 1 afterwards proves that the repeat was dropped.
    for (int i = 0; i < 2; ++i)
    {
        graphics.AddShield(&shield);
        graphics.AddSprite(&sprite);
        graphics.AddPointLight(&point);
        graphics.AddCylinderLight(&cylinder);
        graphics.AddDirectionalLight(&directional);
    }
    EXPECT_EQ(graphics.GetShields().size(), 1u);
    EXPECT_EQ(graphics.GetSprites().size(), 1u);
    EXPECT_EQ(graphics.GetPointLights(), (std::vector<GraphicsPointLight*>{&point}));
    EXPECT_EQ(graphics.GetCylinderLights(), (std::vector<GraphicsPointLight*>{&cylinder}));
    EXPECT_EQ(graphics.GetDirectionalLights().size(), 1u);

    graphics.RemoveShield(&shield);
    graphics.RemoveSprite(&sprite);
    graphics.RemovePointLight(&point);
    graphics.RemoveCylinderLight(&cylinder);
    graphics.RemoveDirectionalLight(&directional);
    // A point light is not a cylinder light: removing it from the wrong list changes nothing.
    graphics.AddCylinderLight(&cylinder);
    graphics.RemovePointLight(&cylinder);
    EXPECT_TRUE(graphics.GetShields().empty());
    EXPECT_TRUE(graphics.GetSprites().empty());
    EXPECT_TRUE(graphics.GetPointLights().empty());
    EXPECT_EQ(graphics.GetCylinderLights().size(), 1u);
    EXPECT_TRUE(graphics.GetDirectionalLights().empty());
}

// The renderer on the fake device over a fake 1280x720 window, with settings in a scratch folder.
class GraphicsEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InputTestEngine::Options options;
        // The order matters: the script resolution test picks from this list by index, where 0 is
        // 800x600 and 1 is 1280x720.
        options.modes = {{800, 600}, {1280, 720}};
        options.desktop = {1280, 720};
        options.configXml = "<?xml version=\"1.0\" ?>\n<Quillfen>\n<Window><Width>1280</Width><Height>720</Height>"
                            "<Fullscreen>False</Fullscreen></Window>\n</Quillfen>\n";
        options.withInput = false;
        host = std::make_unique<InputTestEngine>(options);
        auto backend = std::make_unique<GpuDeviceFake>();
        // The plain pointer is taken before the backend is moved away, since afterwards the local
        // unique_ptr is empty. It lets the tests set the device state and read its counters.
        device = backend.get();
        graphics = new Graphics();
        // Has to come before AddSystem, which runs the start-up that uses the device.
        graphics->SetDeviceBackend(std::move(backend));
        {
            // The capture ends with this block, so start-up messages do not mix with those a test
            // captures later.
            LogCapture capture;
            host->engine->AddSystem(graphics);
            startupLines = capture.Lines();
        }
    }

    ConfigFile& Config() { return host->engine->GetConfig(); }

    std::unique_ptr<InputTestEngine> host;
    Graphics* graphics = nullptr;     // owned by the engine
    GpuDeviceFake* device = nullptr;  // owned by the renderer's device
    std::vector<std::string> startupLines;
};

TEST_F(GraphicsEngineTest, StartsAtTheWindowSizeWithTheCameraLookingDown)
{
    ASSERT_EQ(host->window->GetWidth(), 1280u);
    const Vector4& d = graphics->GetDimensions();
    EXPECT_FLOAT_EQ(d.x, 1280.0f);
    EXPECT_FLOAT_EQ(d.y, 720.0f);
    EXPECT_FLOAT_EQ(d.z, 1.0f / 2560.0f);
    EXPECT_FLOAT_EQ(d.w, 1.0f / 1440.0f);
    EXPECT_EQ(HintDisplay::FontHeight(1280), 45);
    EXPECT_FLOAT_EQ(graphics->GetCamera().GetPositionY(), 30.0f);
    EXPECT_FLOAT_EQ(graphics->GetCamera().GetSpeed(), 5.0f);
    ASSERT_NE(graphics->GetPipeline(), nullptr);
    EXPECT_EQ(device->GetDesc().width, 1280);
    EXPECT_EQ(device->GetDesc().height, 720);
}

// The edges hold from start-up on, before any frame renders (the physics reads them in the first
// frame, ahead of the renderer), and follow a resolution change at once.
TEST_F(GraphicsEngineTest, TheStartUpCameraHasItsVisibleEdgesBeforeTheFirstFrame)
{
    struct Row
    {
        // The half-width is the half-height times the aspect: 12.4264 x 1280 / 720 = 22.091, and
        // 12.4264 x 800 / 600 = 16.5685. The sway is twice the half-width over 1000, so 0.0442 and
        // 0.0331.
        const char* name;
        int width, height; // 0: the start-up size
        float halfWidth, halfHeight;
        float sway; // a thousandth of the visible width
    };
    // Seen from (0, 30, 0) looking down: the half-height is 30 tan 22.5 degrees at every size.
    const Row rows[] = {
        {"start-up 1280x720", 0, 0, 22.0913f, 12.4264f, 0.0442f},
        {"changed to 800x600", 800, 600, 16.5685f, 12.4264f, 0.0331f},
    };
    Camera& camera = graphics->GetCamera();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.width > 0)
            graphics->ChangeResolution(row.width, row.height, false);
        EXPECT_NEAR(camera.GetLeftEdge(), -row.halfWidth, 1e-3f);
        EXPECT_NEAR(camera.GetRightEdge(), row.halfWidth, 1e-3f);
        // The top edge is the negative one and the bottom edge the positive one.
        EXPECT_NEAR(camera.GetTopEdge(), -row.halfHeight, 1e-3f);
        EXPECT_NEAR(camera.GetBottomEdge(), row.halfHeight, 1e-3f);
        EXPECT_NEAR((camera.GetRightEdge() - camera.GetLeftEdge()) * 0.001f, row.sway, 1e-4f);
    }
    // A frame keeps them.
    graphics->Update(0.016);
    // The last row left the size at 800x600, hence its half-width and not that of the start-up
    // size.
    EXPECT_NEAR(camera.GetLeftEdge(), -16.5685f, 1e-3f);
    EXPECT_NEAR(camera.GetBottomEdge(), 12.4264f, 1e-3f);
}

TEST_F(GraphicsEngineTest, TargetsThatCannotBeCreatedAreReportedAndNothingIsDrawn)
{
    // The fake device has no GL context, so no render target can exist.
    EXPECT_NE(std::find(startupLines.begin(), startupLines.end(), "ERROR: Could not create render targets (1280x720)"),
              startupLines.end());
    // The pipeline object exists even though its targets do not, so a non-null pipeline does not
    // mean that a frame can be drawn. Update must still return normally, without a draw or a
    // present.
    ASSERT_NE(graphics->GetPipeline(), nullptr);
    EXPECT_FALSE(graphics->GetPipeline()->HasRenderTargets());
    graphics->Update(0.016);
    EXPECT_EQ(device->GetPresents(), 0);
    EXPECT_EQ(device->GetIndexedDraws(), 0);
}

TEST_F(GraphicsEngineTest, TheStepIsClampedAndTheFrameLeavesNoLinesOrTextsBehind)
{
    graphics->GetDebugDraw().AddLine(0, 0, 0, 1, 1, 1, 1, 0, 0);
    graphics->GetDebugDraw().AddScreenText("hello", 0.1f, 0.1f, 1, 1, 1);
    graphics->Update(0.05);
    // The step of 0.05 counts as 0.017. The next one, 0.01, is under the limit and counts in full,
    // which gives 0.027.
    EXPECT_DOUBLE_EQ(graphics->GetTotalTime(), 0.017);
    graphics->Update(0.01);
    EXPECT_DOUBLE_EQ(graphics->GetTotalTime(), 0.027);
    // The lists are emptied although no frame could be drawn here; otherwise they would grow with
    // every frame that adds to them.
    EXPECT_TRUE(graphics->GetDebugDraw().GetLines().empty());
    EXPECT_EQ(graphics->GetDebugDraw().GetTextCount(), 0u);
}

TEST_F(GraphicsEngineTest, ALostDeviceSkipsTheFrameAndDropsWhatItCollected)
{
    device->SetState(GpuDeviceState::Lost);
    // An empty sleep function keeps the test from really waiting while the device is lost.
    graphics->GetPipeline()->GetDevice().SetSleepFunction([](uint32_t) {});
    graphics->GetDebugDraw().AddLine(0, 0, 0, 1, 1, 1, 1, 0, 0);
    graphics->GetDebugDraw().AddWorldText("lost", 1.0f, 1.0f, 1, 1, 1);
    graphics->SetHint("fading");
    graphics->Update(0.016);
    EXPECT_DOUBLE_EQ(graphics->GetTotalTime(), 0.0);
    EXPECT_TRUE(graphics->GetDebugDraw().GetLines().empty());
    EXPECT_EQ(graphics->GetDebugDraw().GetTextCount(), 0u);
    EXPECT_FLOAT_EQ(graphics->GetHints().GetPending().timer, 0.01f); // the fade did not advance
    EXPECT_EQ(device->GetPresents(), 0);

    device->SetState(GpuDeviceState::Usable);
    graphics->Update(0.016);
    // The total is 0.016 and not 0.032: time passed during the lost frame is not made up later.
    EXPECT_DOUBLE_EQ(graphics->GetTotalTime(), 0.016);
}

// What the renderer's UI sees: each step with the renderer's total time at that moment, and whether
// the renderer was still whole when the UI was deleted.
struct UIRecord
{
    std::vector<double> steps;
    std::vector<double> timesSeen;
    bool deleted = false;
    bool deletedBeforeTheRenderer = false;
};

class RecordingUI : public GraphicsUI
{
public:
    explicit RecordingUI(UIRecord& record) : record_(record) {}
    ~RecordingUI() override
    {
        record_.deleted = true;
        record_.deletedBeforeTheRenderer = g_Graphics != nullptr && g_Graphics->GetPipeline() != nullptr;
    }
    void Update(double dt) override
    {
        record_.steps.push_back(dt);
        record_.timesSeen.push_back(g_Graphics->GetTotalTime());
    }

private:
    UIRecord& record_;
};

TEST_F(GraphicsEngineTest, TheUIStepsClampedBeforeEachDrawnFrameAndGoesFirst)
{
    UIRecord record;
    graphics->SetUI(std::make_unique<RecordingUI>(record));
    graphics->Update(0.05);
    graphics->Update(0.01);
    EXPECT_EQ(record.steps, (std::vector<double>{0.017, 0.01}));
    EXPECT_EQ(record.timesSeen, (std::vector<double>{0.0, 0.017})) << "each step before its frame";

    device->SetState(GpuDeviceState::Lost);
    graphics->GetPipeline()->GetDevice().SetSleepFunction([](uint32_t) {});
    graphics->Update(0.016);
    EXPECT_EQ(record.steps.size(), 2u) << "no UI step in a frame that is not drawn";
    device->SetState(GpuDeviceState::Usable);

    host.reset();
    EXPECT_TRUE(record.deleted);
    EXPECT_TRUE(record.deletedBeforeTheRenderer);
}

TEST_F(GraphicsEngineTest, ASingularViewKeepsThePreviousInverse)
{
    graphics->Update(0.016);
    // Copied by value, because a reference could follow the renderer's matrix through the next
    // Update and the comparison would then be of the matrix with itself.
    const Matrix before = graphics->GetInverseViewProjection();
    // An eye on its own look-at point gives no view direction.
    graphics->GetCamera().SetPosition(0.0f, 0.0f, 0.0f);
    graphics->Update(0.016);
    const Matrix& after = graphics->GetInverseViewProjection();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(after.m[r][c], before.m[r][c]) << r << "," << c;
}

// The rows run in order on one renderer, so resets is a running total: 1, still 1 for the repeated
// size and mode, 2 for the switch to full screen alone, then 3. Moving a row changes the totals
// expected after it.
TEST_F(GraphicsEngineTest, AResolutionChangeResizesEverythingAndResetsTheDeviceOnce)
{
    struct Row
    {
        const char* name;
        int width, height;
        bool fullscreen;
        int resets; // device resets after the change
    };
    const Row rows[] = {
        {"smaller, windowed", 800, 600, false, 1},
        {"same size and mode: no reset", 800, 600, false, 1},
        {"same size, full screen", 800, 600, true, 2},
        {"odd size", 1023, 767, false, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        graphics->ChangeResolution(row.width, row.height, row.fullscreen);
        EXPECT_FLOAT_EQ(graphics->GetWidth(), float(row.width));
        EXPECT_FLOAT_EQ(graphics->GetHeight(), float(row.height));
        EXPECT_FLOAT_EQ(graphics->GetDimensions().z, 1.0f / (2.0f * row.width));
        EXPECT_EQ(host->window->GetWidth(), unsigned(row.width));
        EXPECT_EQ(host->window->GetHeight(), unsigned(row.height));
        EXPECT_EQ(host->window->IsFullscreen(), row.fullscreen);
        // The new size and mode are also written to the settings, so they have to agree with the
        // window after each change.
        EXPECT_EQ(Config().GetDataAsInt("Window", "Width"), row.width);
        EXPECT_EQ(Config().GetDataAsInt("Window", "Height"), row.height);
        EXPECT_EQ(Config().GetDataAsBool("Window", "Fullscreen"), row.fullscreen);
        EXPECT_EQ(device->GetResetCalls(), row.resets);
        EXPECT_EQ(device->GetDesc().width, row.width);
        EXPECT_EQ(device->GetDesc().fullscreen, row.fullscreen);
        // The projection follows the new aspect.
        EXPECT_NEAR(graphics->GetProjection().m[0][0] * row.width / row.height, graphics->GetProjection().m[1][1],
                    1e-4f);
    }
}

TEST_F(GraphicsEngineTest, AResolutionOfZeroOrLessIsRefusedWithOneWarning)
{
    // Zero and negative values are tried for both width and height, each beside a valid partner,
    // so one bad value is enough for a refusal.
    const int sizes[][2] = {{0, 720}, {1280, 0}, {-1280, 720}, {1280, -1}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        LogCapture capture;
        // Full screen is requested as well, so the window check below shows that a refused size
        // does not let the mode through either.
        graphics->ChangeResolution(size[0], size[1], true);
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].rfind("WARNING: ", 0), 0u) << capture.Lines()[0];
        EXPECT_FLOAT_EQ(graphics->GetWidth(), 1280.0f);
        EXPECT_FLOAT_EQ(graphics->GetHeight(), 720.0f);
        EXPECT_FALSE(host->window->IsFullscreen());
        EXPECT_EQ(Config().GetDataAsInt("Window", "Width"), 1280);
        EXPECT_EQ(device->GetResetCalls(), 0);
    }
}

TEST_F(GraphicsEngineTest, TheScriptResolutionPicksAListedSizeAndRefusesOthers)
{
    GraphicsSetResolution(0, false);
    EXPECT_FLOAT_EQ(graphics->GetWidth(), 800.0f);
    EXPECT_EQ(host->window->GetResolution(), 0);
    EXPECT_EQ(Config().GetDataAsInt("Window", "Height"), 600);

    // With two listed modes, 2 is the first index past the end and -1 lies just before the start.
    // Both must leave the 800x600 chosen above in place.
    for (int index : {2, -1})
    {
        SCOPED_TRACE(index);
        LogCapture capture;
        GraphicsSetResolution(index, true);
        EXPECT_EQ(capture.Lines().size(), 1u);
        EXPECT_FLOAT_EQ(graphics->GetWidth(), 800.0f);
        EXPECT_EQ(host->window->GetResolution(), 0);
        EXPECT_FALSE(host->window->IsFullscreen());
    }
}

TEST_F(GraphicsEngineTest, TogglesFlipAndOnlyDebugDrawingReportsItsValue)
{
    // Debug drawing starts off, so the first call returns true and the second false. The script
    // call then turns it on again, and its effect is read through IsDebugDrawing.
    EXPECT_TRUE(graphics->ToggleDebugDraw());
    EXPECT_FALSE(graphics->ToggleDebugDraw());
    GraphicsToggleDebugDraw();
    EXPECT_TRUE(graphics->IsDebugDrawing());
    GraphicsToggleBlur();
    GraphicsToggleSkyBox();
    EXPECT_TRUE(graphics->IsBlurToggled());
    EXPECT_TRUE(graphics->IsSkyBoxToggled());
    // Toggling the blur leaves bloom on; the two are separate states.
    EXPECT_TRUE(graphics->IsBloomOn());
}

} // namespace

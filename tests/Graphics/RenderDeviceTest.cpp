// The render device's state machine and creation rules on the fake backend: frames skipped for a
// lost device, the internal-error exit, resets around the renderer's callbacks, the multisampling
// fallback and the display-mode changes.
#include "Graphics/RenderDevice.h"

#include "Core/CoreEngine.h"
#include "Core/System.h"
#include "Platform/Gpu/GpuDeviceFake.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs RenderDevice against a fake backend and compares what the fake counted with what the
// callbacks wrote. The fixture gives the fake to the device but keeps a raw pointer, so a test can
// set states and refusals before a call and read the resulting description after it. Callbacks and
// the sleep function write to one shared journal, which makes the order of steps comparable as a
// list of strings. Two further tests work without the fixture: one checks the corner layout of a
// quad, the other runs an engine loop whose system checks the device in each update.
class RenderDeviceTest : public ::testing::Test
{
protected:
    RenderDeviceTest()
    {
        auto backend = std::make_unique<GpuDeviceFake>();
        // The raw pointer has to be taken before the move, because backend is null afterwards. The
        // device owns the fake, so this pointer is good only as long as the device lives.
        fake = backend.get();
        device = std::make_unique<RenderDevice>(std::move(backend));
        device->SetResetCallbacks([this] { journal.push_back("lost"); }, [this] { Reset(); });
        // Replaces the real wait, so a pause costs the test no time and its length becomes a
        // journal entry such as "sleep 20".
        device->SetSleepFunction([this](uint32_t ms) { journal.push_back("sleep " + std::to_string(ms)); });
        environment.Set("QUILLFEN_HEADLESS", "1");
    }

    /// Records the reset callback with the size the backend had by then.
    void Reset()
    {
        // Size and count are read from the fake at the moment of the callback, so the text shows
        // whether the backend was reset before the callback ran. A second reset call at 800x600
        // gives "reset 800x600 resets=2".
        journal.push_back("reset " + std::to_string(fake->GetDesc().width) + "x" + std::to_string(fake->GetDesc().height) +
                          " resets=" + std::to_string(fake->GetResetCalls()));
    }

    void Create(int width = 1280, int height = 720, bool fullscreen = false)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(device->Create(width, height, fullscreen, &window), 0);
        // Drops what creation itself may have written, so tests compare only the entries that
        // follow.
        journal.clear();
    }

    ScopedEnvironment environment;
    int window = 0; // stands for the SDL window: the fake only passes it on
    GpuDeviceFake* fake = nullptr;
    std::unique_ptr<RenderDevice> device;
    std::vector<std::string> journal;
};

TEST_F(RenderDeviceTest, CreationAsksForFourSamplesOnTheGivenWindowAndSize)
{
    LogCapture capture;
    Create(1024, 768, true);
    EXPECT_TRUE(device->IsCreated());
    // One call means the first attempt, with four samples, was accepted.
    EXPECT_EQ(fake->GetCreateCalls(), 1);
    EXPECT_EQ(fake->GetDesc().multisamples, 4);
    EXPECT_EQ(fake->GetDesc().window, &window);
    EXPECT_EQ(fake->GetDesc().width, 1024);
    EXPECT_EQ(fake->GetDesc().height, 768);
    EXPECT_TRUE(fake->GetDesc().fullscreen);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(RenderDeviceTest, WithoutMultisamplingTheDeviceIsCreatedAndStaysSoAfterResets)
{
    fake->SetRefuseMultisampling(true);
    Create();
    // The attempt with four samples is refused and a second one without them succeeds, hence two
    // calls.
    EXPECT_EQ(fake->GetCreateCalls(), 2);
    EXPECT_EQ(device->GetMultisamples(), 0);
    EXPECT_EQ(fake->GetDesc().multisamples, 0);

    // 800x600 differs from the created 1280x720, so this really resets, and the reset must not ask
    // for four samples again.
    device->SetDisplayMode(800, 600, false);
    EXPECT_EQ(fake->GetResetCalls(), 1);
    EXPECT_EQ(fake->GetDesc().multisamples, 0);
    EXPECT_EQ(fake->GetDesc().width, 800);
}

TEST_F(RenderDeviceTest, ADeviceThatCannotBeHadEndsWithOneErrorLine)
{
    LogCapture capture;
    fake->SetRefuseCreation(true);
    EXPECT_NE(device->Create(1280, 720, false, &window), 0);
    EXPECT_EQ(fake->GetCreateCalls(), 2) << "with and without multisampling";
    // Two attempts fail but only one line may appear: the refusal of the first is not an error
    // yet.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], "ERROR: Could not create the render device: the fake device refuses creation");
    EXPECT_FALSE(device->IsCreated());
}

TEST_F(RenderDeviceTest, AContextBelowThreeThreeCoreIsToldOnceAndStartUpGoesOn)
{
    struct Row
    {
        const char* name;
        // The first three values are the major version, the minor version and whether the profile
        // is core; the rows differ in nothing else.
        GpuCaps caps;
        // What CheckCaps returns: 0 when the context is enough, 2 when the version is below 3.3 or
        // the profile is not core.
        int result;
    };
    const Row rows[] = {
        {"3.3 core", {3, 3, true, 4096, 0}, 0},
        {"4.6 core", {4, 6, true, 4096, 0}, 0},
        {"3.2 core", {3, 2, true, 4096, 0}, 2},
        {"2.1 compatibility", {2, 1, false, 4096, 0}, 2},
        {"4.6 compatibility", {4, 6, false, 4096, 0}, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Must come before Create, which already checks the caps and logs the first of the two
        // lines.
        fake->SetCaps(row.caps);
        LogCapture capture;
        // Creation reports success for the unsupported rows too; only CheckCaps tells them apart.
        EXPECT_EQ(device->Create(640, 480, false, &window), 0);
        EXPECT_EQ(device->CheckCaps(), row.result);
        const std::vector<std::string> lines = capture.Lines();
        if (row.result == 0)
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // Once from Create, once from the call above.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Lumvar: Device not supported: Vertex Shader 3 Not Supported");
        EXPECT_EQ(lines[1], lines[0]);
        EXPECT_TRUE(device->IsCreated());
    }
}

TEST_F(RenderDeviceTest, PerFrameCheckFollowsTheDeviceState)
{
    struct Row
    {
        const char* name;
        GpuDeviceState state;
        // True when CheckDevice tells the caller to leave this frame out. A lost device is waited
        // for, while one ready for a reset is reset inside the check and the frame goes on.
        bool skipped;
        std::vector<std::string> journal;
        int resets;
    };
    const Row rows[] = {
        {"usable", GpuDeviceState::Usable, false, {}, 0},
        {"lost", GpuDeviceState::Lost, true, {"sleep 20"}, 0},
        {"not reset", GpuDeviceState::NotReset, false, {"lost", "reset 1280x720 resets=1"}, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Set before Create, which leaves the state as it is.
        fake->SetState(row.state);
        Create();
        // The fake is shared by the rows, so each row is judged by the difference.
        const int resetsBefore = fake->GetResetCalls();
        EXPECT_EQ(device->CheckDevice(), row.skipped);
        EXPECT_EQ(journal, row.journal);
        EXPECT_EQ(fake->GetResetCalls() - resetsBefore, row.resets);
        EXPECT_EQ(fake->GetPresents(), 0);
    }
    // After the reset the device is usable again and frames go on.
    journal.clear();
    // Relies on the "not reset" row being the last one, since its reset is what made the device
    // usable.
    EXPECT_FALSE(device->CheckDevice());
    EXPECT_TRUE(journal.empty());
}

TEST_F(RenderDeviceTest, AFailedResetIsRetriedByTheNextCheck)
{
    Create();
    fake->SetRefuseReset(true);
    // The reset is refused, yet the new size is kept for the next attempt.
    device->SetDisplayMode(800, 600, false);
    EXPECT_EQ(fake->GetState(), GpuDeviceState::NotReset);
    fake->SetRefuseReset(false);
    journal.clear();
    EXPECT_FALSE(device->CheckDevice());
    // The refused attempt counted as the first reset, so the retry is number 2. It uses 800x600
    // and runs the lost callback again before it.
    EXPECT_EQ(journal, (std::vector<std::string>{"lost", "reset 800x600 resets=2"}));
    EXPECT_EQ(fake->GetState(), GpuDeviceState::Usable);
}

TEST_F(RenderDeviceTest, DisplayModeResetsOnlyWhenSizeOrScreenModeChanges)
{
    struct Row
    {
        const char* name;
        int width;
        int height;
        bool fullscreen;
        bool resets;
    };
    // The rows form a chain: each is compared with the mode the row before it left, so their order
    // matters. "Full screen again" resets nothing only because the row above it already switched.
    const Row rows[] = {
        {"same size and mode", 1280, 720, false, false},
        {"full screen at the same size", 1280, 720, true, true},
        {"full screen again", 1280, 720, true, false},
        {"new width", 1024, 720, true, true},
        {"new height", 1024, 768, true, true},
        {"back to windowed", 1024, 768, false, true},
    };
    Create();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        journal.clear();
        const int before = fake->GetResetCalls();
        device->SetDisplayMode(row.width, row.height, row.fullscreen);
        EXPECT_EQ(fake->GetResetCalls() - before, row.resets ? 1 : 0);
        if (row.resets)
        {
            // Built after the call, so it holds the running total: the second row expects "reset
            // 1280x720 resets=1" and the fourth "reset 1024x720 resets=2".
            const std::string reset = "reset " + std::to_string(row.width) + "x" + std::to_string(row.height) +
                                      " resets=" + std::to_string(fake->GetResetCalls());
            EXPECT_EQ(journal, (std::vector<std::string>{"lost", reset}));
            EXPECT_EQ(fake->GetDesc().fullscreen, row.fullscreen);
        }
        else
        {
            EXPECT_TRUE(journal.empty());
        }
        // Holds in both cases, whether or not a reset took place.
        EXPECT_EQ(device->GetWidth(), static_cast<uint32_t>(row.width));
        EXPECT_EQ(device->GetHeight(), static_cast<uint32_t>(row.height));
    }
}

TEST(RenderDeviceQuadTest, CornersAndTextureCoordinatesFollowTheScreenQuadLayout)
{
    MeshVertex quad[4];
    // The arguments are two opposite corners of the quad, x before y.
    BuildQuadVertices(quad, -0.5f, -0.5f, 0.5f, 0.5f);
    struct Row
    {
        float x, y, u, v;
    };
    // Top left, top right, bottom right, bottom left; v = 0 at the top.
    const Row expected[4] = {{-0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 1, 1}, {-0.5f, -0.5f, 0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(quad[i].x, expected[i].x);
        EXPECT_EQ(quad[i].y, expected[i].y);
        EXPECT_EQ(quad[i].z, 0.0f);
        EXPECT_EQ(quad[i].u, expected[i].u);
        EXPECT_EQ(quad[i].v, expected[i].v);
    }
    // Two triangles share the diagonal from top left to bottom right. Both run clockwise with y
    // pointing up, so they face the same way.
    EXPECT_EQ(std::vector<uint32_t>(QUAD_INDICES, QUAD_INDICES + 6), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}
} // namespace

/// Checks the device once per frame, as the renderer does, and stops the loop by itself after a
/// few frames should the device fail to.
class DeviceCheckingSystem : public System
{
public:
    // Only a reference is kept, so the device must outlive the system; the test below declares it
    // before the engine.
    explicit DeviceCheckingSystem(RenderDevice& device) : device_(device) {}
    void Update(double) override
    {
        ++frames;
        skipped = device_.CheckDevice();
        // A fallback: if the device did not end the loop, the test would fail with 3 frames
        // instead of hanging.
        if (frames == 3)
            g_Engine->Quit();
    }
    int frames = 0;
    bool skipped = false;

private:
    RenderDevice& device_;
};

TEST(RenderDeviceEngineTest, InternalErrorShowsTheMessageAndEndsTheLoopAfterTheFrame)
{
    ScratchFolder data;
    ScopedEnvironment environment;
    // Points the user data folder at the scratch folder, away from the real one.
    environment.Set("XDG_DATA_HOME", data.Path().c_str());
    environment.Set("QUILLFEN_HEADLESS", "1");
    auto backend = std::make_unique<GpuDeviceFake>();
    GpuDeviceFake* fake = backend.get();
    RenderDevice device(std::move(backend));
    int window = 0;
    ASSERT_EQ(device.Create(640, 480, false, &window), 0);
    // Set after creation, so the per-frame check is the first to meet the error.
    fake->SetState(GpuDeviceState::InternalError);

    LogCapture capture;
    CoreEngine engine;
    // The test never deletes the system and reads its fields before Shutdown.
    auto* system = new DeviceCheckingSystem(device);
    engine.AddSystem(system);
    engine.Run();
    EXPECT_EQ(system->frames, 1);
    EXPECT_TRUE(system->skipped);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"Error: Internal Driver Error...Exiting"}));
    engine.Shutdown();
}

// The sample game's walker (Assets/Python/SampleScene.py over the repository's own archetypes) at paced
// frames: the physics sways it only while each change of its x clears a thousandth of the visible
// ground's width, so it must lean on a 4:3 and on a 16:9 screen, at 60 frames a second and faster.
#include "Core/CoreEngine.h"
#include "Objects/ObjectManager.h"
#include "PhysicsTestSupport.h"
#include "ScriptBinding/ScriptHostFixture.h"
#include "ScriptBinding/ScriptModuleConstants.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace
{

const std::filesystem::path SAMPLE = std::filesystem::path(GLOWMOTH_SOURCE_DIR) / "Assets";

class SampleWalkerTest : public ScriptHostFixture
{
protected:
    void Prepare() override
    {
        environment_.Set("XDG_DATA_HOME", (Scratch() / "data").c_str());
        // The renderer's components of the archetypes are unknown here.
        quiet_.emplace();
        const auto options =
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy(SAMPLE / "Python", Scratch() / "Assets/Python", options);
        // The walker and what it runs into are the sample's own; what only shows or lights is empty here.
        std::filesystem::create_directories(Scratch() / "Assets/GameObjects");
        for (const char* name : {"Walker.xml", "Crate.xml", "Fence.xml"})
            std::filesystem::copy_file(SAMPLE / "GameObjects" / name,
                                       Scratch() / ("Assets/GameObjects/" + std::string(name)));
        for (const char* name : {"Ground", "Sun", "Soldier", "Bubble", "Glow", "Lamp", "Beam"})
            Scratch().Write(std::string("Assets/GameObjects/") + name + ".xml",
                            std::string("<Object><Name>") + name + "</Name></Object>\n");
        engine_ = std::make_unique<CoreEngine>();
        objects_ = new ObjectManager();
        objects_->GetFactory().RegisterComponent("PhysicsObject", new PhysicsObject());
        objects_->GetFactory().RegisterComponent("TwoPointTransform", new TwoPointTransform());
        objects_->GetFactory().RegisterComponent("TwoPointCollider", new TwoPointCollider());
        engine_->AddSystem(objects_);
        auto host = std::make_unique<RecordingPhysicsHost>();
        host_ = host.get();
        engine_->AddSystem(new PhysicsSystem(std::move(host)));
    }

    void Register(PythonSystem&) override { RegisterScriptFunctions(); }
    void Stop() override { engine_->Shutdown(); }
    void Finish() override { engine_.reset(); }

    /// The scene as PLAY builds it, under a camera that sees that width of ground; the systems this
    /// test has no part of (camera, keys, menus, sound) stand in as small modules.
    void Play(float visibleWidth)
    {
        quiet_.reset();
        host_->visibleWidth = visibleWidth;
        SetScriptModuleConstants();
        // The engine's own import answers for its module names: the stand-ins fill those modules.
        ASSERT_TRUE(Run("def stand_in(name, **members):\n"
                        "    module = __import__(name)\n"
                        "    module.__dict__.update(members)\n"
                        "width = " +
                        std::to_string(visibleWidth) +
                        "\n"
                        "stand_in('Camera', GetLeftEdge=lambda: -width / 2, GetRightEdge=lambda: width / 2)\n"
                        "stand_in('Engine', Pause=lambda paused: None)\n"
                        "stand_in('Game', MainMenuOnTop=1)\n"
                        "stand_in('Keyboard', Escape=27, IsTriggered=lambda key: False)\n"
                        "stand_in('UI', PopTopInterface=lambda: None, PushTopInterface=lambda i: None,\n"
                        "         GetInterfaceID=lambda name: 0)\n"
                        "stand_in('Sound', SetBGMusic=lambda n: 0, SetBGMusic2=lambda n: 1, CrossFade=lambda s: None)\n"
                        "import GameObject\n"
                        "from Assets.Python import SampleScene\n"
                        "SampleScene.Start()\n"));
    }

    /// Seconds until the walker first leans 0.5, and the share of the frames after that in which it
    /// leans at least 0.5, over `seconds` of frames of dt each.
    void Walk(double dt, double seconds, double& firstLean, double& leaningShare)
    {
        firstLean = -1.0;
        int after = 0;
        int leaning = 0;
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int frame = 1; frame <= frames; ++frame)
        {
            objects_->Update(dt);
            ASSERT_TRUE(Run("SampleScene.Update(" + std::to_string(dt) + ")"));
            const std::string text = Repr("GameObject.GetRotationY(SampleScene.walker)");
            ASSERT_NE(text, "<raised>");
            const float lean = std::fabs(std::stof(text));
            if (firstLean < 0.0 && lean >= 0.5f)
                firstLean = frame * dt;
            if (firstLean >= 0.0)
            {
                ++after;
                leaning += lean >= 0.5f ? 1 : 0;
            }
        }
        leaningShare = after > 0 ? static_cast<double>(leaning) / after : 0.0;
    }

    RecordingPhysicsHost* host_ = nullptr;
    ObjectManager* objects_ = nullptr;

private:
    ScopedEnvironment environment_;
    std::optional<LogCapture> quiet_;
    std::unique_ptr<CoreEngine> engine_;
};

struct Pace
{
    const char* screen;
    float visibleWidth; ///< of the start-up camera's ground at that shape
    double fps;
};

void PrintTo(const Pace& pace, std::ostream* out)
{
    *out << pace.screen << " at " << pace.fps << " frames a second";
}

class SampleWalkerPaceTest : public SampleWalkerTest, public ::testing::WithParamInterface<Pace>
{
};

TEST_P(SampleWalkerPaceTest, LeansWithinASecondAndKeepsLeaningAsItWalks)
{
    const Pace pace = GetParam();
    Play(pace.visibleWidth);
    double firstLean = 0.0;
    double share = 0.0;
    // Long enough for turns at a crate and at the fence.
    Walk(1.0 / pace.fps, 12.0, firstLean, share);
    EXPECT_GE(firstLean, 0.0) << "never leans 0.5";
    EXPECT_LT(firstLean, 1.0);
    // Only a turn swings it over to the other side.
    EXPECT_GT(share, 0.85);
}

INSTANTIATE_TEST_SUITE_P(Screens, SampleWalkerPaceTest,
                         ::testing::Values(Pace{"4:3", 33.137f, 60.0}, Pace{"16:9", 44.183f, 60.0},
                                           Pace{"4:3", 33.137f, 144.0}, Pace{"16:9", 44.183f, 144.0},
                                           Pace{"16:9", 44.183f, 240.0}));

TEST_F(SampleWalkerTest, TurnsAtACrateAndAtTheFenceAndPacesBetweenThem)
{
    Play(44.183f);
    float least = 0.0f;
    float most = 0.0f;
    for (int frame = 0; frame < 30 * 60; ++frame)
    {
        objects_->Update(1.0 / 60.0);
        ASSERT_TRUE(Run("SampleScene.Update(1.0 / 60.0)"));
        const float x = std::stof(Repr("GameObject.GetPositionX(SampleScene.walker)"));
        least = std::min(least, x);
        most = std::max(most, x);
    }
    // The crate at x 8 stops it (radii 0.5 and 0.8) and so does the fence from x -6 to -7.
    EXPECT_NEAR(most, 6.7f, 0.2f);
    EXPECT_LT(least, -5.0f);
    EXPECT_GT(least, -6.6f);
}

} // namespace

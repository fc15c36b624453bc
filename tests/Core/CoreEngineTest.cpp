/*
 * Drives the engine with fake systems and a hand-moved clock, then checks the order of what
 * happened. The fakes append to one shared event list from their callbacks, and tests give them
 * small functions that move the clock, post messages or quit. Run does the late initialisation and
 * then loops over the systems until one calls Quit; Shutdown or the destructor takes them down.
 * Because Run blocks, a test must arrange for that Quit before calling it.
 */
#include "Core/CoreEngine.h"

#include "Core/MessageDispatcher.h"
#include "Core/Resource.h"
#include "Core/ResourceLoader.h"
#include "Core/ResourceManager.h"
#include "Core/System.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Shared by the fakes and the tests, and emptied in SetUp so that no event leaks from one test
// into the next. Each update adds one step to g_dts, so two systems give two entries per frame.
std::vector<std::string> g_events;
std::vector<double> g_dts;
uint32_t g_now = 0;

// The cast to int must match the type the tests put into the message; another type in the Any
// would make it fail.
void RecordDelivery(Containers::Any data)
{
    g_events.push_back("delivered " + std::to_string(Containers::any_cast<int>(data)));
}
} // namespace

/// Records its calls; what it does in an update is up to the test. Defined outside any namespace
/// so the engine names the fakes "class AlphaFakeSystem" and so on.
class RecordingFakeSystem : public System
{
public:
    explicit RecordingFakeSystem(std::string label) : label_(std::move(label)) {}
    ~RecordingFakeSystem() override { g_events.push_back(label_ + " deleted"); }

    void Initialize() override
    {
        // Records the name as seen during Initialize. It is still empty then, because the engine
        // sets the name only later in AddSystem.
        g_events.push_back(label_ + " init name='" + SafeCStr(GetName()) + "'");
        if (onInitialize)
            onInitialize();
    }
    void PostInitialize() override
    {
        g_events.push_back(label_ + " post");
        if (onPostInitialize)
            onPostInitialize();
    }
    void Uninitialize() override { g_events.push_back(label_ + " uninit"); }
    void Update(double dt) override
    {
        // Counted before the callback runs, so the first update passes 1 and a test that quits at
        // frame 2 gets two updates.
        ++frame;
        g_events.push_back(label_ + " update " + std::to_string(frame));
        g_dts.push_back(dt);
        if (onUpdate)
            onUpdate(frame);
    }

    int frame = 0;
    std::function<void()> onInitialize;
    std::function<void()> onPostInitialize;
    std::function<void(int)> onUpdate;

private:
    std::string label_;
};

class AlphaFakeSystem : public RecordingFakeSystem
{
public:
    AlphaFakeSystem() : RecordingFakeSystem("Alpha") {}
};

class BetaFakeSystem : public RecordingFakeSystem
{
public:
    BetaFakeSystem() : RecordingFakeSystem("Beta") {}
};

namespace
{
class JournalResource : public Resource
{
public:
    ~JournalResource() override { g_events.push_back("resource deleted"); }
    void Release() override { g_events.push_back("resource released"); }
};

class JournalLoader : public ResourceLoader
{
public:
    // Returns a new object whatever the path and content, so the one-letter file written by the
    // test is enough to load.
    Resource* Load(const String&, const String&) override { return new JournalResource(); }
    ResourceLoader* Clone() const override { return new JournalLoader(); }
    String GetName() const override { return String("JournalLoader"); }
};

class CoreEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/glowmoth-engine-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The value is copied before setenv, which may invalidate the pointer getenv returned. The
        // flag tells a variable that was unset from one that was empty, so TearDown can restore
        // either.
        const char* previous = std::getenv("XDG_DATA_HOME");
        hadDataHome_ = previous != nullptr;
        if (hadDataHome_)
            previousDataHome_ = previous;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        // Time now moves only when a test changes g_now, in milliseconds, which makes steps and
        // system times exact.
        previousClock_ = SetTimeSource([] { return g_now; });
        g_events.clear();
        g_dts.clear();
        g_now = 1000;
    }
    void TearDown() override
    {
        SetTimeSource(previousClock_);
        if (hadDataHome_)
            setenv("XDG_DATA_HOME", previousDataHome_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(root_);
    }

    std::string root_;
    bool hadDataHome_ = false;
    std::string previousDataHome_;
    TimeSource previousClock_;
};

TEST_F(CoreEngineTest, SystemsLiveThroughAddRunAndShutdownInOrder)
{
    std::filesystem::create_directories(root_ + "/Art");
    std::ofstream(root_ + "/Art/rock.png") << "x";
    // Ends in a backslash although the folder on disk is reached with slashes; the resource must
    // be found all the same.
    const std::string folder = root_ + "/Art\\";

    auto engine = std::make_unique<CoreEngine>();
    EXPECT_EQ(g_Engine, engine.get());
    // The loader passed in is a temporary that is gone after this statement, so the object that
    // loads rock.png later has to be another one, which Clone can supply.
    engine->GetResources().RegisterLoader(JournalLoader(), folder.c_str());

    auto* alpha = new AlphaFakeSystem();
    auto* beta = new BetaFakeSystem();
    // Not in the list yet while it initialises: no times entry either.
    alpha->onInitialize = [] { g_events.push_back("time " + std::to_string(g_Engine->GetSystemTime("AlphaFakeSystem"))); };
    // Quit comes from the first system in the list, so the Beta update recorded for frame 2 shows
    // that the frame is completed.
    alpha->onUpdate = [&](int frame) {
        if (frame == 2)
            g_Engine->Quit();
    };
    engine->AddSystem(alpha);
    engine->AddSystem(beta);
    EXPECT_EQ(std::string(SafeCStr(alpha->GetName())), "class AlphaFakeSystem");
    EXPECT_EQ(std::string(SafeCStr(beta->GetName())), "class BetaFakeSystem");
    ASSERT_NE(engine->GetResources().GetResource("rock.png"), nullptr);

    engine->Run();
    engine->Shutdown();
    engine.reset();
    EXPECT_EQ(g_Engine, nullptr);

    // Resources go first while the systems still exist; then the systems are uninitialised in
    // reverse order, and only after that deleted, again in reverse. No event appears twice, so
    // destroying the engine after Shutdown does not repeat the teardown.
    const std::vector<std::string> expected = {
        "Alpha init name=''", "time -1",          "Beta init name=''", "Alpha post",      "Beta post",
        "Alpha update 1",     "Beta update 1",    "Alpha update 2",    "Beta update 2",   "resource released",
        "resource deleted",   "Beta uninit",      "Alpha uninit",      "Beta deleted",    "Alpha deleted",
    };
    EXPECT_EQ(g_events, expected);
}

// The engine owns the systems passed to AddSystem, and its destructor must do the teardown itself.
// Run was not called either, so this order does not depend on the loop having started.
TEST_F(CoreEngineTest, DestroyingWithoutShutdownStillTearsTheSystemsDown)
{
    auto engine = std::make_unique<CoreEngine>();
    engine->AddSystem(new AlphaFakeSystem());
    engine->AddSystem(new BetaFakeSystem());
    g_events.clear();
    engine.reset();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Beta uninit", "Alpha uninit", "Beta deleted", "Alpha deleted"}));
    EXPECT_EQ(g_Engine, nullptr);
}

TEST_F(CoreEngineTest, StepComesFromTheClockAcrossItsWrapAndIsNotLimited)
{
    CoreEngine engine;
    auto* alpha = new AlphaFakeSystem();
    auto* beta = new BetaFakeSystem();
    // Set after the engine was built at time 1000, and 16 ms before the 32-bit counter wraps. The
    // first step is still 0, so the loop takes its starting time in Run and not at construction.
    g_now = 0xFFFFFFF0u;
    alpha->onUpdate = [&](int frame) {
        g_now += 5;
        if (frame == 3)
            engine.Quit();
    };
    beta->onUpdate = [](int frame) { g_now += frame == 1 ? 30 : 7000000; }; // frame 1 wraps the counter
    engine.AddSystem(alpha);
    engine.AddSystem(beta);
    engine.Run();

    // Frame 1 starts at once; frame 2 spans the wrap (5 + 30 ms); frame 3 a stall of 7000 s.
    ASSERT_EQ(g_dts.size(), 6u);
    // In seconds. Frame 1 moves the clock by 5 + 30 ms, from 0xFFFFFFF0 past the wrap to 19, and
    // the unsigned difference is still 35, so frame 2 gets 0.035. Frame 2 adds 5 + 7000000 ms,
    // which gives 7000.005; a limit on long steps would show here.
    const double expected[] = {0.0, 0.035, 7000.005};
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame + 1);
        EXPECT_DOUBLE_EQ(g_dts[2 * frame], expected[frame]);
        EXPECT_DOUBLE_EQ(g_dts[2 * frame + 1], expected[frame]) << "every system gets the same step";
    }
    EXPECT_EQ(engine.GetSystemTime("AlphaFakeSystem"), 5);
    EXPECT_EQ(engine.GetSystemTime("BetaFakeSystem"), 7000000);
}

// The lookup name is the class name without the leading \"class \" that GetName returns, and case
// matters. An entry appears with a system's first update, so known names also give -1 before Run,
// as do unknown, empty and null ones.
TEST_F(CoreEngineTest, SystemTimesAreKeyedByClassName)
{
    CoreEngine engine;
    auto* first = new AlphaFakeSystem();
    auto* second = new AlphaFakeSystem();
    auto* beta = new BetaFakeSystem();
    first->onUpdate = [](int) { g_now += 3; };
    second->onUpdate = [](int) { g_now += 9; };
    beta->onUpdate = [&](int) { engine.Quit(); };
    engine.AddSystem(first);
    engine.AddSystem(second);
    engine.AddSystem(beta);

    // After one frame the two Alpha systems took 3 and 9 ms. The result is 9 and not 12, so the
    // entry is overwritten and not summed.
    struct Row
    {
        const char* name;
        int before;
        int after;
    };
    const Row rows[] = {
        {"AlphaFakeSystem", -1, 9}, // two systems of one class share the entry; the last update wins
        {"BetaFakeSystem", -1, 0},
        {"class AlphaFakeSystem", -1, -1},
        {"alphafakesystem", -1, -1},
        {"Graphics", -1, -1},
        {"", -1, -1},
        {nullptr, -1, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name != nullptr ? row.name : "(null)");
        EXPECT_EQ(engine.GetSystemTime(row.name), row.before);
    }
    engine.Run();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name != nullptr ? row.name : "(null)");
        EXPECT_EQ(engine.GetSystemTime(row.name), row.after);
    }
}

// Posted messages wait until the systems have updated, then go out in posting order within the
// same frame. Quit only lowers the running flag, so the current frame, including this delivery,
// still completes.
TEST_F(CoreEngineTest, QuitFinishesTheFrameAndItsPostedMessages)
{
    CoreEngine engine;
    engine.GetDispatcher().RegisterCallback(MessageId::DeleteGameObject, &RecordDelivery);
    auto* alpha = new AlphaFakeSystem();
    auto* beta = new BetaFakeSystem();
    // Quit before the loop starts does nothing: the loop sets the running flag itself.
    alpha->onPostInitialize = [&] { engine.Quit(); };
    alpha->onUpdate = [&](int frame) {
        engine.GetDispatcher().Post(Message(MessageId::DeleteGameObject, Containers::Any(frame)));
        if (frame == 2)
        {
            engine.Quit();
            EXPECT_FALSE(engine.IsRunning());
        }
    };
    beta->onUpdate = [&](int frame) {
        if (frame == 1)
            engine.GetDispatcher().Post(Message(MessageId::DeleteGameObject, Containers::Any(10)));
    };
    engine.AddSystem(alpha);
    engine.AddSystem(beta);
    g_events.clear();
    engine.Run();

    // In frame 1 Alpha posts 1 and Beta posts 10, and both arrive after Beta's update. In frame 2
    // the message was posted just before Quit and is still delivered.
    const std::vector<std::string> expected = {
        "Alpha post",     "Beta post",   "Alpha update 1", "Beta update 1", "delivered 1", "delivered 10",
        "Alpha update 2", "Beta update 2", "delivered 2",
    };
    EXPECT_EQ(g_events, expected);
}

// Pausing at frame 1 must not stop the updates: Quit comes from frame 3, so an engine that skipped
// paused frames would hang in Run. The flag also outlasts the loop until it is cleared.
TEST_F(CoreEngineTest, PauseIsOnlyAFlag)
{
    CoreEngine engine;
    auto* alpha = new AlphaFakeSystem();
    alpha->onUpdate = [&](int frame) {
        if (frame == 1)
            engine.Pause(true);
        if (frame == 3)
            engine.Quit();
    };
    engine.AddSystem(alpha);
    EXPECT_FALSE(engine.IsPaused());
    engine.Run();
    EXPECT_TRUE(engine.IsPaused());
    EXPECT_EQ(alpha->frame, 3);
    engine.Pause(false);
    EXPECT_FALSE(engine.IsPaused());
}
} // namespace

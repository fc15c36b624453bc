/*
 * Checks how the game state manager registers, switches, restarts and deletes its states. SetState
 * only notes a request; the next Update carries it out by ending the old state with Uninitialize
 * and Unload, stopping all sounds, and starting the new state with Load and Initialize. The probe
 * states and the sound callback write to one EventLog, so the tests can compare the whole order of
 * a switch. The table-driven tests build a fresh manager for each row, so that no state or pending
 * request carries over.
 */
#include "Objects/GameStateManager.h"

#include "Core/Any.h"
#include "Core/Message.h"
#include "Core/MessageDispatcher.h"
#include "Objects/GameState.h"
#include "Objects/ObjectTestSupport.h"
#include "Support/LogCapture.h"

#include <functional>

namespace
{
// The sound callback is a plain function pointer and cannot capture the fixture, so it finds the
// log here. The fixture sets this pointer and clears it again before the log is destroyed.
EventLog* s_log = nullptr;

void RecordStopAllSounds()
{
    if (s_log)
        s_log->push_back("sounds stopped");
}

/// Records every operation as "name.Operation" and can run test code in each.
class ProbeState : public GameState
{
public:
    using Hook = std::function<void()>;

    // The log, and the counter if there is one, must outlive the state, because the state keeps a
    // reference and a pointer to them. The destructor reports through the counter and adds nothing
    // to the log.
    ProbeState(std::string tag, EventLog& log, int* deleted = nullptr) : tag_(std::move(tag)), log_(log), deleted_(deleted) {}
    ~ProbeState() override
    {
        if (deleted_)
            ++*deleted_;
    }

    void Update(double) override { Run("Update", onUpdate); }
    void Load() override { Run("Load", onLoad); }
    void Unload() override { Run("Unload", onUnload); }
    void Initialize() override { Run("Initialize", onInitialize); }
    void Uninitialize() override { Run("Uninitialize", onUninitialize); }

    Hook onUpdate, onLoad, onUnload, onInitialize, onUninitialize;

private:
    // Logs before running the hook, so anything the hook sets off appears after the operation that
    // caused it.
    void Run(const char* what, const Hook& hook)
    {
        log_.push_back(tag_ + "." + what);
        if (hook)
            hook();
    }

    std::string tag_;
    EventLog& log_;
    int* deleted_;
};

class GameStateManagerTest : public EngineTest
{
protected:
    GameStateManagerTest() : manager_(std::make_unique<GameStateManager>())
    {
        s_log = &log_;
        GameStateManager::SetStopAllSounds(&RecordStopAllSounds);
    }
    ~GameStateManagerTest() override
    {
        GameStateManager::SetStopAllSounds(nullptr);
        s_log = nullptr;
    }

    // The state is handed to the manager and not deleted here, so the returned reference must not
    // be used once manager_ is reset.
    ProbeState& Add(const char* name)
    {
        auto* state = new ProbeState(name, log_);
        manager_->AddState(state, name);
        return *state;
    }
    /// Makes `name` current through one switch and forgets the log of it.
    void MakeCurrent(const char* name)
    {
        manager_->SetState(name);
        manager_->Update(0.016);
        log_.clear();
    }
    std::string Current() const { return SafeCStr(manager_->GetCurrentState()); }

    // Declared before manager_ so that it is destroyed after it: the states the manager deletes
    // hold references to this log.
    EventLog log_;
    std::unique_ptr<GameStateManager> manager_;
};
} // namespace

TEST_F(GameStateManagerTest, FirstSwitchLoadsAndInitializesAndUpdatesFromTheNextFrame)
{
    Add("A");
    EXPECT_EQ(manager_->GetCurrentState(), nullptr);
    manager_->Update(0.016);
    EXPECT_TRUE(log_.empty());

    manager_->SetState("A");
    EXPECT_TRUE(log_.empty()) << "nothing happens inside SetState";
    EXPECT_EQ(manager_->GetCurrentState(), nullptr);
    manager_->Update(0.016);
    // No state was current, so there is nothing to uninitialize or unload, yet the sounds are
    // stopped. A gets no Update in the frame of its own switch.
    EXPECT_EQ(log_, (EventLog{"sounds stopped", "A.Load", "A.Initialize"}));
    EXPECT_EQ(Current(), "A");

    log_.clear();
    manager_->Update(0.016);
    EXPECT_EQ(log_, (EventLog{"A.Update"}));
}

// Several requests before the manager's update: the last one wins, and a request for the
// current state cancels a pending switch.
TEST_F(GameStateManagerTest, TheLastRequestOfAFrameWins)
{
    struct Row
    {
        const char* name;
        std::vector<const char*> requests;
        EventLog expected;
        const char* current;
    };
    // In the first row A is replaced before the update and so is never loaded. In the others no
    // switch is left to do, and the same call updates C as usual.
    const Row rows[] = {
        {"A then B while C is current", {"A", "B"},
         {"C.Uninitialize", "C.Unload", "sounds stopped", "B.Load", "B.Initialize"}, "B"},
        {"B then back to C", {"B", "C"}, {"C.Update"}, "C"},
        {"the current state again", {"C"}, {"C.Update"}, "C"},
        {"an unknown name", {"Nowhere"}, {"C.Update"}, "C"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Resetting first destroys the old manager before the next is built; the assignment alone
        // would have both alive for a moment.
        manager_.reset();
        manager_ = std::make_unique<GameStateManager>();
        Add("A");
        Add("B");
        Add("C");
        MakeCurrent("C");
        for (const char* name : row.requests)
            manager_->SetState(name);
        manager_->Update(0.016);
        EXPECT_EQ(log_, row.expected);
        EXPECT_EQ(Current(), row.current);
    }
}

// A request made while a switch runs state code is carried out by a second switch in the next
// frame; the state made current is always the one that got Load and Initialize.
TEST_F(GameStateManagerTest, RequestDuringASwitchWaitsForTheNextFrame)
{
    struct Row
    {
        const char* name;
        ProbeState::Hook ProbeState::*hook;
        // Tells whether the hook goes on B, the state being switched to, or on A, the state being
        // left.
        bool onTarget;
    };
    const Row rows[] = {
        {"old state's Uninitialize", &ProbeState::onUninitialize, false},
        {"old state's Unload", &ProbeState::onUnload, false},
        {"new state's Load", &ProbeState::onLoad, true},
        {"new state's Initialize", &ProbeState::onInitialize, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        manager_.reset();
        manager_ = std::make_unique<GameStateManager>();
        ProbeState& a = Add("A");
        ProbeState& b = Add("B");
        Add("C");
        MakeCurrent("A");
        (row.onTarget ? b : a).*row.hook = [this] { manager_->SetState("C"); };

        manager_->SetState("B");
        manager_->Update(0.016);
        // C was requested in the middle of this switch, even before B was loaded in the first two
        // rows, but the target does not change under way.
        EXPECT_EQ(Current(), "B");
        EXPECT_EQ(log_, (EventLog{"A.Uninitialize", "A.Unload", "sounds stopped", "B.Load", "B.Initialize"}));

        log_.clear();
        a.*row.hook = nullptr;
        b.*row.hook = nullptr;
        manager_->Update(0.016);
        // The waiting request takes the place of B's first update, so B is ended without a
        // B.Update entry.
        EXPECT_EQ(log_, (EventLog{"B.Uninitialize", "B.Unload", "sounds stopped", "C.Load", "C.Initialize"}));
        EXPECT_EQ(Current(), "C");
    }
}

TEST_F(GameStateManagerTest, RequestForTheTargetDuringItsSwitchNeedsNoSecondSwitch)
{
    ProbeState& b = Add("B");
    // Asks for B while B is being loaded but is not yet reported as finished. By the next update
    // the request names the current state, so B is updated and not loaded again.
    b.onLoad = [this] { manager_->SetState("B"); };
    manager_->SetState("B");
    manager_->Update(0.016);
    log_.clear();
    manager_->Update(0.016);
    EXPECT_EQ(log_, (EventLog{"B.Update"}));
}

TEST_F(GameStateManagerTest, RestartRunsUninitializeAndInitializeOfTheCurrentStateAtOnce)
{
    // With no current state a restart does nothing.
    manager_->RestartState();
    EXPECT_TRUE(log_.empty());

    ProbeState& a = Add("A");
    MakeCurrent("A");
    manager_->RestartState();
    // A restart does not wait for Update, and it neither unloads and reloads the state nor stops
    // the sounds.
    EXPECT_EQ(log_, (EventLog{"A.Uninitialize", "A.Initialize"}));

    // Asked for from inside the state's own Uninitialize or Initialize, a restart would never end.
    log_.clear();
    a.onUninitialize = [this] { manager_->RestartState(); };
    a.onInitialize = [this] { manager_->RestartState(); };
    manager_->RestartState();
    // The nested calls return without effect, so each operation is logged once.
    EXPECT_EQ(log_, (EventLog{"A.Uninitialize", "A.Initialize"}));

    // From its update it works as usual.
    log_.clear();
    a.onUninitialize = nullptr;
    a.onInitialize = nullptr;
    a.onUpdate = [this] { manager_->RestartState(); };
    manager_->Update(0.016);
    EXPECT_EQ(log_, (EventLog{"A.Update", "A.Uninitialize", "A.Initialize"}));
}

TEST_F(GameStateManagerTest, NewStateMessageRegistersAtOnceAndADuplicateNameIsDiscarded)
{
    int deleted = 0;
    std::string sendersName = "Menu";
    NewStateMsgData first{new ProbeState("first", log_, &deleted), sendersName.c_str()};
    // Any carries a copy of the struct, but the copy holds the same state pointer, so ownership of
    // the state passes to the manager with the message.
    g_Engine->GetDispatcher().Send(Message(MessageId::NewState, Containers::Any(first)));
    // The name is copied: the sender's text may go away right after delivery.
    sendersName = "XXXX";
    NewStateMsgData second{new ProbeState("second", log_, &deleted), "Menu"};
    g_Engine->GetDispatcher().Send(Message(MessageId::NewState, Containers::Any(second)));
    // The newcomer is deleted during delivery and the registered state stays, so a sender must not
    // use its pointer after a clash of names.
    EXPECT_EQ(deleted, 1);

    // Had the manager kept the sender's pointer, it could now read "XXXX" there and this request
    // would find no state.
    manager_->SetState("Menu");
    manager_->Update(0.016);
    EXPECT_EQ(Current(), "Menu");
    EXPECT_EQ(log_, (EventLog{"sounds stopped", "first.Load", "first.Initialize"}));
    // "first" is the probe's own tag for the log; the name comes from the message.
    EXPECT_STREQ(SafeCStr(first.state->GetName()), "Menu");

    // Must happen inside the test: the states write to the local counter when deleted, and the
    // fixture's manager would otherwise outlive it.
    manager_.reset();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(log_.size(), 3u) << "deleting the manager calls no state operation";
}

TEST_F(GameStateManagerTest, UninitializeEndsTheCurrentState)
{
    manager_->Uninitialize();
    EXPECT_TRUE(log_.empty());
    Add("A");
    MakeCurrent("A");
    manager_->Uninitialize();
    // Ending without a successor runs the first half of a switch and leaves the sounds alone.
    EXPECT_EQ(log_, (EventLog{"A.Uninitialize", "A.Unload"}));
}

TEST_F(GameStateManagerTest, SwitchWithoutASoundSystemStillRuns)
{
    // Removes the callback the fixture installed. The switch must skip the call and keep the rest
    // of its order.
    GameStateManager::SetStopAllSounds(nullptr);
    Add("A");
    manager_->SetState("A");
    manager_->Update(0.016);
    EXPECT_EQ(log_, (EventLog{"A.Load", "A.Initialize"}));
}

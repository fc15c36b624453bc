#include "Objects/ObjectManager.h"

#include "Core/Any.h"
#include "Core/Message.h"
#include "Core/MessageDispatcher.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectTestSupport.h"
#include "Support/LogCapture.h"

#include <climits>
#include <set>
#include <tuple>

namespace
{
class ObjectManagerTest : public EngineTest
{
protected:
    ObjectManagerTest() : manager_(std::make_unique<ObjectManager>(scratch_.Path().c_str())) {}

    /// A registered object with one probe component tagged `tag`.
    ProbeComponent& Spawn(const std::string& tag)
    {
        auto* object = new GameObject();
        auto* probe = new ProbeComponent(tag, &log_, object);
        object->AddComponent(probe);
        manager_->AddObject(object);
        return *probe;
    }
    int SpawnId(const std::string& tag) { return Spawn(tag).GetOwner()->GetId(); }

    void Restart()
    {
        manager_.reset();
        manager_ = std::make_unique<ObjectManager>(scratch_.Path().c_str());
    }
    void EndFrame() { g_Engine->GetDispatcher().DeliverPosted(); }
    void Frame()
    {
        manager_->Update(0.016);
        EndFrame();
    }

    EventLog log_;
    std::unique_ptr<ObjectManager> manager_;
};

std::tuple<float, float, float> Tuple(const Vector3d& v)
{
    return {v.x, v.y, v.z};
}
} // namespace

// Freed ids come back first-in first-out, DeleteAllObjects queues its ids in ascending order
// behind the ones already waiting, and the slot array never shrinks.
TEST_F(ObjectManagerTest, FreedIdsAreReusedOldestFirst)
{
    struct Row
    {
        const char* name;
        int created;
        std::vector<int> destroyed;
        bool deleteAll;
        std::vector<int> expectedNext;
    };
    const Row rows[] = {
        {"fresh ids count up", 3, {}, false, {3, 4, 5}},
        {"two freed, then a new slot", 3, {1, 0}, false, {1, 0, 3}},
        {"delete all, nothing waiting", 5, {}, true, {0, 1, 2, 3, 4, 5}},
        {"delete all behind a waiting id", 8, {7}, true, {7, 0, 1, 2}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Restart();
        std::vector<int> first;
        for (int i = 0; i < row.created; ++i)
            first.push_back(SpawnId("o"));
        for (int i = 0; i < row.created; ++i)
            EXPECT_EQ(first[static_cast<std::size_t>(i)], i);
        for (int id : row.destroyed)
            manager_->DestroyObject(id);
        if (row.deleteAll)
        {
            manager_->DeleteAllObjects();
            EXPECT_EQ(manager_->GetSlotCount(), row.created);
            for (int id = 0; id < row.created; ++id)
                EXPECT_FALSE(manager_->Exists(id)) << id;
        }
        std::vector<int> next;
        for (std::size_t i = 0; i < row.expectedNext.size(); ++i)
            next.push_back(SpawnId("n"));
        EXPECT_EQ(next, row.expectedNext);
        EXPECT_GE(manager_->GetSlotCount(), row.created);
    }
}

// Objects made during the update: a new slot at the end and a reused slot above the current
// one are updated in the same frame, a reused slot below it only in the next; an object
// destroyed during the loop is skipped.
TEST_F(ObjectManagerTest, UpdateReadsTheSlotsAnewAtEachStep)
{
    for (const char* tag : {"o0", "o1", "o2", "o3"})
        Spawn(tag);
    manager_->DestroyObject(0);
    manager_->DestroyObject(3);
    ProbeComponent* o1 = manager_->FindObject(1)->GetComponent<ProbeComponent>();
    int frame = 0;
    o1->onUpdate = [&](ProbeComponent&) {
        if (frame != 0)
            return;
        EXPECT_EQ(SpawnId("below"), 0);
        EXPECT_EQ(SpawnId("above"), 3);
        EXPECT_EQ(SpawnId("end"), 4);
        manager_->DestroyObject(2);
    };
    log_.clear();
    manager_->Update(0.016);
    EXPECT_EQ(log_, (EventLog{"o1.Update", "o2.Uninitialize", "o2.~", "above.Update", "end.Update"}));

    frame = 1;
    log_.clear();
    manager_->Update(0.016);
    EXPECT_EQ(log_, (EventLog{"below.Update", "o1.Update", "above.Update", "end.Update"}));
}

// An object destroyed from its own component's update: every component is uninitialised, the
// remaining ones are not updated, and the object is deleted only when the walk has returned.
TEST_F(ObjectManagerTest, ObjectDestroyedFromItsOwnUpdateFinishesTheWalkFirst)
{
    struct Row
    {
        const char* name;
        void (*destroy)(ObjectManager&, int id);
    };
    const Row rows[] = {
        {"DestroyObject", [](ObjectManager& m, int id) { m.DestroyObject(id); }},
        {"DeleteAllObjects", [](ObjectManager& m, int) { m.DeleteAllObjects(); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Restart();
        ProbeComponent& a = Spawn("a");
        GameObject* object = a.GetOwner();
        object->AddComponent(new ProbeComponent("b", &log_, object));
        object->AddComponent(new ProbeComponent("c", &log_, object));
        const int id = object->GetId();
        a.onUpdate = [&](ProbeComponent& self) {
            row.destroy(*manager_, self.GetOwner()->GetId());
            // The object is out of the manager but still whole while its walk runs.
            EXPECT_FALSE(manager_->Exists(id));
            EXPECT_EQ(self.GetOwner()->GetComponentCount(), 3u);
            log_.push_back("destroy returned");
        };
        log_.clear();
        manager_->Update(0.016);
        EXPECT_EQ(log_, (EventLog{"a.Update", "a.Uninitialize", "b.Uninitialize", "c.Uninitialize",
                                  "destroy returned", "a.~", "b.~", "c.~"}));
        EXPECT_EQ(SpawnId("next"), id);
    }
}

// A scripted object's uninitialise that destroys objects itself (DeleteAllObjects, or its own
// id): the object being destroyed is not destroyed again, every other one is, once.
TEST_F(ObjectManagerTest, DestructionStartedFromAnUninitializeDoesNotRecurse)
{
    struct Row
    {
        const char* name;
        void (*outer)(ObjectManager&);
        void (*fromUninitialize)(ObjectManager&, int self);
    };
    const Row rows[] = {
        {"DeleteAllObjects inside DeleteAllObjects", [](ObjectManager& m) { m.DeleteAllObjects(); },
         [](ObjectManager& m, int) { m.DeleteAllObjects(); }},
        {"DeleteAllObjects inside DestroyObject", [](ObjectManager& m) { m.DestroyObject(1); },
         [](ObjectManager& m, int) { m.DeleteAllObjects(); }},
        {"DestroyObject of itself", [](ObjectManager& m) { m.DeleteAllObjects(); },
         [](ObjectManager& m, int self) { m.DestroyObject(self); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Restart();
        Spawn("o0");
        ProbeComponent& o1 = Spawn("o1");
        Spawn("o2");
        o1.onUninitialize = [&](ProbeComponent& self) { row.fromUninitialize(*manager_, self.GetOwner()->GetId()); };
        log_.clear();
        row.outer(*manager_);

        std::multiset<std::string> events(log_.begin(), log_.end());
        for (const char* tag : {"o0", "o1", "o2"})
        {
            EXPECT_EQ(events.count(std::string(tag) + ".Uninitialize"), 1u) << tag;
            EXPECT_EQ(events.count(std::string(tag) + ".~"), 1u) << tag;
        }
        // Each id was freed exactly once.
        std::set<int> ids;
        for (int i = 0; i < 4; ++i)
            ids.insert(SpawnId("n"));
        EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3}));
    }
}

// An object made by an uninitialise while DeleteAllObjects runs: a slot before the one being
// destroyed survives the call, a new slot at the end is destroyed by it too.
TEST_F(ObjectManagerTest, ObjectMadeDuringDeleteAllObjectsFollowsTheSlotRule)
{
    struct Row
    {
        const char* name;
        int creator;
        int expectedId;
        bool survives;
    };
    const Row rows[] = {
        {"takes the slot freed just before", 1, 0, true},
        {"takes a new slot at the end", 0, 3, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Restart();
        ProbeComponent* probes[] = {&Spawn("o0"), &Spawn("o1"), &Spawn("o2")};
        int madeId = -2;
        probes[row.creator]->onUninitialize = [&](ProbeComponent&) { madeId = SpawnId("made"); };
        manager_->DeleteAllObjects();
        EXPECT_EQ(madeId, row.expectedId);
        EXPECT_EQ(manager_->Exists(madeId), row.survives);
    }
}

TEST_F(ObjectManagerTest, PostedDeletionWaitsForTheEndOfTheFrameAndHappensOnce)
{
    ProbeComponent& a = Spawn("a");
    const int id = a.GetOwner()->GetId();
    manager_->SetPosition(id, 1.0f, 2.0f, 3.0f);
    GameObjectDeleteGameObject(id);
    GameObjectDeleteGameObject(id);
    log_.clear();
    manager_->Update(0.016);
    EXPECT_TRUE(manager_->Exists(id));
    EXPECT_EQ(manager_->GetPositionX(id), 1.0f);
    EndFrame();
    EXPECT_EQ(log_, (EventLog{"a.Update", "a.Uninitialize", "a.~"}));
    EXPECT_FALSE(manager_->Exists(id));
    // One free id only: the next two objects take the old slot and then a new one.
    EXPECT_EQ(SpawnId("n0"), id);
    EXPECT_EQ(SpawnId("n1"), id + 1);
}

TEST_F(ObjectManagerTest, DeletionFromTheObjectsOwnUpdateLetsTheUpdateFinish)
{
    ProbeComponent& a = Spawn("a");
    GameObject* object = a.GetOwner();
    object->AddComponent(new ProbeComponent("b", &log_, object));
    a.onUpdate = [](ProbeComponent& self) { GameObjectDeleteGameObject(self.GetOwner()->GetId()); };
    log_.clear();
    Frame();
    EXPECT_EQ(log_, (EventLog{"a.Update", "b.Update", "a.Uninitialize", "b.Uninitialize", "a.~", "b.~"}));
}

// A posted deletion names one object: a newer object that took the same id meanwhile is kept.
TEST_F(ObjectManagerTest, PostedDeletionNeverRemovesANewerObjectWithTheSameId)
{
    struct Row
    {
        const char* name;
        bool emptyWhenPosted;
        void (*between)(ObjectManager&, int id);
    };
    const Row rows[] = {
        {"DeleteAllObjects, then reuse", false, [](ObjectManager& m, int) { m.DeleteAllObjects(); }},
        {"destroyed at once, then reuse", false, [](ObjectManager& m, int id) { m.DestroyObject(id); }},
        {"slot already empty when posted", true, [](ObjectManager&, int) {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Restart();
        const int id = SpawnId("old");
        if (row.emptyWhenPosted)
            manager_->DestroyObject(id);
        GameObjectDeleteGameObject(id);
        row.between(*manager_, id);
        ASSERT_EQ(SpawnId("new"), id);
        log_.clear();
        EndFrame();
        EXPECT_TRUE(manager_->Exists(id));
        EXPECT_TRUE(log_.empty());
    }
}

TEST_F(ObjectManagerTest, DeletionWithAForeignPayloadIsReportedAndIgnored)
{
    const int id = SpawnId("a");
    LogCapture capture;
    g_Engine->GetDispatcher().Post(Message(MessageId::DeleteGameObject, Containers::Any(id)));
    EndFrame();
    EXPECT_TRUE(manager_->Exists(id));
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].rfind("ERROR: ", 0), 0u) << capture.Lines()[0];
}

// Ids that name no live object read as 0 or null and write nothing, without a message.
TEST_F(ObjectManagerTest, IdsWithoutALiveObjectReadZeroAndChangeNothing)
{
    SpawnId("o0");
    const int gone = SpawnId("o1");
    manager_->DestroyObject(gone);
    LogCapture capture;
    for (int id : {-1, gone, manager_->GetSlotCount(), INT_MAX, INT_MIN})
    {
        SCOPED_TRACE(id);
        manager_->SetPosition(id, 1, 2, 3);
        manager_->SetPositionX(id, 1);
        manager_->SetRotation(id, 1, 2, 3);
        manager_->SetRotationY(id, 1);
        manager_->SetScale(id, 1, 2, 3);
        EXPECT_FALSE(manager_->Exists(id));
        EXPECT_EQ(manager_->GetName(id), nullptr);
        EXPECT_EQ(manager_->FindObject(id), nullptr);
        EXPECT_EQ(manager_->GetPositionX(id), 0.0f);
        EXPECT_EQ(manager_->GetRotationZ(id), 0.0f);
        EXPECT_EQ(manager_->GetScaleY(id), 0.0f);
    }
    EXPECT_EQ(manager_->GetSlotCount(), 2);
    EXPECT_TRUE(capture.Text().empty());
}

// Position setters keep the old coordinates as the previous position; rotation and scale
// setters leave the previous position alone.
TEST_F(ObjectManagerTest, PositionSettersKeepThePreviousPosition)
{
    using Tuple3 = std::tuple<float, float, float>;
    struct Row
    {
        const char* name;
        void (*set)(ObjectManager&, int);
        Tuple3 position;
        Tuple3 previous;
    };
    const Row rows[] = {
        {"SetPositionX", [](ObjectManager& m, int id) { m.SetPositionX(id, 5); }, {5, 2, 3}, {1, 0, 0}},
        {"SetPositionY", [](ObjectManager& m, int id) { m.SetPositionY(id, 5); }, {1, 5, 3}, {0, 2, 0}},
        {"SetPositionZ", [](ObjectManager& m, int id) { m.SetPositionZ(id, 5); }, {1, 2, 5}, {0, 0, 3}},
        {"SetPosition", [](ObjectManager& m, int id) { m.SetPosition(id, 4, 5, 6); }, {4, 5, 6}, {1, 2, 3}},
        {"SetRotation", [](ObjectManager& m, int id) { m.SetRotation(id, 4, 5, 6); }, {1, 2, 3}, {0, 0, 0}},
        {"SetRotationX", [](ObjectManager& m, int id) { m.SetRotationX(id, 4); }, {1, 2, 3}, {0, 0, 0}},
        {"SetScale", [](ObjectManager& m, int id) { m.SetScale(id, 4, 5, 6); }, {1, 2, 3}, {0, 0, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GameObject* object = Spawn("o").GetOwner();
        object->SetPosition(Vector3d{1, 2, 3});
        row.set(*manager_, object->GetId());
        EXPECT_EQ(Tuple(object->GetPosition()), row.position);
        EXPECT_EQ(Tuple(object->GetPreviousPosition()), row.previous);
    }
    const int id = SpawnId("r");
    manager_->SetRotation(id, 0.5f, 1.5f, 2.5f);
    manager_->SetRotationZ(id, 3.5f);
    manager_->SetScale(id, 2, 3, 4);
    EXPECT_EQ(Tuple3(manager_->GetRotationX(id), manager_->GetRotationY(id), manager_->GetRotationZ(id)),
              Tuple3(0.5f, 1.5f, 3.5f));
    EXPECT_EQ(Tuple3(manager_->GetScaleX(id), manager_->GetScaleY(id), manager_->GetScaleZ(id)), Tuple3(2, 3, 4));
}

TEST_F(ObjectManagerTest, MessageFiveRegistersAnObjectOnce)
{
    auto* object = new GameObject();
    object->SetName("Crate");
    const Message add(MessageId::AddGameObject, Containers::Any(object));
    g_Engine->GetDispatcher().Send(add);
    EXPECT_EQ(object->GetId(), 0);
    g_Engine->GetDispatcher().Send(add);
    EXPECT_EQ(object->GetId(), 0);
    EXPECT_EQ(manager_->GetSlotCount(), 1);
    EXPECT_STREQ(manager_->GetName(0), "Crate");

    // A live object without a name reads "", which a script sees as a text, not None.
    EXPECT_STREQ(manager_->GetName(SpawnId("nameless")), "");
}

TEST_F(ObjectManagerTest, UninitializeDestroysEveryObjectAndKeepsTheSlots)
{
    Spawn("a");
    Spawn("b");
    log_.clear();
    manager_->Uninitialize();
    EXPECT_EQ(log_, (EventLog{"a.Uninitialize", "a.~", "b.Uninitialize", "b.~"}));
    EXPECT_EQ(manager_->GetSlotCount(), 2);
}

// Inside the engine: adding the manager loads the archetypes, and a deletion posted during a
// frame is carried out by the main loop after every system has updated.
using ObjectManagerInEngineTest = EngineTest;

TEST_F(ObjectManagerInEngineTest, LoadsArchetypesWhenAddedAndDeletesAtTheEndOfTheFrame)
{
    scratch_.Write("Archetypes/Probe.xml", "<Object><Name>Probe</Name><Probe/></Object>");
    EventLog log;
    auto* manager = new ObjectManager((scratch_.Path() + "/Archetypes/").c_str());
    auto* prototype = new ProbeComponent("p", &log);
    int frames = 0;
    prototype->onUpdate = [&](ProbeComponent& self) {
        if (++frames == 1)
        {
            GameObjectDeleteGameObject(self.GetOwner()->GetId());
            g_Engine->Quit();
        }
        // Posted, not done: the object is still there for the rest of the frame.
        EXPECT_TRUE(g_ObjectManager->Exists(self.GetOwner()->GetId()));
    };
    manager->GetFactory().RegisterComponent("Probe", prototype);
    engine_->AddSystem(manager);

    const int id = g_ObjectFactory->CreateGameObject("Probe");
    ASSERT_EQ(id, 0);
    log.clear();
    engine_->Run();
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(manager->Exists(id));
    EXPECT_EQ(log, (EventLog{"p.Update", "p.Uninitialize", "p.~"}));
    // The prototype and the archetype's component log here too: end while `log` lives.
    engine_->Shutdown();
}

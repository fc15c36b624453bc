/*
 * Checks how a game object stores, walks, finds and deletes its components. The probe components
 * write entries such as "a.Update" to a shared EventLog and can run a hook during an operation, so
 * a test can read the order of calls from the log and change the object in mid-walk. The object
 * owns what it is given: its destructor deletes the components, and the tests do not.
 */
#include "Objects/GameObject.h"

#include "Objects/ObjectTestSupport.h"

#include <tuple>

namespace
{
using Walk = void (*)(GameObject&);

struct WalkRow
{
    const char* name;
    const char* operation;
    Walk walk;
    // A pointer to member, so that one test body can set the hook belonging to whichever operation
    // the row walks.
    ProbeComponent::Hook ProbeComponent::*hook;
};

const WalkRow WALKS[] = {
    {"Initialize", "Initialize", [](GameObject& o) { o.Initialize(); }, &ProbeComponent::onInitialize},
    {"PostInitialize", "PostInitialize", [](GameObject& o) { o.PostInitialize(); }, &ProbeComponent::onPostInitialize},
    {"Update", "Update", [](GameObject& o) { o.Update(0.016); }, &ProbeComponent::onUpdate},
    {"Uninitialize", "Uninitialize", [](GameObject& o) { o.Uninitialize(); }, &ProbeComponent::onUninitialize},
};
} // namespace

// Every walk visits the components in list order and takes the list's end once: a component
// appended during the walk waits for the next one.
TEST(GameObjectTest, WalksVisitInOrderAndSkipComponentsAddedMeanwhile)
{
    for (const WalkRow& row : WALKS)
    {
        SCOPED_TRACE(row.name);
        EventLog log;
        GameObject object;
        auto* first = new ProbeComponent("a", &log, &object);
        // This hook runs again in the second walk. The count is 2 in the first walk and 3
        // afterwards, so one "late" component is added and no more.
        first->*row.hook = [&](ProbeComponent&) {
            if (object.GetComponentCount() == 2)
                object.AddComponent(new ProbeComponent("late", &log, &object));
        };
        object.AddComponent(first);
        object.AddComponent(new ProbeComponent("b", &log, &object));

        row.walk(object);
        const std::string op = row.operation;
        // "late" joined the list before "b" was visited, so a loop that read the list's size
        // afresh at each step would log it here.
        EXPECT_EQ(log, (EventLog{"a." + op, "b." + op}));

        log.clear();
        row.walk(object);
        EXPECT_EQ(log, (EventLog{"a." + op, "b." + op, "late." + op}));
    }
}

TEST(GameObjectTest, WithoutComponentsEveryWalkDoesNothingAndKeepsTheId)
{
    GameObject object;
    object.SetId(4);
    for (const WalkRow& row : WALKS)
        row.walk(object);
    EXPECT_EQ(object.GetId(), 4);
}

TEST(GameObjectTest, DestructorDeletesEachComponentOnceInOrderWithoutUninitialize)
{
    EventLog log;
    {
        GameObject object;
        object.AddComponent(new ProbeComponent("a", &log, &object));
        // A null component must do no harm in the Update below or in the destructor.
        object.AddComponent(nullptr);
        object.AddComponent(new ProbeComponent("b", &log, &object));
        object.Update(0.0);
        // Drops the entries from Update while the object is still alive, leaving the destructor's
        // entries alone in the log.
        log.clear();
    }
    // No Uninitialize entry appears, so code that needs that step must call it before destroying
    // the object.
    EXPECT_EQ(log, (EventLog{"a.~", "b.~"}));
}

TEST(GameObjectTest, GetComponentGivesTheFirstOfAKindOrADerivedOne)
{
    GameObject object;
    EXPECT_EQ(object.GetComponent<ProbeComponent>(), nullptr);

    auto* plain = new GOComponent(&object);
    auto* other = new OtherProbe("other", nullptr, &object);
    auto* probe = new ProbeComponent("probe", nullptr, &object);
    auto* secondOther = new OtherProbe("other2", nullptr, &object);
    object.AddComponent(plain);
    object.AddComponent(other);
    object.AddComponent(probe);
    object.AddComponent(secondOther);

    // Every component here is a GOComponent, so the first one added is the answer.
    EXPECT_EQ(object.GetComponent<GOComponent>(), plain);
    // An OtherProbe is a ProbeComponent, and it stands first.
    EXPECT_EQ(object.GetComponent<ProbeComponent>(), other);
    EXPECT_EQ(object.GetComponent<OtherProbe>(), other);
}

TEST(GameObjectTest, StartsUnregisteredAtTheOriginWithUnitScale)
{
    GameObject object;
    EXPECT_EQ(object.GetId(), GameObject::NULL_ID);
    // The line above would still pass if the constant changed; this one fixes its value.
    EXPECT_EQ(object.GetId(), -1);
    const Vector3d& s = object.GetScale();
    EXPECT_EQ(std::make_tuple(s.x, s.y, s.z), std::make_tuple(1.0f, 1.0f, 1.0f));
    const Vector3d& p = object.GetPosition();
    EXPECT_EQ(std::make_tuple(p.x, p.y, p.z), std::make_tuple(0.0f, 0.0f, 0.0f));
}

// The Physics script module and GameObject.GetIDList, called from Python against an engine with the
// object manager and the physics system.
#include "Core/CoreEngine.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "PhysicsTestSupport.h"
#include "ScriptBinding/ScriptHostFixture.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class PhysicsScriptTest : public ScriptHostFixture
{
protected:
    void Prepare() override
    {
        environment_.Set("XDG_DATA_HOME", (Scratch() / "data").c_str());
        Scratch().Write("Assets/GameObjects/Ball.xml", "<Object><Name>Ball</Name><PhysicsObject><CollisionRadius>1"
                                                       "</CollisionRadius><ViewRadius>5</ViewRadius><Type>2</Type>"
                                                       "</PhysicsObject></Object>\n");
        Scratch().Write("Assets/GameObjects/Fence.xml",
                        "<Object><Name>Fence</Name><TwoPointTransform><Point1><X>10</X></Point1></TwoPointTransform>"
                        "<TwoPointCollider><CylinderRadius>1</CylinderRadius></TwoPointCollider></Object>\n");
        Scratch().Write("Assets/GameObjects/Crate.xml", "<Object><Name>Crate</Name><PhysicsObject><CollisionRadius>1"
                                                        "</CollisionRadius><ViewRadius>1</ViewRadius><Type>6</Type>"
                                                        "</PhysicsObject></Object>\n");
        engine_ = std::make_unique<CoreEngine>();
        auto* objects = new ObjectManager();
        objects->GetFactory().RegisterComponent("PhysicsObject", new PhysicsObject());
        objects->GetFactory().RegisterComponent("TwoPointTransform", new TwoPointTransform());
        objects->GetFactory().RegisterComponent("TwoPointCollider", new TwoPointCollider());
        engine_->AddSystem(objects);
        engine_->AddSystem(new PhysicsSystem(std::make_unique<RecordingPhysicsHost>()));
    }

    void Register(PythonSystem&) override { RegisterScriptFunctions(); }

    void SetUp() override
    {
        // The base has to finish first, because Run needs the interpreter and the registered
        // modules. The ids then follow creation order: a is 0, b is 1 and the fence is 2. With
        // radii of 1 and centres 1.9 apart, a and b overlap, as 3.61 is less than 4.
        ScriptHostFixture::SetUp();
        ASSERT_TRUE(Run("import GameObject, Physics\n"
                        "a = GameObject.CreateGameObject('Ball')\n"
                        "b = GameObject.CreateGameObject('Ball')\n"
                        "fence = GameObject.CreateGameObject('Fence')\n"
                        "GameObject.SetPosition(b, 1.9, 0, 0)\n"));
    }

    void Stop() override { engine_->Shutdown(); }
    void Finish() override { engine_.reset(); }

private:
    ScopedEnvironment environment_;
    std::unique_ptr<CoreEngine> engine_;
};

TEST_F(PhysicsScriptTest, QueriesAndSettersReachThePhysicsSystem)
{
    LogCapture capture;
    // The count is 2 although three objects exist, because the fence carries no PhysicsObject.
    EXPECT_EQ(Repr("Physics.GetNumberOfObjects(), Physics.IsColliding(a, b), Physics.IsInView(a, b)"),
              "(2, True, True)");
    // The type searches return the id that was found, or -1. From a the hit of type 2 is b, id 1;
    // from b it is a, id 0.
    EXPECT_EQ(Repr("Physics.IsCollidingWithType(a, 2), Physics.IsCollidingWithType(a, 3), Physics.ObjectCanSee(b, 2)"),
              "(1, -1, 0)");
    // The point at x 2.5 is 0.6 from b, inside its radius of 1, but 2.5 from a. The height of 9
    // plays no part.
    EXPECT_EQ(Repr("Physics.ObjectCollidingAtPoint(2.5, 9.0, 0.0), Physics.ObjectCollidingAtPoint(9.0, 0.0, 9.0)"),
              "(1, -1)");
    // The order of arguments matters: the first id needs the two-point collider and the second the
    // circle.
    EXPECT_EQ(Repr("Physics.IsCollidingWithTP(fence, a), Physics.IsCollidingWithTP(a, fence)"), "(True, False)");
    ASSERT_TRUE(Run("Physics.SetVelocity(a, 2.5, -1.5)\n"
                    "Physics.SetCollisionRadius(a, 0.25)\n"
                    "Physics.SetViewRadius(a, 7.5)\n"));
    EXPECT_EQ(Repr("Physics.GetVelocityX(a), Physics.GetVelocityZ(a), Physics.GetCollisionRadius(a), "
                   "Physics.GetViewRadius(a)"),
              "(2.5, -1.5, 0.25, 7.5)");
    EXPECT_EQ(Repr("Physics.GetVelocityX(-1), Physics.GetViewRadius(2147483647), Physics.IsColliding(a, 99)"),
              "(0.0, 0.0, False)");
    // Unregistered ids answer with zero or False and log nothing, unlike the wrong arguments
    // tested further down.
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(PhysicsScriptTest, EveryCallOfGetIDListGivesANewListOfItsOwn)
{
    // A mask of 0 lists both balls but not the fence, which has no PhysicsObject.
    EXPECT_EQ(Repr("GameObject.GetIDList(2), GameObject.GetIDList(4), GameObject.GetIDList(0)"), "([0, 1], [], [0, 1])");
    // Changing one list must not show in the other, which it would if both names shared a cached
    // list.
    ASSERT_TRUE(Run("first = GameObject.GetIDList(2)\n"
                    "second = GameObject.GetIDList(2)\n"
                    "first.append(99)\n"));
    EXPECT_EQ(Repr("first is not second, second, type(first).__name__"), "(True, [0, 1], 'list')");
    // The caller holds the list's only reference: the name and getrefcount's argument.
    EXPECT_EQ(Repr("__import__('sys').getrefcount(second)"), "2");
    ASSERT_TRUE(Run("GameObject.DeleteAllObjects()"));
    // Deleting the objects empties the list, while the count stays at 2 because the registry keeps
    // its slots.
    EXPECT_EQ(Repr("GameObject.GetIDList(0), Physics.GetNumberOfObjects()"), "([], 2)");
}

TEST_F(PhysicsScriptTest, GetIDListAskedAgainByAFinaliserWhileItBuildsItsListKeepsBothResults)
{
    // Making the result list may run the collector, and so a finaliser that asks with another mask.
    // With the list free list emptied and the threshold at 1, the collection happens at that very
    // allocation; `before` and `after` show the finaliser ran inside the outer call. A hundred crates
    // make the lists' item arrays too big for the interpreter's small-block pools, so the sanitizer
    // sees a write past one.
    ASSERT_TRUE(
        Run("import gc\n"
            "crates = [GameObject.CreateGameObject('Crate') for _ in range(100)]\n"
            "masked = {2: [a, b] + crates, 4: crates}\n"
            "class Asker:\n"
            "    def __del__(self):\n"
            "        inner.append(GameObject.GetIDList(inner_mask))\n"
            "def ask(outer_mask):\n"
            "    thresholds = gc.get_threshold()\n"
            "    gc.collect()\n"
            "    keep = [[] for _ in range(200)]\n"
            "    asker = Asker()\n"
            "    asker.cycle = asker\n"
            "    del asker\n"
            "    gc.set_threshold(1)\n"
            "    try:\n"
            "        before = len(inner)\n"
            "        outer = GameObject.GetIDList(outer_mask)\n"
            "        after = len(inner)\n"
            "    finally:\n"
            "        gc.set_threshold(*thresholds)\n"
            "    return before, after, len(outer), outer == masked[outer_mask], inner == [masked[inner_mask]]\n"));
    struct Row
    {
        int outerMask;
        int innerMask;
        const char* result; // finalisers run before and after, the outer length, both lists right
    };
    const Row rows[] = {
        {4, 2, "(0, 1, 100, True, True)"}, // the inner result is longer
        {2, 4, "(0, 1, 102, True, True)"}, // and shorter
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.outerMask);
        ASSERT_TRUE(Run("inner = []\ninner_mask = " + std::to_string(row.innerMask)));
        EXPECT_EQ(Repr("ask(" + std::to_string(row.outerMask) + ")"), row.result);
    }
}

TEST_F(PhysicsScriptTest, WrongArgumentsWriteTheEntryPointsLineAndGiveNone)
{
    struct Row
    {
        const char* call;
        const char* line;
    };
    const Row rows[] = {
        {"GameObject.GetIDList()", "ERROR: GameObject.GetIDList takes 1 parameters"},
        {"Physics.IsColliding(a)", "ERROR: Physics.IsColliding takes 2 parameters"},
        {"Physics.SetVelocity(a, 1.0)", "ERROR: Physics.SetVelocity takes 3 parameters"},
        {"Physics.GetNumberOfObjects(1)", "ERROR: Physics.GetNumberOfObjects takes 0 parameters"},
        {"Physics.ObjectCollidingAtPoint('x', 0.0, 0.0)",
         "ERROR: Physics.ObjectCollidingAtPoint parameter 0 cannot be converted to float"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.call);
        // A fresh capture for each row keeps the count of lines below down to what this one call
        // wrote.
        LogCapture capture;
        EXPECT_EQ(Repr(row.call), "None");
        // This is an ASSERT because the next line reads element 0, which must exist.
        ASSERT_EQ(capture.Lines().size(), 1u) << capture.Text();
        EXPECT_EQ(capture.Lines()[0], row.line);
    }
    // The SetVelocity row above passed a velocity of 1.0 but lacked an argument, so a's velocity
    // must still be zero.
    EXPECT_EQ(Repr("Physics.GetVelocityX(a)"), "0.0");
}

} // namespace

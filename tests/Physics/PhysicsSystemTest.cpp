#include "Physics/PhysicsSystem.h"

#include "PhysicsTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

class PhysicsSystemTest : public PhysicsTest
{
protected:
    // Body relies on this archetype, whose radii and type are zero, so that each test gives only
    // the radii it needs.
    PhysicsSystemTest() { Archetype("Body", Circle(0.0f, 0.0f, 0)); }

    /// A "Body" at (x, y, z) with the radii set through the script setters.
    int Body(float x, float y, float z, float collision, float view)
    {
        const int id = Create("Body", x, y, z);
        physics_->SetCollisionRadius(id, collision);
        physics_->SetViewRadius(id, view);
        return id;
    }

    std::vector<int> Ids(int mask)
    {
        // The vector starts with a value that is no id. The expected lists below lack it, which
        // proves that GetIDList replaces the old contents instead of appending.
        std::vector<int> ids{-99};
        physics_->GetIDList(mask, ids);
        return ids;
    }
};

// Every test is strict and reads only x and z.
TEST_F(PhysicsSystemTest, CollisionAndViewOfTwoCircles)
{
    // A sees B when the distance is less than A's view radius plus B's collision radius, so the
    // two view results can differ while collision is symmetric.
    struct Row
    {
        const char* name;
        float ax, ra, va;
        float bx, by, bz, rb, vb;
        bool colliding, aSeesB, bSeesA;
    };
    // Squares are compared. In the first row 3² + 4² = 25 equals (2 + 3)², which is no hit; with
    // rB at 3.5 the limit grows to 30.25 and 25 lies inside. In the last row the distance of 2e30
    // squares to more than a float holds and becomes infinity, which is not less than 4.
    const Row rows[] = {
        {"d equals rA + rB: touching is not colliding", 0, 2, 0, 3, 7, 4, 3, 0, false, false, false},
        {"rB 3.5 overlaps, y 7 ignored", 0, 2, 0, 3, 7, 4, 3.5f, 0, true, false, false},
        {"r 1 each, 2 apart", 0, 1, 0, 2, 0, 0, 1, 0, false, false, false},
        {"r 1 each, 1.9 apart and far above", 0, 1, 0, 1.9f, 100, 0, 1, 0, true, false, false},
        {"B's circle reaches A's view: 36 > 34.81", 0, 0, 5, 5.9f, 0, 0, 1, 0, false, true, false},
        {"B's circle touches A's view", 0, 0, 5, 6, 0, 0, 1, 0, false, false, false},
        {"radius 0 at one place never collides", 0, 0, 0, 0, 0, 0, 0, 0, false, false, false},
        {"a NaN radius compares false", 0, NaN, NaN, 0, 0, 0, 1, 1, false, false, false},
        {"an infinite radius reaches any finite place", 0, INF, 0, 1e10f, 0, 0, 1, 0, true, false, true},
        {"at 1e30 apart d² overflows: no hit", -1e30f, 1, 0, 1e30f, 0, 0, 1, 0, false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const int a = Body(row.ax, 0, 0, row.ra, row.va);
        const int b = Body(row.bx, row.by, row.bz, row.rb, row.vb);
        EXPECT_EQ(physics_->IsColliding(a, b), row.colliding);
        EXPECT_EQ(physics_->IsColliding(b, a), row.colliding);
        EXPECT_EQ(physics_->IsInView(a, b), row.aSeesB);
        EXPECT_EQ(physics_->IsInView(b, a), row.bSeesA);
        // Clearing the objects gives the next row a pair of its own, with no earlier pair left
        // behind.
        manager_->DeleteAllObjects();
    }
}

TEST_F(PhysicsSystemTest, AnObjectCollidesWithItselfAndIsFoundAtAPointOnlyWithARadius)
{
    const int none = Body(0, 0, 0, 0, 0);
    // With radius 0 the test becomes 0 < 0, which fails even for an object against itself.
    EXPECT_FALSE(physics_->IsColliding(none, none));
    EXPECT_EQ(physics_->ObjectCollidingAtPoint(0, 0, 0), PhysicsSystem::NO_OBJECT) << "not even its own centre";
    const int first = Body(5, 0, 5, 1, 0);
    const int second = Body(5, 0, 5, 1, 0);
    EXPECT_TRUE(physics_->IsColliding(first, first));
    EXPECT_TRUE(physics_->IsColliding(first, second));
    // Inside both: the lower id; y is ignored; the edge itself is outside.
    EXPECT_EQ(physics_->ObjectCollidingAtPoint(5.5f, 40, 5), first);
    // The point is exactly 1 from both centres, equal to the radius, and the strict comparison
    // rejects it.
    EXPECT_EQ(physics_->ObjectCollidingAtPoint(6, 0, 5), PhysicsSystem::NO_OBJECT);
}

TEST_F(PhysicsSystemTest, TypeSearchesMatchTheWholeTypeAndTheListMatchesBits)
{
    // One, Three and Seven are created at the same place, so only the type decides which of them a
    // search returns; farThree, at x 50, is out of reach of them.
    Archetype("One", Circle(1, 1, 1));
    Archetype("Three", Circle(1, 1, 3));
    Archetype("Seven", Circle(1, 1, 7));
    const int one = Create("One");
    const int three = Create("Three");
    const int seven = Create("Seven");
    const int farThree = Create("Three", 50, 0, 0);

    EXPECT_EQ(physics_->IsCollidingWithType(one, 3), three);
    EXPECT_EQ(physics_->IsCollidingWithType(three, 3), PhysicsSystem::NO_OBJECT) << "never itself; 7 is not 3";
    // Types 3 and 7 also contain bit 1, yet only the object whose type equals 1 counts.
    EXPECT_EQ(physics_->IsCollidingWithType(seven, 1), one);
    EXPECT_EQ(physics_->IsCollidingWithType(farThree, 3), PhysicsSystem::NO_OBJECT);
    EXPECT_EQ(physics_->ObjectCanSee(seven, 3), three);
    EXPECT_EQ(physics_->ObjectCanSee(three, 3), PhysicsSystem::NO_OBJECT);
    // No object has type 2 exactly, although 3 and 7 both contain that bit.
    EXPECT_EQ(physics_->IsCollidingWithType(one, 2), PhysicsSystem::NO_OBJECT);

    // The list wants every bit of the mask: type 1 shares a bit with mask 3 but is left out, since
    // 1 & 3 is 1 and not 3. By the same rule a mask of 0 accepts any type.
    EXPECT_EQ(Ids(3), (std::vector<int>{three, seven, farThree}));
    EXPECT_EQ(Ids(4), (std::vector<int>{seven}));
    EXPECT_EQ(Ids(8), (std::vector<int>{}));
    manager_->DestroyObject(three);
    EXPECT_EQ(Ids(0), (std::vector<int>{one, seven, farThree})) << "holes skipped";
}

TEST_F(PhysicsSystemTest, ANotANumberObjectNeverHidesALaterHit)
{
    Archetype("Two", Circle(1, 1, 2));
    // The NaN objects are created first and so have lower ids than the real hit. A search that
    // took a failed NaN comparison for a match, or stopped there, would never reach the later
    // object.
    const int lost = Create("Two", NaN, 0, 0);
    const int unsized = Create("Two");
    physics_->SetCollisionRadius(unsized, NaN);
    physics_->SetViewRadius(unsized, NaN);
    const int hit = Create("Two", 0.5f, 0, 0);
    const int seeker = Create("Two", 1, 0, 0);
    EXPECT_EQ(physics_->ObjectCollidingAtPoint(0, 0, 0), hit);
    EXPECT_EQ(physics_->IsCollidingWithType(seeker, 2), hit);
    EXPECT_EQ(physics_->ObjectCanSee(seeker, 2), hit);
    EXPECT_FALSE(physics_->IsColliding(lost, lost));
    EXPECT_FALSE(physics_->IsColliding(unsized, hit));
}

TEST_F(PhysicsSystemTest, IdsThatAreNotRegisteredReadZeroAndChangeNothing)
{
    const int kept = Body(0, 0, 0, 2, 3);
    const int gone = Body(0, 0, 0, 2, 3);
    const int last = Body(0, 0, 0, 2, 3);
    physics_->SetVelocity(kept, 1, 2);
    manager_->DestroyObject(gone);
    manager_->DestroyObject(last);
    EXPECT_EQ(physics_->GetNumberOfObjects(), 3) << "the registry never shrinks";

    // The ids cover both sides of the registry's range: below 0, two emptied slots, the first
    // index past its 3 entries, and both extremes of int.
    const int ids[] = {-1, gone, last, 3, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int id : ids)
    {
        SCOPED_TRACE(id);
        physics_->SetVelocity(id, 5, 5);
        physics_->SetViewRadius(id, 5);
        physics_->SetCollisionRadius(id, 5);
        EXPECT_EQ(physics_->GetVelocityX(id), 0.0f);
        EXPECT_EQ(physics_->GetVelocityZ(id), 0.0f);
        EXPECT_EQ(physics_->GetViewRadius(id), 0.0f);
        EXPECT_EQ(physics_->GetCollisionRadius(id), 0.0f);
        EXPECT_FALSE(physics_->IsColliding(id, kept));
        EXPECT_FALSE(physics_->IsColliding(kept, id));
        EXPECT_FALSE(physics_->IsInView(id, kept));
        EXPECT_FALSE(physics_->IsInView(kept, id));
        EXPECT_FALSE(physics_->IsCollidingWithTP(id, kept));
        // The surviving object has type 0, so the type would match; only the unregistered id can
        // make this search fail.
        EXPECT_EQ(physics_->IsCollidingWithType(id, 0), PhysicsSystem::NO_OBJECT);
        EXPECT_EQ(physics_->ObjectCanSee(id, 0), PhysicsSystem::NO_OBJECT);
    }
    // The setters in the loop wrote 5 to each bad id. Values still at 1 and 2 show that no write
    // strayed into the valid entry.
    EXPECT_EQ(physics_->GetVelocityX(kept), 1.0f);
    EXPECT_EQ(physics_->GetCollisionRadius(kept), 2.0f);
    EXPECT_EQ(physics_->GetNumberOfObjects(), 3);
    EXPECT_EQ(Ids(0), (std::vector<int>{kept}));
}

TEST_F(PhysicsSystemTest, AComponentOutlivingItsSlotLeavesTheNewRegistrationAlone)
{
    // A radius of 4 against the old object's 1 shows which registration answers for the shared id.
    Archetype("Big", Circle(4, 0, 0));
    const int old = Body(0, 0, 0, 1, 0);
    {
        // A walk keeps the old object alive past its destruction; the id is free meanwhile.
        GameObject::KeepAlive guard(Object(old));
        manager_->DestroyObject(old);
        // The new object receives the freed id, so for a while two live components have the same
        // id and only the newer one is registered.
        EXPECT_EQ(Create("Big"), old);
        EXPECT_EQ(physics_->GetCollisionRadius(old), 4.0f);
    }
    EXPECT_EQ(physics_->GetCollisionRadius(old), 4.0f) << "the old component's deletion kept the new entry";

    // A component removed under an id that holds another changes nothing either.
    GameObject loose;
    // This component has an owner but was never registered, so removal has to compare the
    // component itself and not just trust the id.
    PhysicsObject stranger(&loose);
    physics_->RemoveObject(&stranger, old);
    EXPECT_EQ(physics_->GetCollisionRadius(old), 4.0f);
    physics_->RegisterObject(&stranger, -1);
    EXPECT_EQ(physics_->GetNumberOfObjects(), 1) << "an id below 0 registers nothing";
    PhysicsObject ownerless;
    physics_->RegisterObject(&ownerless, 5);
    EXPECT_EQ(physics_->GetNumberOfObjects(), 1) << "nor does an object without an owner";
}

// The scans keep their own copy of the collision radius and Type: every way these change must reach it.
TEST_F(PhysicsSystemTest, RadiiSetByTheScriptsAndMovedOwnersReachEveryQuery)
{
    const int a = Body(0, 0, 0, 0, 0);
    const int b = Body(5, 0, 0, 0, 0);
    EXPECT_EQ(physics_->ObjectCollidingAtPoint(5, 0, 0), PhysicsSystem::NO_OBJECT);

    physics_->SetCollisionRadius(b, 2);
    EXPECT_EQ(Physics(b).GetCollisionRadius(), 2.0f) << "the component itself";
    EXPECT_EQ(physics_->ObjectCollidingAtPoint(3.5f, 0, 0), b);
    EXPECT_EQ(physics_->IsCollidingWithType(a, 0), PhysicsSystem::NO_OBJECT) << "0 + 2 does not reach 5";
    physics_->SetCollisionRadius(a, 3.5f);
    EXPECT_EQ(physics_->IsCollidingWithType(a, 0), b);
    EXPECT_EQ(physics_->IsCollidingWithType(b, 0), a);
    EXPECT_TRUE(physics_->IsColliding(a, b));
    EXPECT_EQ(physics_->ObjectCanSee(a, 0), PhysicsSystem::NO_OBJECT);
    physics_->SetViewRadius(a, 3.5f);
    EXPECT_EQ(Physics(a).GetViewRadius(), 3.5f);
    EXPECT_EQ(physics_->ObjectCanSee(a, 0), b);
    EXPECT_TRUE(physics_->IsInView(a, b));

    // Positions are read as they stand: moved by a script, then by the object's own velocity.
    manager_->SetPositionX(b, 100);
    EXPECT_EQ(physics_->IsCollidingWithType(a, 0), PhysicsSystem::NO_OBJECT);
    EXPECT_EQ(physics_->ObjectCanSee(a, 0), PhysicsSystem::NO_OBJECT);
    EXPECT_EQ(physics_->ObjectCollidingAtPoint(100, 0, 0), b);
    physics_->SetVelocity(b, -10, 0);
    Physics(b).Update(9.6);
    EXPECT_EQ(physics_->IsCollidingWithType(a, 0), b);
    EXPECT_EQ(physics_->ObjectCollidingAtPoint(100, 0, 0), PhysicsSystem::NO_OBJECT);

    physics_->SetCollisionRadius(b, 0);
    EXPECT_EQ(physics_->IsCollidingWithType(a, 0), PhysicsSystem::NO_OBJECT) << "3.5 + 0 does not reach 4";
    EXPECT_EQ(physics_->ObjectCollidingAtPoint(4, 0, 0), PhysicsSystem::NO_OBJECT);
}

TEST_F(PhysicsSystemTest, AnIdTakenByANewObjectIsSearchedWithTheNewObjectsRadiiAndType)
{
    Archetype("Small", Circle(0.5f, 0.5f, 1));
    Archetype("Wide", Circle(3, 6, 2));
    Archetype("Probe", Circle(0.1f, 0.1f, 8));
    const int old = Create("Small", 2, 0, 0);
    const int probe = Create("Probe");
    EXPECT_EQ(physics_->ObjectCollidingAtPoint(2, 0, 0), old);
    EXPECT_EQ(physics_->ObjectCanSee(probe, 1), PhysicsSystem::NO_OBJECT) << "0.1 + 0.5 does not reach 2";
    {
        // The old object outlives its slot: it stays in the queries until the new one takes the id,
        // and its deletion afterwards leaves the new entry alone.
        GameObject::KeepAlive guard(Object(old));
        manager_->DestroyObject(old);
        EXPECT_EQ(Ids(1), (std::vector<int>{old}));
        ASSERT_EQ(Create("Wide", 2, 0, 0), old);
    }
    EXPECT_EQ(physics_->IsCollidingWithType(probe, 2), old);
    EXPECT_EQ(physics_->IsCollidingWithType(probe, 1), PhysicsSystem::NO_OBJECT);
    EXPECT_EQ(physics_->ObjectCanSee(probe, 2), old);
    EXPECT_EQ(physics_->ObjectCollidingAtPoint(-0.5f, 0, 0), old) << "radius 3 now";
    EXPECT_EQ(physics_->GetViewRadius(old), 6.0f);
    EXPECT_EQ(Ids(2), (std::vector<int>{old}));
    EXPECT_EQ(Ids(1), (std::vector<int>{}));
}

// A component listed after the circle (a scripted object's own uninitialise) still finds its object in
// every query; the entry goes when the object is deleted.
TEST_F(PhysicsSystemTest, ADyingObjectStaysInTheQueriesUntilItIsDeleted)
{
    struct Seen
    {
        float radius;
        bool colliding;
        std::vector<int> listed;
    };
    std::vector<Seen> seen;
    auto* probe = new ProbeComponent("after", nullptr);
    probe->onUninitialize = [&](ProbeComponent& self)
    {
        const int id = self.GetOwner()->GetId();
        seen.push_back({physics_->GetCollisionRadius(id), physics_->IsColliding(id, id), Ids(2)});
    };
    manager_->GetFactory().RegisterComponent("Probe", probe);
    Archetype("Mortal", Circle(2, 3, 2) + "<Probe/>");
    const int destroyed = Create("Mortal", 1, 0, 0);
    const int cleared = Create("Mortal", 0, 0, 1);

    manager_->DestroyObject(destroyed);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].radius, 2.0f);
    EXPECT_TRUE(seen[0].colliding);
    EXPECT_EQ(seen[0].listed, (std::vector<int>{destroyed, cleared}));
    EXPECT_EQ(Ids(2), (std::vector<int>{cleared})) << "gone once deleted";

    manager_->DeleteAllObjects();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].radius, 2.0f);
    EXPECT_TRUE(seen[1].colliding);
    EXPECT_EQ(seen[1].listed, (std::vector<int>{cleared}));
    EXPECT_EQ(Ids(0), (std::vector<int>{}));
}

TEST_F(PhysicsSystemTest, DebugCirclesShowCollisionAndViewInTheirColours)
{
    const int a = Body(1, 2, 3, 1.5f, 4);
    const int b = Body(3, 0, 3, 1, 2);
    physics_->Update(0.016);
    EXPECT_TRUE(host_.circles.empty()) << "debug drawing off";

    struct Row
    {
        const char* name;
        float bx;
        Vector3 collision, view; // both objects' colours
    };
    // At x 3 the centres are 2 apart: less than 1.5 + 1 for collision, and within both view
    // reaches of 4 + 1 and 2 + 1.5. At x 30 they are 29 apart and out of all three.
    const Row rows[] = {
        {"overlapping", 3, {1, 0, 0}, {1, 0, 1}},
        {"apart", 30, {0, 0, 1}, {0, 1, 0}},
    };
    host_.debugDrawing = true;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        manager_->SetPositionX(b, row.bx);
        // The host only appends, so circles from the previous row would spoil the count.
        host_.circles.clear();
        physics_->Update(0.016);
        ASSERT_EQ(host_.circles.size(), 4u);
        const struct
        {
            int id;
            float radius, x, y, z;
        } expected[] = {{a, 1.5f, 1, 2, 3}, {a, 4, 1, 2, 3}, {b, 1, row.bx, 0, 3}, {b, 2, row.bx, 0, 3}};
        for (int i = 0; i < 4; ++i)
        {
            const RecordingPhysicsHost::Circle& c = host_.circles[static_cast<std::size_t>(i)];
            // Each object adds its collision circle and then its view circle, so even indices hold
            // collision colours and odd ones view colours.
            const Vector3& colour = i % 2 == 0 ? row.collision : row.view;
            EXPECT_EQ(c.radius, expected[i].radius) << i;
            EXPECT_EQ(c.centre.x, expected[i].x) << i;
            EXPECT_EQ(c.centre.y, expected[i].y) << i;
            EXPECT_EQ(c.centre.z, expected[i].z) << i;
            EXPECT_EQ(c.colour.x, colour.x) << i;
            EXPECT_EQ(c.colour.y, colour.y) << i;
            EXPECT_EQ(c.colour.z, colour.z) << i;
        }
    }
}

} // namespace

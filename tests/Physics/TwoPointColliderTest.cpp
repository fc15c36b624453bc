#include "Physics/TwoPointCollider.h"

#include "PhysicsTestSupport.h"
#include "Support/RegisteredFunction.h"

#include <limits>

namespace
{
// The script functions these tests call, as the registration binds them.
RegisteredFunction<void (*)(int, float, float, float)> TwoPointTransformSetPoint0{"TwoPointTransform", "SetPoint0"};
RegisteredFunction<void (*)(int, float, float, float)> TwoPointTransformSetPoint1{"TwoPointTransform", "SetPoint1"};

class TwoPointColliderTest : public PhysicsTest
{
protected:
    TwoPointColliderTest()
    {
        Archetype("Fence", "<TwoPointTransform/><TwoPointCollider><CylinderRadius>1</CylinderRadius></TwoPointCollider>");
        Archetype("Post", "<TwoPointCollider><CylinderRadius>1</CylinderRadius></TwoPointCollider>");
        Archetype("Ball", Circle(0.5f, 0, 0));
    }

    int Fence(Vector3d p0, Vector3d p1)
    {
        const int id = Create("Fence");
        TwoPointTransformSetPoint0(id, p0.x, p0.y, p0.z);
        TwoPointTransformSetPoint1(id, p1.x, p1.y, p1.z);
        return id;
    }
};

// The segment is a band of half-width 1 with round ends; the ball a circle of radius 0.5.
TEST_F(TwoPointColliderTest, TheBandAroundTheSegmentMeetsCirclesAlongItAndPastItsEnds)
{
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        const char* name;
        Vector3d p1;
        Vector3d ball;
        bool hit;
    };
    // The reach is 1 + 0.5, so the limit is 2.25. For the first diagonal row the direction is
    // (0.6, 0.8), and the distance is 4.12 * 0.8 - 3.16 * 0.6 = 1.4; the 1.96 in its name is that
    // distance squared.
    const Row rows[] = {
        {"beside the middle at 1.5: 2.25 = 2.25", {10, 0, 0}, {5, 0, 1.5f}, false},
        {"beside the middle at 1.4", {10, 0, 0}, {5, 0, 1.4f}, true},
        {"past the end: measured from P1, 4", {10, 0, 0}, {12, 0, 0}, false},
        {"past the end within reach", {10, 0, 0}, {11.4f, 0, 0}, true},
        {"before the start", {10, 0, 0}, {-1.4f, 0, 0}, true},
        {"P1 high above: y is ignored", {10, 50, 0}, {5, 0, 1.4f}, true},
        {"P1 high above, beside at 1.5", {10, 50, 0}, {5, 0, 1.5f}, false},
        {"diagonal, 1.96 from the segment", {6, 0, 8}, {4.12f, 0, 3.16f}, true},
        {"diagonal, 2.56 from the segment", {6, 0, 8}, {4.28f, 0, 3.04f}, false},
        {"shorter than 0.0001, even at P0", {0.00005f, 0, 0}, {0, 0, 0}, false},
        {"a NaN point", {NaN, 0, 0}, {0, 0, 0}, false},
        {"a NaN ball", {10, 0, 0}, {NaN, 0, 0}, false},
    };
    const int ball = Create("Ball");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const int fence = Fence({0, 0, 0}, row.p1);
        manager_->SetPosition(ball, row.ball.x, row.ball.y, row.ball.z);
        EXPECT_EQ(physics_->IsCollidingWithTP(fence, ball), row.hit);
        EXPECT_FALSE(physics_->IsCollidingWithTP(ball, fence)) << "the ball has no collider, the fence no circle";
        // The ball is shared by the rows but each fence is new, so destroying it also lets the row
        // check that its collider leaves the registry.
        manager_->DestroyObject(fence);
        EXPECT_FALSE(physics_->IsCollidingWithTP(fence, ball)) << "left the registry";
    }
}

TEST_F(TwoPointColliderTest, WithoutATwoPointTransformNothingCollides)
{
    // Both objects stay at the origin, where a fence with a proper segment would hit; only the
    // absent transform prevents it.
    const int post = Create("Post");
    const int ball = Create("Ball");
    EXPECT_FALSE(physics_->IsCollidingWithTP(post, ball));
}

} // namespace

/*
 * Checks a physics object from its archetype's fields through its per-frame update. The update
 * moves the owner by velocity times time, then turns a change in x into a sway angle that is
 * written to the owner's rotation about y. The sway compares the owner's current and previous
 * positions, so the tests steer it by velocity or by setting the position directly. Setting a
 * position also stores the old one as previous, which is why writing the same x again makes the
 * object count as standing still.
 */
#include "Physics/PhysicsObject.h"

#include "PhysicsTestSupport.h"
#include "Support/LogCapture.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

class PhysicsObjectTest : public PhysicsTest
{
protected:
    PhysicsObjectTest()
    {
        // Both have collision radius 1, view radius 2 and type 2; only the Walker is fancy and so
        // able to sway.
        Archetype("Walker", Circle(1, 2, 2, "true"));
        Archetype("Crate", Circle(1, 2, 2));
    }

    /// One frame of the object's own update.
    void Step(int id, double dt) { Physics(id).Update(dt); }
};

TEST_F(PhysicsObjectTest, ArchetypesGiveRadiiTypeAndFancyAndReportWhatIsMissing)
{
    struct Row
    {
        const char* name;
        const char* elements;
        float collision, view;
        int type;
        bool fancy;
        std::vector<std::string> lines; // with FILE for the archetype's path
    };
    const std::string prefix = "ERROR: <PhysicsObject> in FILE does not have a <";
    // A missing number is reported and reads 0, while an empty one gets a different line and text
    // that is no number gets none. Fancy is optional: rows without it expect false and no
    // complaint.
    const Row rows[] = {
        {"all given", "<CollisionRadius>1.5</CollisionRadius><ViewRadius>4</ViewRadius><Type>6</Type><Fancy>True</Fancy>",
         1.5f, 4, 6, true, {}},
        {"nothing given", "", 0, 0, 0, false,
         {prefix + "CollisionRadius> field.", prefix + "ViewRadius> field.", prefix + "Type> field."}},
        {"no Type", "<CollisionRadius>1</CollisionRadius><ViewRadius>5</ViewRadius>", 1, 5, 0, false,
         {prefix + "Type> field."}},
        {"empty radius: the reader's line", "<CollisionRadius/><ViewRadius>5</ViewRadius><Type>2</Type>", 0, 5, 2, false,
         {"ERROR: CollisionRadius in file FILE does not contain data."}},
        {"words for numbers read 0", "<CollisionRadius>big</CollisionRadius><ViewRadius>x</ViewRadius><Type>tower</Type>",
         0, 0, 0, false, {}},
        {"Fancy yes has no t, T or 1", "<CollisionRadius>1</CollisionRadius><ViewRadius>1</ViewRadius><Type>1</Type>"
                                       "<Fancy>yes</Fancy>", 1, 1, 1, false, {}},
        {"Fancy TRUE", "<CollisionRadius>1</CollisionRadius><ViewRadius>1</ViewRadius><Type>1</Type><Fancy>TRUE</Fancy>",
         1, 1, 1, true, {}},
        {"Fancy empty", "<CollisionRadius>1</CollisionRadius><ViewRadius>1</ViewRadius><Type>1</Type><Fancy/>", 1, 1, 1,
         false, {}},
        {"negative and huge kept as given",
         "<CollisionRadius>-2</CollisionRadius><ViewRadius>1e30</ViewRadius><Type>-1</Type>", -2, 1e30f, -1, false, {}},
    };
    int n = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A loaded archetype keeps its name: one file per row.
        const std::string name = "Read" + std::to_string(n++);
        // Opened before the archetype is written, so that it catches what loading reports.
        LogCapture capture;
        Archetype(name, std::string("<PhysicsObject>") + row.elements + "</PhysicsObject>");
        std::vector<std::string> expected;
        // Works on a copy of the line. For the row without Type, the third, FILE becomes the
        // folder followed by Read2.xml.
        for (std::string line : row.lines)
            expected.push_back(line.replace(line.find("FILE"), 4, folder_ + name + ".xml"));
        EXPECT_EQ(capture.Lines(), expected);
        const PhysicsObject& object = Physics(Create(name.c_str()));
        EXPECT_EQ(object.GetCollisionRadius(), row.collision);
        EXPECT_EQ(object.GetViewRadius(), row.view);
        EXPECT_EQ(object.GetType(), row.type);
        EXPECT_EQ(object.IsFancy(), row.fancy);
        // Later rows reload the folder: this row's lines must not come again.
        std::filesystem::remove(folder_ + name + ".xml");
    }
}

TEST_F(PhysicsObjectTest, AClonedComponentStartsAtRest)
{
    const int id = Create("Walker");
    PhysicsObject& original = Physics(id);
    original.SetVelocity(3, 4);
    manager_->SetPositionX(id, 1.0f);
    Step(id, 0.1);
    // Makes sure the original really is swaying; otherwise the zeros expected of the clone would
    // prove nothing.
    ASSERT_NE(original.GetSwayAngle(), 0.0f);
    // Clone returns a raw pointer that the caller owns, here without an owner object.
    std::unique_ptr<GOComponent> copy(original.Clone(nullptr));
    const auto& clone = static_cast<const PhysicsObject&>(*copy);
    EXPECT_EQ(clone.GetVelocityX(), 0.0f);
    EXPECT_EQ(clone.GetVelocityZ(), 0.0f);
    EXPECT_EQ(clone.GetSwayAngle(), 0.0f);
    EXPECT_EQ(clone.GetSwayDirection(), 0);
    EXPECT_EQ(clone.GetCollisionRadius(), 1.0f);
    EXPECT_EQ(clone.GetViewRadius(), 2.0f);
    EXPECT_EQ(clone.GetType(), 2);
    EXPECT_TRUE(clone.IsFancy());
}

TEST_F(PhysicsObjectTest, VelocityMovesTheOwnerOnlyWhenTimePassesUnpaused)
{
    constexpr float INF = std::numeric_limits<float>::infinity();
    struct Row
    {
        const char* name;
        float vx, vz;
        double dt;
        bool paused;
        float x, z; // where the owner ends, from (0, 2, 0); it moved when that is not (0, 0)
    };
    // Each product in double, rounded once: the float product 0.1f * 0.017f is the next float up.
    const Row rows[] = {
        {"moving", 0.1f, -2, 0.017, false, 0.0017f, static_cast<float>(-2.0 * 0.017)},
        {"backwards", -0.1f, 0, 0.017, false, -0.0017f, 0},
        {"paused", 0.1f, -2, 0.017, true, 0, 0},
        {"velocity 0", 0, 0, 0.017, false, 0, 0},
        {"a frame without time", 0.1f, -2, 0.0, false, 0, 0},
        {"NaN velocity", std::numeric_limits<float>::quiet_NaN(), 0, 0.017, false, 0, 0},
        {"huge velocity", 1e30f, 0, 0.017, false, static_cast<float>(1e30f * 0.017), 0},
        {"infinite velocity", 0, -INF, 0.017, false, 0, -INF},
    };
    // If both ways of multiplying gave the same float, the first row could not tell them apart.
    ASSERT_NE(0.1f * static_cast<float>(0.017), 0.0017f);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Created away from the target, so that the previous position (7, 1, 3) differs from the
        // current one and shows whether a move overwrote it.
        const int id = Create("Walker", 7, 1, 3);
        manager_->SetPosition(id, 0, 2, 0); // previous (7, 1, 3)
        physics_->SetVelocity(id, row.vx, row.vz);
        host_.paused = row.paused;
        // A rotation the sway would overwrite.
        manager_->SetRotationY(id, 0.25f);
        Step(id, row.dt);
        const GameObject& object = Object(id);
        EXPECT_EQ(object.GetPosition().x, row.x);
        EXPECT_EQ(object.GetPosition().y, 2.0f);
        EXPECT_EQ(object.GetPosition().z, row.z);
        const bool moved = row.x != 0.0f || row.z != 0.0f;
        // The previous position is written only by a move.
        EXPECT_EQ(object.GetPreviousPosition().x, moved ? 0.0f : 7.0f);
        EXPECT_EQ(object.GetPreviousPosition().z, moved ? 0.0f : 3.0f);
        // The sway must be skipped too: x went from 7 to 0, far over the threshold, so a sway step
        // would replace 0.25. The row with velocity 0 is left out because time passes there and
        // the sway does run.
        if (row.paused || row.dt == 0.0)
        {
            EXPECT_EQ(object.GetRotation().y, 0.25f);
        }
        manager_->DeleteAllObjects();
    }
}

// Visible width 100 (threshold 0.1), dt 0.1, moving 0.5 towards +x per frame, then standing still.
TEST_F(PhysicsObjectTest, TheSwayLeansSwingsBackAndComesToRest)
{
    const int id = Create("Walker");
    const PhysicsObject& sway = Physics(id);
    physics_->SetVelocity(id, 5, 0);
    // Leaning goes at 3 radians a second, 0.3 per frame: -0.3, -0.6, then -0.9 cut to the limit.
    // The first frame already leans, so the move has to come before the sway within one update.
    const float leaning[] = {-0.3f, -0.6f, -0.6283f};
    for (float angle : leaning)
    {
        Step(id, 0.1);
        EXPECT_NEAR(sway.GetSwayAngle(), angle, 1e-5f);
        EXPECT_EQ(Object(id).GetRotation().y, sway.GetSwayAngle());
    }
    EXPECT_EQ(sway.GetSwayAngle(), -PhysicsObject::MAX_SWAY) << "clamped";

    physics_->SetVelocity(id, 0, 0);
    // Velocity 0 alone is not enough: the last move left x at 1.5 and the previous x at 1.0.
    // Writing the same x makes both 1.5.
    manager_->SetPositionX(id, Object(id).GetPosition().x); // dx 0 from now on
    struct Row
    {
        int frame;
        float angle, target;
        int direction;
    };
    // The swing back goes at 0.1 per frame towards a quarter of the limit on the other side. Frame
    // 8 passes that target, so frame 9 turns round and aims at a quarter of it again. Frame 11
    // passes this at -0.1283, and from frame 12 the angle creeps to 0 at 0.02 per frame, reaching
    // it in frame 18.
    const Row rows[] = {
        {1, -0.5283f, 0.157075f, 1},     {8, 0.1717f, 0.157075f, 1}, {9, 0.0717f, -0.03926875f, -1},
        {12, -0.1083f, 0.0f, 1},         {17, -0.0083f, 0.0f, 1},    {18, 0.0f, 0.0f, 0},
        {30, 0.0f, 0.0f, 0},
    };
    int frame = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.frame);
        // The frame count carries over from row to row, so the rows must be in ascending order of
        // frame.
        while (frame < row.frame)
        {
            Step(id, 0.1);
            ++frame;
        }
        EXPECT_NEAR(sway.GetSwayAngle(), row.angle, 1e-5f);
        EXPECT_NEAR(sway.GetSwayTarget(), row.target, 1e-7f);
        EXPECT_EQ(sway.GetSwayDirection(), row.direction);
        EXPECT_EQ(Object(id).GetRotation().y, sway.GetSwayAngle());
    }
    EXPECT_EQ(sway.GetSwayAngle(), 0.0f) << "at rest exactly";
}

TEST_F(PhysicsObjectTest, AtSixtyFramesASecondTheSwayRestsSeventyFiveFramesAfterAFullSwing)
{
    const int id = Create("Walker");
    const PhysicsObject& sway = Physics(id);
    manager_->SetPositionX(id, 1.0f);
    // Ends because the clamp stores exactly the limit. Nothing moves the object, so its change of
    // x stays at 1 and it keeps leaning.
    while (sway.GetSwayAngle() > -PhysicsObject::MAX_SWAY)
        Step(id, 1.0 / 60.0);
    manager_->SetPositionX(id, 1.0f);
    int frames = 0;
    // The 75 frames are 48 to pass 0.157075 from -0.6283 at 1/60 per frame, 13 to pass -0.03926875
    // on the way back, and 14 to creep to 0 at a fifth of that speed. The bound of 10000 keeps a
    // sway that never rests from hanging the test.
    while (sway.GetSwayDirection() != 0 && frames < 10000)
    {
        Step(id, 1.0 / 60.0);
        ++frames;
    }
    EXPECT_EQ(frames, 75);
    EXPECT_EQ(sway.GetSwayAngle(), 0.0f);
}

TEST_F(PhysicsObjectTest, OnlyAChangeOfXOfAThousandthOfTheVisibleWidthLeans)
{
    struct Row
    {
        const char* name;
        float x, z; // moved to from (0, 0)
        int direction;
        float target;
    };
    // The lean is opposite in sign to the movement, and a change of exactly 0.1 counts. The walker
    // has no velocity, so the update leaves the change of x as the row set it.
    const Row rows[] = {
        {"0.1 towards +x", 0.1f, 0, -1, -0.6283f},
        {"0.0999 is below the threshold", 0.0999f, 0, 0, 0.0f},
        {"towards -x heads for the positive angle", -0.5f, 0, 1, 0.6283f},
        {"along z only", 0, 5, 0, 0.0f},
        {"NaN never reads as moving", std::numeric_limits<float>::quiet_NaN(), 0, 0, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const int id = Create("Walker");
        manager_->SetPosition(id, row.x, 0, row.z);
        Step(id, 0.1);
        EXPECT_EQ(Physics(id).GetSwayDirection(), row.direction);
        EXPECT_EQ(Physics(id).GetSwayTarget(), row.target);
        manager_->DeleteAllObjects();
    }
}

TEST_F(PhysicsObjectTest, AStoppedWalkerKeepsItsLastStepAndItsFullLean)
{
    const int id = Create("Walker");
    physics_->SetVelocity(id, 5, 0);
    for (int i = 0; i < 3; ++i)
        Step(id, 0.1);
    physics_->SetVelocity(id, 0, 0);
    // Twenty frames would be enough to come to rest, which takes 18. But a stop does not touch the
    // previous position, so the last change of x, 0.5, still reads as moving and holds the angle
    // at the limit.
    for (int i = 0; i < 20; ++i)
        Step(id, 0.1);
    EXPECT_EQ(Physics(id).GetSwayAngle(), -PhysicsObject::MAX_SWAY);
}

TEST_F(PhysicsObjectTest, OnlyFancyObjectsSway)
{
    const int id = Create("Crate");
    physics_->SetVelocity(id, 5, 0);
    // The same step would lean a Walker by -0.3; the Crate moves by 5 times 0.1 and keeps its
    // rotation.
    Step(id, 0.1);
    EXPECT_EQ(Object(id).GetRotation().y, 0.0f);
    EXPECT_EQ(Object(id).GetPosition().x, 0.5f);
}

} // namespace

#include "Input/KinectTracking.h"

#include "KinectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Players, hands and their ground targets, through the Kinect that owns the tracking, on synchronous
// replays.

namespace
{

// ---- Players, screen points, velocities (synchronous replays) ----

TEST(KinectTrackingTest, PlayersKeepTheirNumbersAndPlayerTwoIsPromoted)
{
    struct Row
    {
        const char* records;
        int player1;
        int player2;
    };
    const Row rows[] = {
        {"skel 2 2\nskel 4 2\n", 2, 4},
        {"skel 1 2\nskel 2 2\nskel 4 2\n", 2, 4},
        {"skel 4 2\n", -1, 4},
        {"skel 4 2\n", 4, -1},
        {"", -1, -1},
        {"skel 3 1\n", -1, -1},
    };
    std::string directives;
    for (int i = 0; i < 6; ++i)
        directives += Frame(i + 1, rows[i].records);
    KinectUnderTest test(ReplayOf(directives));
    ASSERT_TRUE(test.kinect.IsKinected());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.records);
        test.Frame();
        EXPECT_EQ(test.kinect.GetSnapshot().player1, row.player1);
        EXPECT_EQ(test.kinect.GetSnapshot().player2, row.player2);
        EXPECT_EQ(test.kinect.IsPlayer1(), row.player1 != -1);
        EXPECT_EQ(test.kinect.IsPlayer2(), row.player2 != -1);
    }
}

TEST(KinectTrackingTest, JointsBecomeScreenPointsAroundTheBodyCentre)
{
    KinectUnderTest test(ReplayOf(Frame(2, Pose()) + Frame(3, Pose(0.25f, 0.0f, 0.2f))));
    test.Frame();
    EXPECT_EQ(test.kinect.GetScreenX(), 0.0f) << "no player yet";
    EXPECT_EQ(test.kinect.GetScreenY(), 0.0f);
    EXPECT_TRUE(test.kinect.HandsUp());
    float x = 0.0f;
    float y = 0.0f;
    EXPECT_FALSE(test.kinect.GetPlayerOneHand(x, y));

    test.Frame();
    const KinectFrameResults& r = test.kinect.GetSnapshot();
    EXPECT_NEAR(r.joints[0][11].x, 0.75f, 1e-6f);
    EXPECT_NEAR(r.joints[0][11].y, 0.5f, 1e-6f);
    EXPECT_NEAR(r.joints[0][11].z, -0.3f, 1e-6f);
    EXPECT_NEAR(r.joints[0][7].x, 0.25f, 1e-6f);
    EXPECT_NEAR(r.joints[0][7].y, 0.1f, 1e-6f);
    EXPECT_NEAR(r.joints[0][0].y, 1.0f, 1e-6f) << "the hip 0.8 m below the shoulders clamps";
    EXPECT_NEAR(test.kinect.GetScreenX(), 0.75f, 1e-6f) << "the right hand is nearer";
    EXPECT_NEAR(test.kinect.GetScreenY(), 0.5f, 1e-6f);
    EXPECT_FALSE(test.kinect.HandsUp());
    ASSERT_TRUE(test.kinect.GetPlayerOneHand(x, y));
    EXPECT_NEAR(x, 0.75f, 1e-6f);

    test.Frame();
    EXPECT_NEAR(test.kinect.GetScreenX(), 0.25f, 1e-6f) << "the right hand moved behind the left";
    EXPECT_NEAR(test.kinect.GetScreenY(), 0.1f, 1e-6f);
    EXPECT_TRUE(test.kinect.HandsUp());
}

TEST(KinectTrackingTest, AnOddWidthUsesItsIntegerHalf)
{
    KinectUnderTest test(ReplayOf(Frame(1, Pose())), 1025);
    test.Frame();
    EXPECT_NEAR(test.kinect.GetSnapshot().joints[0][2].x, 512.0f / 1025.0f, 1e-6f);
    EXPECT_NEAR(test.kinect.GetSnapshot().joints[0][2].x, 0.49951f, 1e-5f);
}

TEST(KinectTrackingTest, VelocitiesAreTheScreenPointsChangeAndAxis2GivesTheLargerOfXAndY)
{
    KinectUnderTest test(ReplayOf(Frame(1, Pose()) + Frame(2, Pose(-0.05f, 0.1f))));
    test.Frame();
    test.Frame();
    EXPECT_NEAR(test.kinect.GetVel(0, 2, 1), -0.3f, 1e-6f);
    EXPECT_NEAR(test.kinect.GetVel(0, 2, 2), -0.1f, 1e-6f);
    EXPECT_NEAR(test.kinect.GetVel(0, 1, 1), 0.0f, 1e-6f);
    for (int player : {-1, 2, 1 << 30})
        EXPECT_EQ(test.kinect.GetVel(player, 2, 1), 0.0f) << player;
}

TEST(KinectTrackingTest, AbsurdPosesClamp)
{
    KinectUnderTest test(
        ReplayOf(Frame(1, "skel 0 2\njoint 11 1e6 -1e6 3e38\njoint 7 -3e38 3e38 -3e38\n") + Frame(2, "skel 0 2\n")));
    for (int frame = 0; frame < 2; ++frame)
    {
        test.Frame();
        for (int j = 0; j < SKELETON_JOINT_COUNT; ++j)
        {
            const Vector3& p = test.kinect.GetSnapshot().joints[0][j];
            EXPECT_TRUE(p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f) << frame << " joint " << j;
        }
    }
    EXPECT_NEAR(test.kinect.GetScreenX(), 0.5f, 1e-6f) << "all joints at one point are the centre";
}

// ---- Ground targets and smoothing ----

TEST(KinectTrackingTest, TheStartupCameraProjectsScreenPointsOntoTheGround)
{
    const GroundProjection camera = StartupCamera();
    Vector3 p{};
    ASSERT_TRUE(camera.ScreenToGround(0.75f, 0.5f, p));
    EXPECT_NEAR(p.x, 8.2843f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    ASSERT_TRUE(camera.ScreenToGround(0.25f, 0.1f, p));
    EXPECT_NEAR(p.x, -8.2843f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, -9.9411f, 1e-3f);
}

TEST(KinectTrackingTest, HandsHeldCloseMoveTheirTargetsMoreSlowly)
{
    // Level hands: both ground points at z 0, so close by z.
    KinectUnderTest level(ReplayOf(Frame(1, Pose(0.25f, 0.4f))));
    level.Frame();
    EXPECT_NEAR(level.kinect.GetSnapshot().rightTarget[0].x, 0.5178f, 1e-3f);

    KinectUnderTest apart(ReplayOf(Frame(1, Pose()) + "hold 600\n"));
    apart.Frame();
    const KinectFrameResults& r = apart.kinect.GetSnapshot();
    EXPECT_NEAR(r.rightTarget[0].x, 2.0711f, 1e-3f);
    EXPECT_NEAR(r.leftTarget[0].x, -2.0711f, 1e-3f);
    EXPECT_NEAR(r.leftTarget[0].y, 0.0f, 1e-4f);
    EXPECT_NEAR(r.leftTarget[0].z, -2.4853f, 1e-3f);
    for (int frame = 1; frame < 600; ++frame)
        apart.Frame();
    EXPECT_NEAR(apart.kinect.GetX(0, Kinect::LEFT_HAND + 1), 8.2843f, 1e-3f);
    EXPECT_NEAR(apart.kinect.GetZ(0, Kinect::LEFT_HAND), -9.9411f, 1e-3f);
    EXPECT_EQ(apart.kinect.GetX(1, 2), 0.0f) << "no player 2";
    EXPECT_EQ(apart.kinect.GetY(-1, 2), 0.0f);
}

TEST(KinectTrackingTest, SmoothingStepsNeverPassTheTarget)
{
    struct Row
    {
        const char* name;
        Vector3 from;
        Vector3 to;
        double dt;
        Vector3 expected;
    };
    const Row rows[] = {
        {"QuarterAt60Fps", {0, 0, 0}, {2.0711f, 0, 0}, 1.0 / 60.0, {0.5178f, 0, 0}},
        {"SecondStep", {0.5178f, 0, 0}, {2.0711f, 0, 0}, 1.0 / 60.0, {0.9061f, 0, 0}},
        {"AtTenFpsLandsOnTarget", {0, 0, 0}, {2.0711f, 0, 0}, 0.1, {2.0711f, 0, 0}},
        {"AtTwoFpsLandsOnTarget", {0, 0, 0}, {2.0711f, 0, 0}, 0.5, {2.0711f, 0, 0}},
        {"SnapsXThenMovesOn", {1, 1, 1}, {1.0005f, 2, 1.0005f}, 1.0 / 60.0, {1.000625f, 1.25f, 1.000125f}},
        {"AllCloseSnap", {1, 1, 1}, {1.0009f, 0.9991f, 1.0002f}, 1.0 / 60.0, {1.0009f, 0.9991f, 1.0002f}},
        {"NotANumberTakesTheTarget", {NAN, 5, 5}, {3, 4, 5}, 1.0 / 60.0, {3, 4, 5}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Vector3 p = row.from;
        KinectTracking::SmoothToward(p, row.to, row.dt);
        EXPECT_NEAR(p.x, row.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, row.expected.y, 1e-6f);
        EXPECT_NEAR(p.z, row.expected.z, 1e-6f);
    }
}

// ---- Debug skeleton ----

TEST(KinectTrackingTest, DebugSkeletonDrawsPlayerOneGreenThenPlayerTwoRed)
{
    struct Line
    {
        Vector3 from, to, colour;
    };
    KinectUnderTest test(ReplayOf(Frame(1, Pose()) + Frame(2, Pose() + "skel 3 2\n")));
    std::vector<Line> lines;
    test.kinect.SetDebugLineWriter(
        [&](const Vector3& from, const Vector3& to, const Vector3& colour) {
            lines.push_back({from, to, colour});
        });
    test.Frame();
    test.kinect.DrawDebugSkeleton();
    ASSERT_EQ(lines.size(), 11u);
    for (const Line& line : lines)
        EXPECT_EQ(line.colour.y, 1.0f);
    // The last bone runs from the right wrist (the centre's x, 0 joints) to the right hand.
    EXPECT_NEAR(lines[10].to.x, 8.2843f, 1e-3f);
    Vector3 shoulders{};
    StartupCamera().ScreenToGround(0.5f, 0.5f, shoulders);
    EXPECT_NEAR(lines[1].to.x, shoulders.x, 1e-4f) << "bone 2 ends at the shoulder centre";

    lines.clear();
    test.Frame();
    test.kinect.DrawDebugSkeleton();
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[10].colour.y, 1.0f);
    EXPECT_EQ(lines[11].colour.x, 1.0f);
    EXPECT_EQ(lines[21].colour.y, 0.0f);
}

} // namespace

#include "Input/Kinect.h"

#include "FakeSensorRuntime.h"
#include "InputTestEngine.h"
#include "KinectTestSupport.h"
#include "Input/Cursor.h"
#include "Platform/Clock.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

namespace
{

// ---- Start-up and shutdown ----

struct StartRow
{
    const char* name;
    std::function<void(FakeSensorRuntime&)> setUp;
    bool active;
    const char* log;
};

void PrintTo(const StartRow& row, std::ostream* out)
{
    *out << row.name;
}

class KinectStart : public ::testing::TestWithParam<StartRow>
{
};

TEST_P(KinectStart, EndsActiveOrInactiveWithItsLine)
{
    const StartRow& row = GetParam();
    auto owned = std::make_unique<FakeSensorRuntime>();
    FakeSensorRuntime& fake = *owned;
    row.setUp(fake);
    LogCapture log;
    Kinect kinect(std::move(owned));
    kinect.StartSensor();
    EXPECT_EQ(kinect.IsKinected(), row.active);
    EXPECT_EQ(log.Text(), row.log);
    EXPECT_FALSE(kinect.IsPlayer1());
    kinect.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KinectStart,
    ::testing::Values(StartRow{"AllStarted", [](FakeSensorRuntime&) {}, true, ""},
                      StartRow{"NoSensor", [](FakeSensorRuntime& f) { f.sensorPresent = false; }, false, ""},
                      StartRow{"InUse", [](FakeSensorRuntime& f) { f.initResult = SENSOR_IN_USE; }, false,
                               "Kinect in use\n"},
                      StartRow{"InitializeFailed", [](FakeSensorRuntime& f) { f.initResult = SENSOR_FAILED; },
                               false, "Kinect initialize failed\n"},
                      StartRow{"RetryFails",
                               [](FakeSensorRuntime& f) {
                                   f.initResult = SENSOR_SKELETON_BUSY;
                                   f.retryResult = SENSOR_IN_USE;
                               },
                               false, "Kinect in use\n"},
                      StartRow{"TrackingFails", [](FakeSensorRuntime& f) { f.trackingResult = SENSOR_FAILED; },
                               false, ""},
                      StartRow{"ColorStreamFails", [](FakeSensorRuntime& f) { f.colorResult = SENSOR_FAILED; },
                               false, ""},
                      StartRow{"DepthStreamFails", [](FakeSensorRuntime& f) { f.depthResult = SENSOR_FAILED; },
                               false, ""}),
    [](const ::testing::TestParamInfo<StartRow>& info) { return std::string(info.param.name); });

TEST(KinectTest, SkeletonBusyRetriesWithColourAndDepthAndNeverTracks)
{
    auto owned = std::make_unique<FakeSensorRuntime>();
    FakeSensorRuntime& fake = *owned;
    fake.initResult = SENSOR_SKELETON_BUSY;
    Kinect kinect(std::move(owned));
    kinect.StartSensor();
    EXPECT_TRUE(kinect.IsKinected());
    EXPECT_EQ(fake.initializeCalls, 2);
    EXPECT_EQ(fake.lastFlags, SENSOR_USE_COLOR | SENSOR_USE_DEPTH);
    EXPECT_EQ(fake.skeletonEvent, nullptr);
    EXPECT_EQ(fake.callbacksSet, 2) << "registered again by the start (the runtime replaces it)";
}

TEST(KinectTest, ShutdownAfterAFailedStartReleasesTheSensorOnceAndReturnsAtOnce)
{
    auto owned = std::make_unique<FakeSensorRuntime>();
    FakeSensorRuntime& fake = *owned;
    fake.depthResult = SENSOR_FAILED;
    Kinect kinect(std::move(owned));
    kinect.StartSensor();
    ASSERT_FALSE(kinect.IsKinected());
    kinect.Shutdown();
    EXPECT_EQ(fake.shutdowns, 1);
    EXPECT_EQ(fake.releases, 1);
    EXPECT_EQ(fake.skeletonEvent, nullptr) << "the runtime dropped the events before they were closed";
    kinect.Shutdown();
    EXPECT_EQ(fake.shutdowns, 1) << "twice is harmless";
    EXPECT_EQ(fake.releases, 1);
}

TEST(KinectTest, ShutdownStopsAWaitingCaptureThreadWithin200Ms)
{
    auto owned = std::make_unique<FakeSensorRuntime>();
    FakeSensorRuntime& fake = *owned;
    Kinect kinect(std::move(owned));
    kinect.StartSensor();
    ASSERT_TRUE(kinect.IsKinected());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = std::chrono::steady_clock::now();
    kinect.Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_FALSE(kinect.IsKinected());
    EXPECT_EQ(fake.releases, 1);
}

// ---- Status reports ----

struct StatusRow
{
    const char* name;
    bool sensorPresent;
    SensorResult status;
    const char* id;
    bool staysActive;
    const char* log;
    std::vector<int> exits;
};

void PrintTo(const StatusRow& row, std::ostream* out)
{
    *out << row.name;
}

class KinectStatus : public ::testing::TestWithParam<StatusRow>
{
};

TEST_P(KinectStatus, ReportsFromTheRuntimesThreadAreHandledAtTheNextInputUpdate)
{
    const StatusRow& row = GetParam();
    auto owned = std::make_unique<FakeSensorRuntime>();
    FakeSensorRuntime& fake = *owned;
    fake.sensorPresent = row.sensorPresent;
    LogCapture log;
    KinectUnderTest test(std::move(owned));
    fake.ReportFromOwnThread(row.status, row.id);
    EXPECT_TRUE(test.exits.empty()) << "nothing happens on the runtime's thread";
    EXPECT_EQ(test.kinect.IsKinected(), row.sensorPresent);

    test.Frame();
    EXPECT_EQ(test.kinect.IsKinected(), row.staysActive);
    EXPECT_EQ(log.Text(), row.log);
    EXPECT_EQ(test.exits, row.exits);
    if (row.sensorPresent && !row.staysActive)
    {
        EXPECT_EQ(fake.releases, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KinectStatus,
    ::testing::Values(StatusRow{"OurSensorUnplugged", true, SENSOR_NOT_CONNECTED, "FAKE-0", false,
                                "Error: Kinect Unplugged. Restart Application Needed.\n", {-1}},
                      StatusRow{"SensorConnected", true, SENSOR_OK, "FAKE-1", true, "", {-1}},
                      StatusRow{"AnotherSensorUnplugged", true, SENSOR_NOT_CONNECTED, "FAKE-1", true, "", {}},
                      StatusRow{"UnplugWithoutKinect", false, SENSOR_NOT_CONNECTED, "", false, "", {}},
                      StatusRow{"ConnectWithoutKinect", false, SENSOR_OK, "FAKE-0", false, "", {}}),
    [](const ::testing::TestParamInfo<StatusRow>& info) { return std::string(info.param.name); });

TEST(KinectDeathTest, AConnectionEndsTheProcessWith255)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Kinect kinect(ReplayOf("connect 1\n"));
            kinect.StartSensor();
            kinect.BeginFrame();
        },
        ::testing::ExitedWithCode(255), "");
}

// ---- Players, screen points, velocities (synchronous replays) ----

TEST(KinectTest, PlayersKeepTheirNumbersAndPlayerTwoIsPromoted)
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

TEST(KinectTest, JointsBecomeScreenPointsAroundTheBodyCentre)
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

TEST(KinectTest, AnOddWidthUsesItsIntegerHalf)
{
    KinectUnderTest test(ReplayOf(Frame(1, Pose())), 1025);
    test.Frame();
    EXPECT_NEAR(test.kinect.GetSnapshot().joints[0][2].x, 512.0f / 1025.0f, 1e-6f);
    EXPECT_NEAR(test.kinect.GetSnapshot().joints[0][2].x, 0.49951f, 1e-5f);
}

TEST(KinectTest, VelocitiesAreTheScreenPointsChangeAndAxis2GivesTheLargerOfXAndY)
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

TEST(KinectTest, AbsurdPosesClamp)
{
    KinectUnderTest test(ReplayOf(Frame(1, "skel 0 2\njoint 11 1e6 -1e6 3e38\njoint 7 -3e38 3e38 -3e38\n") +
                                  Frame(2, "skel 0 2\n")));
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

/// The input system on the environment's synchronous replay of these directives, started.
struct ReplayedInput
{
    explicit ReplayedInput(const std::string& directives)
    {
        environment.Set("QUILLFEN_SENSOR_REPLAY",
                        scratch.Write("session.txt", "quillfen-sensor-replay 1\n" + directives).c_str());
        environment.Set("QUILLFEN_SENSOR_SYNC", "1");
        engine = std::make_unique<InputTestEngine>();
        engine->input->PostInitialize();
    }

    ScratchFolder scratch;
    ScopedEnvironment environment;
    std::unique_ptr<InputTestEngine> engine;
};

TEST(KinectTest, TheInputSystemPlaysTheEnvironmentsReplayAndTheCursorFollowsPlayerOne)
{
    ReplayedInput replayed(Frame(3, Pose()) + "hold 4\n");
    InputTestEngine& test = *replayed.engine;
    Kinect& kinect = test.input->GetKinect();
    ASSERT_TRUE(kinect.IsKinected());
    bool selected = true;
    kinect.SetSelectionSource([&selected] { return std::exchange(selected, false); });

    test.fake->QueueMouseMove(256, 192);
    for (int frame = 1; frame <= 5; ++frame)
    {
        SCOPED_TRACE(frame);
        test.Frame();
        // When frames stop, the players stay: only a frame without anyone clears them.
        const bool tracked = frame >= 3;
        EXPECT_EQ(kinect.IsPlayer1(), tracked);
        EXPECT_NEAR(CursorGetScreenX(), tracked ? 0.75f : 0.25f, 1e-6f);
        EXPECT_NEAR(CursorGetScreenY(), tracked ? 0.5f : 0.25f, 1e-6f);
    }
    EXPECT_TRUE(CursorIsClicked()) << "the selection source answers when the mouse did not click";
    EXPECT_FALSE(CursorIsClicked());
}

TEST(KinectTest, InTheFrameAfterARenderTheHandAndItsBonesSeeThatRendersCameraAsTheMouseDoes)
{
    ReplayedInput replayed(Frame(1, Pose()) + "hold 3\n");
    InputTestEngine& test = *replayed.engine;
    Kinect& kinect = test.input->GetKinect();
    ASSERT_TRUE(kinect.IsKinected());
    std::vector<Vector3> boneEnds;
    kinect.SetDebugLineWriter([&boneEnds](const Vector3&, const Vector3& to, const Vector3&)
                              { boneEnds.push_back(to); });
    // The mouse on the right hand's screen point.
    test.fake->QueueMouseMove(768, 384);
    for (float eyeX : {0.0f, 6.0f, -4.0f})
    {
        SCOPED_TRACE(eyeX);
        // The render before this frame, its camera moved sideways.
        Camera camera(Vector4{eyeX, 30.0f, 0.0f, 1.0f}, Vector4{0.0f, -1.0f, 0.0f, 0.0f});
        camera.SetRenderedFrame(StartupCamera(eyeX).inverseViewProjection);
        boneEnds.clear();
        test.Frame();
        const Mouse& mouse = test.input->GetMouse();
        ASSERT_NEAR(mouse.GetWorldX(), 8.2843f + eyeX, 1e-3f);
        // With dt 0 the smoothed point stays at 0, so the target is a quarter of the hand's ground point.
        EXPECT_NEAR(4.0f * kinect.GetSnapshot().rightTarget[0].x, mouse.GetWorldX(), 1e-3f);
        EXPECT_NEAR(4.0f * kinect.GetSnapshot().rightTarget[0].z, mouse.GetWorldZ(), 1e-3f);
        ASSERT_EQ(boneEnds.size(), 11u) << "the debug skeleton drawn once in the input update";
        EXPECT_NEAR(boneEnds[10].x, mouse.GetWorldX(), 1e-3f) << "the last bone ends at this frame's right hand";
        EXPECT_NEAR(boneEnds[10].z, mouse.GetWorldZ(), 1e-3f);
    }
}

// ---- Ground targets and smoothing ----

TEST(KinectTest, TheStartupCameraProjectsScreenPointsOntoTheGround)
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

TEST(KinectTest, HandsHeldCloseMoveTheirTargetsMoreSlowly)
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

TEST(KinectTest, SmoothingStepsNeverPassTheTarget)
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
        Kinect::SmoothToward(p, row.to, row.dt);
        EXPECT_NEAR(p.x, row.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, row.expected.y, 1e-6f);
        EXPECT_NEAR(p.z, row.expected.z, 1e-6f);
    }
}

// ---- Pause ----

TEST(KinectTest, PauseIsTheUnsignedTimeSinceTheLastFrame)
{
    struct Row
    {
        uint32_t last;
        uint32_t now;
        bool paused;
    };
    const Row rows[] = {
        {10000, 11500, false},
        {10000, 11501, true},
        {0xFFFFFF00u, 1245, true},
        {0x80000001u, 0x80000001u + 1430, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.last);
        uint32_t clock = row.last;
        const TimeSource previous = SetTimeSource([&clock] { return clock; });
        KinectUnderTest test(ReplayOf(Frame(1, "skel 0 2\n")));
        EXPECT_TRUE(test.kinect.GetPause()) << "no frame yet";
        test.Frame();
        clock = row.now;
        EXPECT_EQ(test.kinect.GetPause(), row.paused);
        SetTimeSource(previous);
    }
}

// ---- Debug skeleton and key states ----

TEST(KinectTest, DebugSkeletonDrawsPlayerOneGreenThenPlayerTwoRed)
{
    struct Line
    {
        Vector3 from, to, colour;
    };
    KinectUnderTest test(ReplayOf(Frame(1, Pose()) + Frame(2, Pose() + "skel 3 2\n")));
    std::vector<Line> lines;
    test.kinect.SetDebugLineWriter(
        [&](const Vector3& from, const Vector3& to, const Vector3& colour) { lines.push_back({from, to, colour}); });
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

TEST(KinectTest, TheKinectsOwnKeysNeverChange)
{
    KinectUnderTest test(ReplayOf(Frame(1, Pose())));
    test.Frame();
    for (int key = -1; key <= Kinect::KEY_COUNT; ++key)
    {
        EXPECT_FALSE(test.kinect.IsPressed(key)) << key;
        EXPECT_FALSE(test.kinect.IsReleased(key)) << key;
        EXPECT_FALSE(test.kinect.IsTriggered(key)) << key;
    }
}

} // namespace

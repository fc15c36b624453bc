#include "Input/KinectCapture.h"

#include "FakeSensorRuntime.h"
#include "KinectTestSupport.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// The sensor's life through the Kinect that owns it: start-up, shutdown, the runtime's status reports.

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
    ::testing::Values(
        StartRow{"AllStarted", [](FakeSensorRuntime&) {}, true, ""},
        StartRow{"NoSensor", [](FakeSensorRuntime& f) { f.sensorPresent = false; }, false, ""},
        StartRow{"InUse", [](FakeSensorRuntime& f) { f.initResult = SENSOR_IN_USE; }, false, "Kinect in use\n"},
        StartRow{"InitializeFailed", [](FakeSensorRuntime& f) { f.initResult = SENSOR_FAILED; }, false,
                 "Kinect initialize failed\n"},
        StartRow{"RetryFails",
                 [](FakeSensorRuntime& f)
                 {
                     f.initResult = SENSOR_SKELETON_BUSY;
                     f.retryResult = SENSOR_IN_USE;
                 },
                 false, "Kinect in use\n"},
        StartRow{"TrackingFails", [](FakeSensorRuntime& f) { f.trackingResult = SENSOR_FAILED; }, false, ""},
        StartRow{"ColorStreamFails", [](FakeSensorRuntime& f) { f.colorResult = SENSOR_FAILED; }, false, ""},
        StartRow{"DepthStreamFails", [](FakeSensorRuntime& f) { f.depthResult = SENSOR_FAILED; }, false, ""}),
    [](const ::testing::TestParamInfo<StartRow>& info) { return std::string(info.param.name); });

TEST(KinectCaptureTest, SkeletonBusyRetriesWithColourAndDepthAndNeverTracks)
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

TEST(KinectCaptureTest, ShutdownAfterAFailedStartReleasesTheSensorOnceAndReturnsAtOnce)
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

TEST(KinectCaptureTest, ShutdownStopsAWaitingCaptureThreadWithin200Ms)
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
    ::testing::Values(StatusRow{"OurSensorUnplugged",
                                true,
                                SENSOR_NOT_CONNECTED,
                                "FAKE-0",
                                false,
                                "Error: Kinect Unplugged. Restart Application Needed.\n",
                                {-1}},
                      StatusRow{"SensorConnected", true, SENSOR_OK, "FAKE-1", true, "", {-1}},
                      StatusRow{"AnotherSensorUnplugged", true, SENSOR_NOT_CONNECTED, "FAKE-1", true, "", {}},
                      StatusRow{"UnplugWithoutKinect", false, SENSOR_NOT_CONNECTED, "", false, "", {}},
                      StatusRow{"ConnectWithoutKinect", false, SENSOR_OK, "FAKE-0", false, "", {}}),
    [](const ::testing::TestParamInfo<StatusRow>& info) { return std::string(info.param.name); });

TEST(KinectCaptureDeathTest, AConnectionEndsTheProcessWith255)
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

} // namespace

// libFuzzer entry: arbitrary bytes as a sensor replay file, read and, when accepted, played through
// a synchronous ReplayRuntime, checking that what the reader accepts stays inside its rules.

#include <cstdlib>

#include "Core/Log.h"
#include "MemoryFile.h"
#include "Platform/Sensor/ReplayFile.h"
#include "Platform/Sensor/ReplayRuntime.h"
#include "Platform/Sensor/SensorEvent.h"

namespace
{

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile file(data, size);
    if (!file.Ok())
        return 0;
    ReplayFile replay;
    if (!LoadReplayFile(file.Path(), replay))
        return 0;

    Check(!replay.connectionId.empty() && replay.connectionId.size() <= 63);
    uint32_t previous = 0;
    uint32_t joints = 0;
    for (const ReplayFile::Frame& frame : replay.frames)
    {
        Check(frame.first > previous && frame.first <= frame.last);
        Check(frame.joints >= joints && frame.joints <= replay.joints.size());
        for (uint8_t state : frame.states)
            Check(state <= SKELETON_TRACKED);
        previous = frame.last;
        joints = frame.joints;
    }
    for (const ReplayFile::Joint& joint : replay.joints)
        Check(joint.record < SKELETON_RECORD_COUNT && joint.joint < SKELETON_JOINT_COUNT);
    for (size_t i = 0; i < replay.statuses.size(); ++i)
    {
        const ReplayFile::Status& status = replay.statuses[i];
        Check(status.idSize <= 63 && status.idBegin + status.idSize <= replay.ids.size());
        if (i > 0)
        {
            const ReplayFile::Status& before = replay.statuses[i - 1];
            Check(before.at < status.at || (before.at == status.at && before.line < status.line));
        }
    }

    // Play the first frames: every delivery is a frame the reader made.
    ReplayRuntime sensor(std::move(replay), ReplayRuntime::Mode::Synchronous);
    SensorEvent ready(SensorEvent::Reset::Manual);
    int reports = 0;
    sensor.SetStatusCallback([&reports](SensorResult, const std::string& id) {
        Check(!id.empty());
        ++reports;
    });
    Check(sensor.CreateSensor(0));
    if (sensor.Initialize(SENSOR_USE_SKELETON) == SENSOR_SKELETON_BUSY)
        sensor.Initialize(SENSOR_USE_COLOR | SENSOR_USE_DEPTH);
    sensor.EnableSkeletonTracking(&ready, 0);
    for (int tick = 0; tick < 64; ++tick)
    {
        sensor.AdvanceFrame();
        SkeletonFrame frame;
        const bool delivered = ready.IsSet();
        Check((sensor.GetNextSkeletonFrame(frame) >= 0) == delivered);
        Check(!ready.IsSet());
        for (const SkeletonRecord& record : frame.records)
            Check(record.trackingState >= 0 && record.trackingState <= SKELETON_TRACKED);
    }
    sensor.ReleaseSensor();
    return 0;
}

// libFuzzer entry: arbitrary bytes as a sensor replay file, read and, when accepted, played through
// the synchronous replay sensor, checking that what the reader accepts stays inside its rules.

#include <cstdlib>

#include "Core/Log.h"
#include "MemoryFile.h"
#include "Platform/Sensor/ReplaySensor.h"
#include "Platform/Sensor/SensorEvent.h"
#include "Platform/Sensor/SensorReplay.h"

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
    SensorReplay replay;
    if (!LoadSensorReplay(file.Path(), replay))
        return 0;

    Check(!replay.connectionId.empty() && replay.connectionId.size() <= 63);
    uint32_t previous = 0;
    for (const SensorReplay::Delivery& delivery : replay.deliveries)
    {
        Check(delivery.first > previous && delivery.first <= delivery.last);
        Check(delivery.frame < replay.frames.size());
        previous = delivery.last;
    }
    for (size_t i = 1; i < replay.statuses.size(); ++i)
        Check(replay.statuses[i - 1].at <= replay.statuses[i].at);
    for (const SkeletonFrame& frame : replay.frames)
    {
        for (const SkeletonRecord& record : frame.records)
            Check(record.trackingState >= 0 && record.trackingState <= SKELETON_TRACKED);
    }

    // Play the first frames: every delivery is a frame the reader made.
    ReplaySensor sensor(std::move(replay), ReplaySensor::Mode::Synchronous);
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
    }
    sensor.ReleaseSensor();
    return 0;
}

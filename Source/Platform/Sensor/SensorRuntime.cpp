#include "Platform/Sensor/SensorRuntime.h"

#include "Platform/Sensor/NoSensor.h"
#include "Platform/Sensor/ReplayRuntime.h"

#include <cstdlib>
#include <cstring>

SensorRuntime::~SensorRuntime() = default;

std::unique_ptr<SensorRuntime> CreateSensorRuntime()
{
    const char* path = std::getenv("QUILLFEN_SENSOR_REPLAY");
    if (path == nullptr || path[0] == '\0')
        return std::make_unique<NoSensor>();
    ReplayFile replay;
    if (!LoadReplayFile(path, replay))
        return std::make_unique<NoSensor>();
    const char* sync = std::getenv("QUILLFEN_SENSOR_SYNC");
    const bool synchronous = sync != nullptr && std::strcmp(sync, "1") == 0;
    return std::make_unique<ReplayRuntime>(std::move(replay), synchronous ? ReplayRuntime::Mode::Synchronous
                                                                          : ReplayRuntime::Mode::Threaded);
}

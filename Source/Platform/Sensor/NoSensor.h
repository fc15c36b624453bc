#pragma once

#include "Platform/Sensor/SensorRuntime.h"

/// A machine without a body sensor: no sensor can be created, every other call fails harmlessly.
class NoSensor : public SensorRuntime
{
public:
    void SetStatusCallback(SensorStatusCallback) override {}
    bool CreateSensor(int) override { return false; }
    std::string GetConnectionId() const override { return {}; }
    SensorResult Initialize(uint32_t) override { return SENSOR_FAILED; }
    uint32_t GetInitializeFlags() const override { return 0; }
    SensorResult EnableSkeletonTracking(SensorEvent*, uint32_t) override { return SENSOR_FAILED; }
    SensorResult OpenImageStream(SensorImage, SensorResolution, uint32_t, uint32_t, SensorEvent*,
                                 SensorStreamHandle*) override
    {
        return SENSOR_FAILED;
    }
    SensorResult TakeImageFrame(SensorStreamHandle) override { return SENSOR_FAILED; }
    SensorResult GetNextSkeletonFrame(SkeletonFrame&) override { return SENSOR_NO_FRAME; }
    SensorResult SmoothSkeletonFrame(SkeletonFrame&) override { return SENSOR_OK; }
    void Shutdown() override {}
    void ReleaseSensor() override {}
};

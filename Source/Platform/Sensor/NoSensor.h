/*
 * Stands in for a sensor runtime where there is no device, so code written against SensorRuntime
 * needs no separate path. The class adds no fields of its own, and its calls need no particular
 * order.
 */
#pragma once

#include "Platform/Sensor/SensorRuntime.h"

/// A machine without a body sensor: no sensor can be created, every other call fails harmlessly.
class NoSensor : public SensorRuntime
{
public:
    // The callback is discarded, so this class never reports a status.
    void SetStatusCallback(SensorStatusCallback callback) override;
    bool CreateSensor(int index) override;
    std::string GetConnectionId() const override;
    SensorResult Initialize(uint32_t flags) override;
    uint32_t GetInitializeFlags() const override;
    SensorResult EnableSkeletonTracking(SensorEvent* frameReady, uint32_t flags) override;
    SensorResult OpenImageStream(SensorImage image, SensorResolution resolution, uint32_t flags,
                                 uint32_t bufferedFrames, SensorEvent* frameReady,
                                 SensorStreamHandle* stream) override;
    SensorResult TakeImageFrame(SensorStreamHandle stream) override;
    SensorResult GetNextSkeletonFrame(SkeletonFrame& frame) override;
    // Succeeds without changing the frame, unlike the calls that return a failure.
    SensorResult SmoothSkeletonFrame(SkeletonFrame& frame) override;
    void Shutdown() override;
    void ReleaseSensor() override;
};

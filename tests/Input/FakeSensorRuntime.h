#pragma once
// A sensor runtime whose every answer the test sets, which counts what the engine asked of it and
// can report a status change from a thread of its own, as the real runtime does.

#include "Platform/Sensor/SensorEvent.h"
#include "Platform/Sensor/SensorRuntime.h"

#include <mutex>
#include <string>
#include <thread>

class FakeSensorRuntime : public SensorRuntime
{
public:
    // What the fake answers.
    bool sensorPresent = true;
    std::string connectionId = "FAKE-0";
    SensorResult initResult = SENSOR_OK;
    SensorResult retryResult = SENSOR_OK;
    SensorResult trackingResult = SENSOR_OK;
    SensorResult colorResult = SENSOR_OK;
    SensorResult depthResult = SENSOR_OK;

    // What the engine did.
    int callbacksSet = 0;
    int initializeCalls = 0;
    uint32_t lastFlags = 0;
    int shutdowns = 0;
    int releases = 0;
    bool created = false;
    SensorEvent* skeletonEvent = nullptr;

    ~FakeSensorRuntime() override { JoinReporter(); }

    /// Calls the registered callback from another thread and waits until it returned.
    void ReportFromOwnThread(SensorResult status, const std::string& id)
    {
        JoinReporter();
        reporter_ = std::thread([this, status, id] {
            SensorStatusCallback callback;
            {
                std::lock_guard<std::mutex> guard(lock_);
                callback = callback_;
            }
            if (callback)
                callback(status, id);
        });
        JoinReporter();
    }

    void SetStatusCallback(SensorStatusCallback callback) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        callback_ = std::move(callback);
        ++callbacksSet;
    }
    bool CreateSensor(int index) override
    {
        created = sensorPresent && index == 0;
        return created;
    }
    std::string GetConnectionId() const override { return created ? connectionId : std::string(); }
    SensorResult Initialize(uint32_t flags) override
    {
        const SensorResult result = ++initializeCalls == 1 ? initResult : retryResult;
        if (result >= 0)
            lastFlags = flags;
        return result;
    }
    uint32_t GetInitializeFlags() const override { return lastFlags; }
    SensorResult EnableSkeletonTracking(SensorEvent* frameReady, uint32_t) override
    {
        if (trackingResult >= 0)
            skeletonEvent = frameReady;
        return trackingResult;
    }
    SensorResult OpenImageStream(SensorImage image, SensorResolution, uint32_t, uint32_t, SensorEvent*,
                                 SensorStreamHandle* stream) override
    {
        *stream = image == SensorImage::Color ? 1 : 2;
        return image == SensorImage::Color ? colorResult : depthResult;
    }
    SensorResult TakeImageFrame(SensorStreamHandle) override { return SENSOR_NO_FRAME; }
    SensorResult GetNextSkeletonFrame(SkeletonFrame&) override
    {
        if (skeletonEvent != nullptr)
            skeletonEvent->ResetEvent();
        return SENSOR_NO_FRAME;
    }
    SensorResult SmoothSkeletonFrame(SkeletonFrame&) override { return SENSOR_OK; }
    void Shutdown() override
    {
        ++shutdowns;
        skeletonEvent = nullptr;
    }
    void ReleaseSensor() override
    {
        ++releases;
        created = false;
    }

private:
    void JoinReporter()
    {
        if (reporter_.joinable())
            reporter_.join();
    }

    std::mutex lock_;
    SensorStatusCallback callback_;
    std::thread reporter_;
};

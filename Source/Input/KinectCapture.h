#pragma once

#include "Platform/Sensor/SensorRuntime.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class KinectTracking;
class SensorEvent;

/// The Kinect's sensor life: starts the runtime's sensor, its streams and the capture thread, hands
/// each skeleton frame to the tracking, queues the runtime's status reports for the main thread and
/// ends the process when a sensor comes or ours goes, and shuts it all down. Owned by the Kinect.
class KinectCapture
{
public:
    /// Takes ownership of the runtime (null: no sensor) and registers for its status reports. The
    /// capture thread writes into `tracking`, which outlives this.
    KinectCapture(std::unique_ptr<SensorRuntime> runtime, KinectTracking& tracking);
    ~KinectCapture();
    KinectCapture(const KinectCapture&) = delete;
    KinectCapture& operator=(const KinectCapture&) = delete;

    /// Sensor, events, streams and capture thread; active when all started. "Kinect in use" or
    /// "Kinect initialize failed" when the runtime refuses, silent on the other failures.
    void StartSensor();
    /// Stops the capture thread (waiting at most for one frame's processing), shuts the sensor down,
    /// closes the events and releases the sensor. Harmless when repeated.
    void Shutdown();
    /// Releases the sensor without closing anything.
    void ReleaseSensor();

    /// Every input update, active or not: a synchronous sensor's due frame, processed here, then the
    /// queued status reports. A connection, or the loss of our own sensor, ends the process.
    void BeginFrame();

    bool IsActive() const { return active_; }

    /// What ends the process (flush, then _Exit); tests replace it.
    using ExitHook = std::function<void(int)>;
    void SetExitHook(ExitHook hook) { exit_ = std::move(hook); }

private:
    void ThreadProc();
    /// One pass of the capture loop: false when the stop event ended it.
    bool CaptureStep(std::chrono::milliseconds timeout);
    void QueueStatus(SensorResult status, const std::string& id);
    void OnStatus(SensorResult status, const std::string& id);
    void RegisterStatusCallback();

    std::unique_ptr<SensorRuntime> runtime_;
    KinectTracking& tracking_;
    ExitHook exit_;

    // Main thread only.
    bool active_ = false;
    bool hasSensor_ = false;
    std::string connectionId_;

    std::atomic<bool> captureRunning_{false};
    std::thread thread_;
    std::unique_ptr<SensorEvent> stopEvent_;
    std::unique_ptr<SensorEvent> depthEvent_;
    std::unique_ptr<SensorEvent> colorEvent_;
    std::unique_ptr<SensorEvent> skeletonEvent_;
    SensorStreamHandle depthStream_ = 0;
    SensorStreamHandle colorStream_ = 0;

    std::mutex reportsLock_;
    std::vector<std::pair<SensorResult, std::string>> reports_;
    std::vector<std::pair<SensorResult, std::string>> handling_;
};

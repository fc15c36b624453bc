#pragma once

#include "Platform/Sensor/ReplayFile.h"
#include "Platform/Sensor/SensorRuntime.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

/// The runtime that plays a recorded session (a ReplayFile) through the runtime's calls. Threaded,
/// as a real runtime: its own thread, started with the sensor, raises sensor frame n at n frame
/// intervals after that (1/30 s by default), setting the skeleton event and calling the status callback.
/// Synchronous: no thread; each AdvanceFrame is the next sensor frame, raised on the caller's thread.
/// Image streams open but never deliver.
class ReplayRuntime : public SensorRuntime
{
public:
    enum class Mode
    {
        Threaded,
        Synchronous,
    };

    static constexpr std::chrono::microseconds FRAME_INTERVAL{33333};

    ReplayRuntime(ReplayFile replay, Mode mode, std::chrono::microseconds interval = FRAME_INTERVAL);
    ~ReplayRuntime() override;

    void SetStatusCallback(SensorStatusCallback callback) override;
    bool CreateSensor(int index) override;
    std::string GetConnectionId() const override;
    /// The file's init result; after the skeleton-busy result the next call gives the retry's.
    SensorResult Initialize(uint32_t flags) override;
    uint32_t GetInitializeFlags() const override;
    SensorResult EnableSkeletonTracking(SensorEvent* frameReady, uint32_t flags) override;
    SensorResult OpenImageStream(SensorImage image, SensorResolution resolution, uint32_t flags,
                                 uint32_t bufferedFrames, SensorEvent* frameReady,
                                 SensorStreamHandle* stream) override;
    SensorResult TakeImageFrame(SensorStreamHandle stream) override;
    SensorResult GetNextSkeletonFrame(SkeletonFrame& frame) override;
    /// The identity: a recorded frame is smooth already.
    SensorResult SmoothSkeletonFrame(SkeletonFrame& frame) override;
    void Shutdown() override;
    void ReleaseSensor() override;
    bool IsSynchronous() const override { return mode_ == Mode::Synchronous; }
    void AdvanceFrame() override;

private:
    void Run();
    void StopThread();
    /// Raises sensor frame `tick`: the frame it delivers, then its status reports.
    void Raise(uint32_t tick);

    const ReplayFile replay_;
    const Mode mode_;
    const std::chrono::microseconds interval_;

    mutable std::mutex lock_;
    std::condition_variable wake_;
    SensorStatusCallback callback_;
    bool created_ = false;
    bool initialized_ = false;
    bool retryDue_ = false;
    uint32_t flags_ = 0;
    SensorEvent* skeletonReady_ = nullptr;
    static constexpr std::size_t NO_FRAME = SIZE_MAX;
    std::size_t pending_ = NO_FRAME; ///< the replay's frame raised and not taken yet
    uint32_t tick_ = 0;              ///< the last sensor frame raised
    std::size_t nextFrame_ = 0;
    std::size_t nextStatus_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

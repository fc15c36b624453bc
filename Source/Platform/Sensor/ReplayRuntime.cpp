#include "Platform/Sensor/ReplayRuntime.h"

#include "Platform/Sensor/SensorEvent.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

constexpr SensorStreamHandle COLOR_STREAM = 1;
constexpr SensorStreamHandle DEPTH_STREAM = 2;

} // namespace

ReplayRuntime::ReplayRuntime(ReplayFile replay, Mode mode, std::chrono::microseconds interval)
    : replay_(std::move(replay)), mode_(mode), interval_(interval)
{
}

ReplayRuntime::~ReplayRuntime()
{
    StopThread();
}

void ReplayRuntime::SetStatusCallback(SensorStatusCallback callback)
{
    std::lock_guard<std::mutex> guard(lock_);
    callback_ = std::move(callback);
}

bool ReplayRuntime::CreateSensor(int index)
{
    if (index != 0)
        return false;
    StopThread();
    {
        std::lock_guard<std::mutex> guard(lock_);
        created_ = true;
        initialized_ = false;
        retryDue_ = false;
        flags_ = 0;
        skeletonReady_ = nullptr;
        pending_ = NO_FRAME;
        tick_ = 0;
        nextFrame_ = 0;
        nextStatus_ = 0;
        stopping_ = false;
    }
    if (mode_ == Mode::Threaded)
        thread_ = std::thread(&ReplayRuntime::Run, this);
    return true;
}

std::string ReplayRuntime::GetConnectionId() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return created_ ? replay_.connectionId : std::string();
}

SensorResult ReplayRuntime::Initialize(uint32_t flags)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!created_)
        return SENSOR_FAILED;
    const SensorResult result = retryDue_ ? replay_.retryResult : replay_.initResult;
    retryDue_ = !retryDue_ && result == SENSOR_SKELETON_BUSY;
    initialized_ = result >= 0;
    flags_ = initialized_ ? flags : 0;
    return result;
}

uint32_t ReplayRuntime::GetInitializeFlags() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return flags_;
}

SensorResult ReplayRuntime::EnableSkeletonTracking(SensorEvent* frameReady, uint32_t)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialized_ || (flags_ & (SENSOR_USE_SKELETON | SENSOR_USE_DEPTH_AND_PLAYER_INDEX)) == 0)
        return SENSOR_FAILED;
    skeletonReady_ = frameReady;
    return SENSOR_OK;
}

SensorResult ReplayRuntime::OpenImageStream(SensorImage image, SensorResolution, uint32_t, uint32_t, SensorEvent*,
                                            SensorStreamHandle* stream)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialized_ || stream == nullptr)
        return SENSOR_FAILED;
    *stream = image == SensorImage::Color ? COLOR_STREAM : DEPTH_STREAM;
    return SENSOR_OK;
}

SensorResult ReplayRuntime::TakeImageFrame(SensorStreamHandle)
{
    return SENSOR_NO_FRAME;
}

SensorResult ReplayRuntime::GetNextSkeletonFrame(SkeletonFrame& frame)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (skeletonReady_ != nullptr)
        skeletonReady_->ResetEvent();
    if (pending_ == NO_FRAME)
        return SENSOR_NO_FRAME;
    replay_.Expand(pending_, frame);
    frame.frameNumber = tick_;
    pending_ = NO_FRAME;
    return SENSOR_OK;
}

SensorResult ReplayRuntime::SmoothSkeletonFrame(SkeletonFrame&)
{
    return SENSOR_OK;
}

void ReplayRuntime::Shutdown()
{
    std::lock_guard<std::mutex> guard(lock_);
    initialized_ = false;
    retryDue_ = false;
    flags_ = 0;
    skeletonReady_ = nullptr;
    pending_ = NO_FRAME;
}

void ReplayRuntime::ReleaseSensor()
{
    StopThread();
    Shutdown();
    std::lock_guard<std::mutex> guard(lock_);
    created_ = false;
}

void ReplayRuntime::AdvanceFrame()
{
    if (mode_ != Mode::Synchronous)
        return;
    uint32_t tick = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!created_ || tick_ == UINT32_MAX)
            return;
        tick = tick_ + 1;
    }
    Raise(tick);
}

void ReplayRuntime::Run()
{
    uint32_t last = 0;
    if (!replay_.frames.empty())
        last = replay_.frames.back().last;
    if (!replay_.statuses.empty())
        last = std::max(last, replay_.statuses.back().at);
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t tick = 1; tick != 0 && tick <= last; ++tick)
    {
        {
            std::unique_lock<std::mutex> guard(lock_);
            if (wake_.wait_until(guard, start + interval_ * tick, [this] { return stopping_; }))
                return;
        }
        Raise(tick);
    }
}

void ReplayRuntime::StopThread()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ReplayRuntime::Raise(uint32_t tick)
{
    std::vector<ReplayFile::Status> reports;
    SensorStatusCallback callback;
    {
        std::lock_guard<std::mutex> guard(lock_);
        tick_ = tick;
        const auto& frames = replay_.frames;
        while (nextFrame_ < frames.size() && frames[nextFrame_].last < tick)
            ++nextFrame_;
        if (nextFrame_ < frames.size() && frames[nextFrame_].first <= tick && skeletonReady_ != nullptr)
        {
            pending_ = nextFrame_;
            skeletonReady_->Set();
        }
        const auto& statuses = replay_.statuses;
        while (nextStatus_ < statuses.size() && statuses[nextStatus_].at < tick)
            ++nextStatus_;
        for (; nextStatus_ < statuses.size() && statuses[nextStatus_].at == tick; ++nextStatus_)
            reports.push_back(statuses[nextStatus_]);
        if (!reports.empty())
            callback = callback_;
    }
    // Outside the lock: the callback may call back into the sensor.
    for (const ReplayFile::Status& report : reports)
    {
        if (callback)
            callback(report.Result(), replay_.StatusId(report));
    }
}

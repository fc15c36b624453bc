#include "Platform/Sensor/SensorEvent.h"

#include <condition_variable>
#include <mutex>

namespace
{

// One lock and wake-up for every event: a wait on several events then needs no registration with
// each of them, and the few events of a sensor are set at most a few hundred times a second.
std::mutex& EventLock()
{
    static std::mutex lock;
    return lock;
}

std::condition_variable& EventWake()
{
    static std::condition_variable wake;
    return wake;
}

} // namespace

SensorEvent::SensorEvent(Reset reset) : reset_(reset) {}

void SensorEvent::Set()
{
    {
        std::lock_guard<std::mutex> guard(EventLock());
        set_ = true;
    }
    EventWake().notify_all();
}

void SensorEvent::ResetEvent()
{
    std::lock_guard<std::mutex> guard(EventLock());
    set_ = false;
}

bool SensorEvent::IsSet() const
{
    std::lock_guard<std::mutex> guard(EventLock());
    return set_;
}

int SensorEvent::WaitAny(SensorEvent* const* events, std::size_t count, std::chrono::milliseconds timeout)
{
    int found = WAIT_TIMEOUT;
    auto anySet = [&] {
        for (std::size_t i = 0; i < count; ++i)
        {
            if (events[i] != nullptr && events[i]->set_)
            {
                found = static_cast<int>(i);
                return true;
            }
        }
        return false;
    };
    std::unique_lock<std::mutex> guard(EventLock());
    if (!EventWake().wait_for(guard, timeout, anySet))
        return WAIT_TIMEOUT;
    if (events[found]->reset_ == Reset::Auto)
        events[found]->set_ = false;
    return found;
}

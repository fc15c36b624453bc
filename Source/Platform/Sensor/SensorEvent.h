#pragma once

#include <chrono>
#include <cstddef>

/// A signal between threads, in the manner of the body-sensor runtime's frame events: set by one
/// thread, waited for by another, alone or among several. An auto-reset event is cleared by the wait
/// that sees it; a manual-reset event stays set until ResetEvent. Owned by whoever creates it.
class SensorEvent
{
public:
    enum class Reset
    {
        Manual,
        Auto,
    };

    /// What WaitAny returns when nothing was set in time.
    static constexpr int WAIT_TIMEOUT = -1;

    explicit SensorEvent(Reset reset);
    SensorEvent(const SensorEvent&) = delete;
    SensorEvent& operator=(const SensorEvent&) = delete;

    void Set();
    void ResetEvent();
    bool IsSet() const;

    /// Waits until one of the events is set, or the timeout ends (0: a look without waiting). Gives the
    /// lowest index of the events set, clearing that one if it is auto-reset, or WAIT_TIMEOUT. Null
    /// entries are never set.
    static int WaitAny(SensorEvent* const* events, std::size_t count, std::chrono::milliseconds timeout);

private:
    const Reset reset_;
    bool set_ = false; ///< guarded by the one lock all events share
};

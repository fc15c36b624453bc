/*
 * Checks how WaitAny picks among several events, what it does to the event it reports, and how it
 * times out or is woken from another thread. An auto-reset event is consumed by the wait that
 * returns it, while a manual one stays set until ResetEvent.
 */
#include "Platform/Sensor/SensorEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

using namespace std::chrono_literals;

TEST(SensorEventTest, WaitAnyGivesTheLowestSetIndexAndClearsOnlyAutoResetEvents)
{
    SensorEvent stop(SensorEvent::Reset::Auto);
    SensorEvent frame(SensorEvent::Reset::Manual);
    SensorEvent other(SensorEvent::Reset::Manual);
    // A null slot is skipped but keeps its place, so frame is index 2 and other is index 3.
    SensorEvent* const events[] = {&stop, nullptr, &frame, &other};

    // The higher index is set first, so the result 2 shows that position decides and not the order
    // of setting. A timeout of 0ms only polls.
    other.Set();
    frame.Set();
    EXPECT_EQ(SensorEvent::WaitAny(events, 4, 0ms), 2);
    EXPECT_EQ(SensorEvent::WaitAny(events, 4, 0ms), 2) << "a manual event stays set";
    frame.ResetEvent();
    EXPECT_EQ(SensorEvent::WaitAny(events, 4, 0ms), 3);

    stop.Set();
    EXPECT_EQ(SensorEvent::WaitAny(events, 4, 0ms), 0);
    EXPECT_FALSE(stop.IsSet()) << "the wait that saw an auto event cleared it";
    EXPECT_EQ(SensorEvent::WaitAny(events, 4, 0ms), 3);
}

TEST(SensorEventTest, TimesOutWhenNothingIsSetAndWakesWhenAnotherThreadSets)
{
    SensorEvent a(SensorEvent::Reset::Manual);
    SensorEvent b(SensorEvent::Reset::Auto);
    SensorEvent* const events[] = {&a, &b};

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SensorEvent::WaitAny(events, 2, 30ms), SensorEvent::WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);

    std::thread setter([&] {
        // The delay lets the wait below normally start first. If the setter wins anyway, the event
        // stays set and the result is the same. The 5000ms is only an upper limit.
        std::this_thread::sleep_for(10ms);
        b.Set();
    });
    EXPECT_EQ(SensorEvent::WaitAny(events, 2, 5000ms), 1);
    setter.join();
    // The wait before has consumed the auto-reset event, so nothing is set any more.
    EXPECT_EQ(SensorEvent::WaitAny(events, 2, 0ms), SensorEvent::WAIT_TIMEOUT);
}

} // namespace

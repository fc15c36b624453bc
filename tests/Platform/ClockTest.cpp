/*
 * Checks the millisecond counter twice against a directly read CLOCK_MONOTONIC, first as it comes
 * and again after an injected source has been swapped in and taken out.
 */
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(ClockTest, CountsMillisecondsOfTheMonotonicClock)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are multiplied in 64 bits, then the cast keeps the low 32, so both sides wrap at
    // the same moment.
    const uint32_t expected = static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
    // Unsigned difference, so a wrap between the two readings still compares.
    EXPECT_LE(static_cast<uint32_t>(TimeGetTime() - expected), 50u);

    const uint32_t before = TimeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t elapsed = TimeGetTime() - before;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 1000u);
}

TEST(ClockTest, AnInjectedSourceReplacesTheClockUntilRestored)
{
    uint32_t fake = 0xFFFFFFF0u;
    TimeSource previous = SetTimeSource([&fake] { return fake; });
    EXPECT_EQ(TimeGetTime(), 0xFFFFFFF0u);
    fake += 0x20;
    EXPECT_EQ(TimeGetTime(), 0x10u);
    // The lambda refers to the local variable, so the old source must return before this scope
    // ends.
    SetTimeSource(std::move(previous));

    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint32_t expected = static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
    EXPECT_LE(static_cast<uint32_t>(TimeGetTime() - expected), 50u);
}

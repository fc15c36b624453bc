/*
 * Supplies a 32-bit millisecond count, from a replaceable callback when one is set and otherwise
 * from the monotonic clock. The callback is shared state without a lock.
 */
#include "Platform/Clock.h"

#include <ctime>
#include <utility>

namespace
{

TimeSource& Source()
{
    static TimeSource source;
    return source;
}

} // namespace

TimeSource SetTimeSource(TimeSource source)
{
    return std::exchange(Source(), std::move(source));
}

uint32_t TimeGetTime()
{
    const TimeSource& source = Source();
    if (source)
    {
        return source();
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t milliseconds =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits; unsigned subtraction of two readings still gives the right interval
    // across one wrap.
    return static_cast<uint32_t>(milliseconds);
}

#pragma once

#include <cstdint>
#include <functional>

/// Replaces the millisecond source behind TimeGetTime and returns the previous one; an empty source
/// means the real clock. Set it only while no other thread reads the clock (tests).
using TimeSource = std::function<uint32_t()>;
TimeSource SetTimeSource(TimeSource source);

/// Milliseconds of CLOCK_MONOTONIC (counts from boot) as 32 bits, wrapping after about 49.7 days.
uint32_t TimeGetTime();

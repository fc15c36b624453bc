#pragma once

#include <cstdint>
#include <initializer_list>

/// The engine's one pseudo-random source (shield phases, light flicker): integers uniform over
/// 0..RANDOM_MAX, whatever the C library's RAND_MAX is. Main thread only.
/// Seeds itself from the clock and the system's entropy on the first draw unless Seed ran first;
/// tests seed it or feed it a fixed sequence.
class Random
{
public:
    static constexpr int RANDOM_MAX = 32767;

    /// Uniform over 0..RANDOM_MAX; a fed value first, while any is left.
    static int Next();
    /// Next() / RANDOM_MAX, so both 0 and 1 can come out; a fed value is returned as is.
    static double NextUnit();

    /// Restarts the generator: the same seed gives the same draws. Drops any fed values.
    static void Seed(uint64_t seed);
    /// Tests: the next draws return these values in [0, 1] in order (Next() gives value * RANDOM_MAX
    /// rounded), then the generator takes over again. Replaces values fed earlier.
    static void Feed(std::initializer_list<double> values);
    /// Fed values not yet drawn.
    static unsigned FedLeft();
};

/*
 * Draws come from one function-local state that holds both a splitmix64 counter and a queue of fed
 * values. A draw tries the queue first and advances the generator only when the queue is empty.
 * Seeding empties the queue, while feeding leaves the counter alone, so a seeded sequence resumes
 * where it stood once the fed values run out.
 */
#include "Core/Random.h"

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
struct RandomState
{
    uint64_t state = 0;
    bool seeded = false;
    std::vector<double> fed;
    size_t fedNext = 0;
};

RandomState& State()
{
    static RandomState state;
    return state;
}

// splitmix64: every 64-bit state is valid, so any seed (0 included) works.
uint64_t Advance(RandomState& s)
{
    if (!s.seeded)
    {
        std::random_device device;
        const uint64_t clock = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        s.state = (static_cast<uint64_t>(device()) << 32) ^ device() ^ clock;
        s.seeded = true;
    }
    // The step is odd, so the counter passes through all 2^64 states before it repeats; the lines
    // below only scramble the copy that is returned.
    uint64_t z = (s.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool TakeFed(RandomState& s, double& value)
{
    if (s.fedNext >= s.fed.size())
        return false;
    value = s.fed[s.fedNext++];
    if (s.fedNext == s.fed.size())
    {
        s.fed.clear();
        s.fedNext = 0;
    }
    return true;
}
} // namespace

int Random::Next()
{
    RandomState& s = State();
    double fed = 0.0;
    // A fed 0.5 gives lround(16383.5), which is 16384.
    if (TakeFed(s, fed))
        return static_cast<int>(std::lround(fed * RANDOM_MAX));
    // The top 15 bits: 32768 equally likely values.
    return static_cast<int>(Advance(s) >> 49);
}

double Random::NextUnit()
{
    RandomState& s = State();
    double fed = 0.0;
    if (TakeFed(s, fed))
        return fed;
    // The queue is empty here, so Next() draws from the generator.
    return static_cast<double>(Next()) / RANDOM_MAX;
}

void Random::Seed(uint64_t seed)
{
    RandomState& s = State();
    s.state = seed;
    s.seeded = true;
    s.fed.clear();
    s.fedNext = 0;
}

void Random::Feed(std::initializer_list<double> values)
{
    RandomState& s = State();
    s.fed.assign(values.begin(), values.end());
    s.fedNext = 0;
}

unsigned Random::FedLeft()
{
    const RandomState& s = State();
    return static_cast<unsigned>(s.fed.size() - s.fedNext);
}

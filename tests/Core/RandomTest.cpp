#include "Core/Random.h"

#include <vector>

#include <gtest/gtest.h>

// Every value of 0..32767 must be reachable and nothing outside it: rand() on glibc goes to 2^31-1,
// which would put shield phases and flicker far outside [0, 1].
TEST(RandomTest, DrawsCoverExactlyZeroTo32767)
{
    Random::Seed(12345);
    std::vector<int> hits(Random::RANDOM_MAX + 1, 0);
    for (int i = 0; i < 32768 * 40; ++i)
    {
        const int value = Random::Next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Random::RANDOM_MAX);
        ++hits[value];
    }
    int missing = 0;
    int sumLow = 0;
    for (int v = 0; v <= Random::RANDOM_MAX; ++v)
    {
        missing += hits[v] == 0;
        if (v < 16384)
            sumLow += hits[v];
    }
    EXPECT_EQ(missing, 0);
    // Half the range gets about half the draws (40 * 32768 / 2 = 655360, sigma ~ 810).
    EXPECT_NEAR(sumLow, 655360, 5000);
}

TEST(RandomTest, UnitDrawsSpanZeroToOneInclusive)
{
    Random::Seed(7);
    double lowest = 1.0;
    double highest = 0.0;
    for (int i = 0; i < 32768 * 20; ++i)
    {
        const double u = Random::NextUnit();
        ASSERT_GE(u, 0.0);
        ASSERT_LE(u, 1.0);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    EXPECT_EQ(lowest, 0.0);
    EXPECT_EQ(highest, 1.0);
}

TEST(RandomTest, SameSeedRepeatsDifferentSeedDiffers)
{
    auto draws = [](uint64_t seed) {
        Random::Seed(seed);
        std::vector<int> out;
        for (int i = 0; i < 64; ++i)
            out.push_back(Random::Next());
        return out;
    };
    EXPECT_EQ(draws(99), draws(99));
    EXPECT_NE(draws(99), draws(100));
    EXPECT_NE(draws(0), std::vector<int>(64, 0));
}

// Fed values come out in order, then the seeded generator carries on where it was.
TEST(RandomTest, FedValuesComeFirstThenTheGenerator)
{
    Random::Seed(5);
    const int first = Random::Next();
    const int second = Random::Next();

    Random::Seed(5);
    EXPECT_EQ(Random::Next(), first);
    Random::Feed({0.5, 1.0, 0.0, 0.25});
    EXPECT_EQ(Random::FedLeft(), 4u);
    EXPECT_EQ(Random::NextUnit(), 0.5);
    EXPECT_EQ(Random::Next(), Random::RANDOM_MAX);
    EXPECT_EQ(Random::Next(), 0);
    EXPECT_EQ(Random::Next(), 8192); // 0.25 * 32767 rounded
    EXPECT_EQ(Random::FedLeft(), 0u);
    EXPECT_EQ(Random::Next(), second);

    Random::Feed({0.75});
    Random::Seed(1);
    EXPECT_EQ(Random::FedLeft(), 0u);
}

// The shared random generator's draw rules, seeding and clock reseeding.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/random.h"

namespace {

// Draws many values from the random generator and checks the range and spread of what comes out,
// so most tests rest on sampling and not on exact numbers. The generator's state and clock are
// shared by all tests: each starts from a fixed seed, and the injected clock is dropped afterwards
// so that the next test reads the default one.
class CoreRandom : public ::testing::Test {
protected:
    void SetUp() override { Random::InitState(12345); }
    void TearDown() override { Random::SetClock({}); }
};

std::vector<float> Draws(int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(Random::Range(-5.0f, 5.0f));
    return v;
}

TEST_F(CoreRandom, IntegerDrawsExcludeTheUpperBound) {
    struct Case {
        int a, b;
        std::set<int> values;  // every value seen over many draws
    };
    // The second bound is the excluded one whichever is larger: 4, 1 gives 2, 3 and 4 but not 1.
    // Equal bounds give that number itself.
    const Case cases[] = {
        {0, 2, {0, 1}}, {3, 3, {3}},       {-2, 1, {-2, -1, 0}},
        {5, 6, {5}},    {4, 1, {2, 3, 4}}, {-7, -7, {-7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        std::set<int> seen;
        // With at most three possible values, 2000 draws leave no real chance of missing one, so
        // comparing whole sets catches missing and extra values alike.
        for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(c.a, c.b));
        EXPECT_EQ(seen, c.values);
    }
}

TEST_F(CoreRandom, FloatDrawsTakeBothBounds) {
    struct Case {
        float a, b;
        bool bothEndsSeen;  // a range one float step wide must give both of its ends
    };
    const Case cases[] = {
        {0, 1, false},
        {-3, 2, false},
        {5, -5, false},
        {1.0f, std::nextafter(1.0f, 2.0f), true},
        {-8, std::nextafter(-8.0f, 0.0f), true},
        {2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        // Both start at the opposite end, so the first draw replaces them.
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 5000; ++i) {
            float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        if (c.bothEndsSeen) {
            EXPECT_EQ(seenLo, lo);
            EXPECT_EQ(seenHi, hi);
        } else {  // spread over the whole range
            // For -3 to 2 this asks for a draw below -2.95 and one above 1.95; 5000 even draws put
            // about 50 in each of these end parts.
            EXPECT_LT(seenLo, lo + (hi - lo) * 0.01f);
            EXPECT_GT(seenHi, hi - (hi - lo) * 0.01f);
        }
    }
    for (int i = 0; i < 1000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST_F(CoreRandom, PointsInsideUnitCircleAndSphere) {
    float longest2 = 0, longest3 = 0;
    bool negative = false;
    for (int i = 0; i < 2000; ++i) {
        Vec2 p = Random::InsideUnitCircle();
        Vec3 q = Random::InsideUnitSphere();
        ASSERT_LE(p.Length(), 1.0f);
        ASSERT_LE(q.Length(), 1.0f);
        longest2 = std::max(longest2, p.Length());
        longest3 = std::max(longest3, q.Length());
        negative = negative || (p.x < 0 && p.y < 0 && q.z < 0);
    }
    // About 4% of a disc lies beyond radius 0.98 and about 14% of a ball beyond 0.95, so 2000 even
    // points reach both.
    EXPECT_GT(longest2, 0.98f);
    EXPECT_GT(longest3, 0.95f);
    EXPECT_TRUE(negative);
}

TEST_F(CoreRandom, SeedsAndClockGiveRepeatableSequences) {
    Random::InitState(99);
    auto a = Draws(20);
    Random::InitState(99);
    EXPECT_EQ(Draws(20), a);
    Random::InitState(100);
    EXPECT_NE(Draws(20), a);

    std::uint64_t now = 777;
    // The clock holds now by reference, so assigning 778 below moves it without injecting it
    // again.
    Random::SetClock([&] { return now; });
    Random::Reseed();
    auto b = Draws(20);
    Random::Reseed();
    EXPECT_EQ(Draws(20), b);
    now = 778;
    Random::Reseed();
    EXPECT_NE(Draws(20), b);
}

// The clock reads milliseconds since the epoch unless one is injected: the
// wave spawner reseeds from its millisecond part.
TEST_F(CoreRandom, ClockCountsMilliseconds) {
    using namespace std::chrono;
    const auto ms = [] {
        return static_cast<std::uint64_t>(
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    };
    const std::uint64_t before = ms();
    const std::uint64_t read = Random::ClockMilliseconds();
    // The reading must lie between two taken around it, which holds as long as the system clock is
    // not set back meanwhile.
    EXPECT_GE(read, before);
    EXPECT_LE(read, ms());
    Random::SetClock([] { return std::uint64_t{1234567}; });
    EXPECT_EQ(Random::ClockMilliseconds(), 1234567u);
}

}  // namespace

// The engine's generator must give the Microsoft C library's sequence, and the shared random
// functions their documented ranges.
#include <gtest/gtest.h>

#include "engine/random.h"

namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = RandomGetState(); }
    void TearDown() override { RandomSetState(saved_); }
    uint32_t saved_ = 0;
};

TEST_F(RandomTest, MatchesTheMicrosoftSequence) {
    RandomSeed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) EXPECT_EQ(RandomNext(), e);
    // Known draws of the Microsoft library for seed 0, and seeds whose state wraps at 32 bits
    // at once (a generator kept in wider arithmetic, or one that shifts a signed state, goes
    // wrong there); bit 31 of the state never shows, so 0x80000000 draws as 0 does.
    const struct {
        uint32_t seed;
        int draws[6];
    } cases[] = {
        {0u, {38, 7719, 21238, 2437, 8855, 11797}},
        {12345u, {7584, 19164, 25795, 22125, 5828, 23405}},
        {0xFFFFFFFFu, {35, 29739, 3374, 11141, 31308, 7870}},
        {0x80000000u, {38, 7719, 21238, 2437, 8855, 11797}},
    };
    for (const auto& c : cases) {
        RandomSeed(c.seed);
        for (int draw : c.draws) EXPECT_EQ(RandomNext(), draw) << c.seed;
    }
}

TEST_F(RandomTest, StateRoundTrip) {
    RandomSeed(99);
    RandomNext();
    const uint32_t state = RandomGetState();
    const int a = RandomNext();
    RandomSetState(state);
    EXPECT_EQ(RandomNext(), a);
}

// Finds a seed whose next draw is the given value (for the end cases 0 and 32767).
uint32_t StateGiving(int wanted) {
    for (uint32_t s = 0;; ++s) {
        RandomSetState(s);
        if (RandomNext() == wanted) return s;
    }
}

TEST_F(RandomTest, EndsOfTheRange) {
    const uint32_t top = StateGiving(kRandMax);
    const uint32_t bottom = StateGiving(0);
    RandomSetState(top);
    EXPECT_EQ(Random01(), 1.0f);
    RandomSetState(top);
    EXPECT_EQ(RandomInt(5.0f), 5);  // n itself when the draw is 32767
    RandomSetState(bottom);
    EXPECT_EQ(Random01(), 0.0f);
    RandomSetState(top);
    EXPECT_EQ(RandomInRange({2.0f, 6.0f}), 6.0f);
    RandomSetState(bottom);
    EXPECT_EQ(RandomInRange({2.0f, 6.0f}), 2.0f);
}

TEST_F(RandomTest, Ranges) {
    RandomSeed(7);
    int quarterUp = 0;
    for (int i = 0; i < 20000; ++i) {
        const float r = Random01();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        const int n = RandomInt(10.0f);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 10);
        ASSERT_NE(RandomIntExcept(4, 1), 1);
        ASSERT_EQ(RandomRound(2.0f), 2);
        const int rr = RandomRound(2.25f);
        ASSERT_TRUE(rr == 2 || rr == 3);
        quarterUp += rr == 3;
        ASSERT_EQ(RandomInRange({2.0f, 2.0f}), 2.0f);
        ASSERT_EQ(RandomRound(-1.75f), -1);  // a negative x gives its integer part
    }
    EXPECT_NEAR(quarterUp / 20000.0, 0.25, 0.02);
}

TEST_F(RandomTest, RandomIntExceptWithoutAValidAnswerReturns) {
    EXPECT_EQ(RandomIntExcept(0, 0), 0);
    EXPECT_EQ(RandomIntExcept(-3, 1), 0);
    EXPECT_EQ(RandomIntExcept(1, 0), 0);
    EXPECT_EQ(RandomIntExcept(1, 5), 0);  // k outside the range: the one value is fine
}

TEST(ApproachSqrtTest, Cases) {
    struct Case {
        float value, target;
        int snap;
        float rate, expected;
    };
    const Case cases[] = {
        {0.0f, 9.0f, 0, 0.01f, 1.8f},   // + sqrt(9) x 0.01 x 60
        {9.0f, 0.0f, 0, 0.01f, 7.2f},   // - sqrt(9) x 0.01 x 60
        {5.0f, 5.0f, 0, 1.0f, 5.0f},    // d = 0 counts as positive: + 0
        {0.0f, 4.0f, 0, 1.0f, 120.0f},  // overshoots, as the chains expect
        {3.0f, -8.0f, 1, 1.0f, -8.0f},  // snap
    };
    for (const Case& c : cases) {
        float v = c.value;
        ApproachSqrt(&v, c.target, c.snap, c.rate);
        EXPECT_FLOAT_EQ(v, c.expected) << c.value << " -> " << c.target;
    }
    ApproachSqrt(nullptr, 1.0f, 0, 1.0f);  // no value: nothing
}

}  // namespace

// Ball kinds: the colour index, the classes of kinds, pending bonus codes, the random colour
// run and the ball-code strings of special levels.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/random.h"
#include "game/ball_codes.h"

// Runs the ball-code helpers over tables of inputs and expected results: bit masks to colour
// indexes and classes, bonus codes to kinds, text to code lists, and colour counts to a usable
// range. The colour-run tests call RandomSeed before drawing, because the generator's state is
// shared, and then check limits and counts instead of exact sequences. LongestRun measures the
// repeats those limits are about.
TEST(BallCodes, ColourIndexOfKinds) {
    struct Case {
        std::uint32_t kind;
        int index;
    };
    const Case cases[] =
        {
            {0, 0},     {0x01, 0},        {0x02, 1},  {0x04, 2},   {0x40, 6},
            {0x80, -1}, {0x401, 0},       {0x420, 5}, {0x100, -1}, {0x80000, -1},
            {0xFF, 0},  {0x40000000, -1}, {0x06, 1},  // the lowest bit wins
            {0x82, 1},                                // a colour bit under a coin bit still counts
        };
    for (const Case& c : cases) {
        EXPECT_EQ(BallColourIndex(c.kind), c.index) << std::hex << c.kind;
        EXPECT_EQ(ColourBitIndex(static_cast<int>(c.kind)), c.index) << std::hex << c.kind;
    }
}

TEST(BallCodes, ClassesOfKinds) {
    EXPECT_TRUE(IsOrdinaryKind(BallKind::Colour7));
    EXPECT_TRUE(IsOrdinaryKind(BallKind::Coin));
    EXPECT_FALSE(IsOrdinaryKind(BallKind::FIREBALL));
    EXPECT_FALSE(IsOrdinaryKind(BallKind::Colour1 | BallKind::Frozen));
    // The classes overlap and are not each other's opposites: a frozen colour is a bonus kind and
    // above plain colour, yet neither ordinary nor special.
    EXPECT_TRUE(IsBonusKind(BallKind::Frozen | BallKind::Colour2));
    EXPECT_FALSE(IsBonusKind(BallKind::AllColours));
    // Special: anything but colours and Frozen; the coin counts, a frozen colour does not.
    EXPECT_TRUE(IsSpecialKind(BallKind::Coin));
    EXPECT_TRUE(IsSpecialKind(BallKind::Gold));
    EXPECT_FALSE(IsSpecialKind(BallKind::Colour3 | BallKind::Frozen));
    EXPECT_FALSE(IsAbovePlainColour(BallKind::Colour7));
    EXPECT_TRUE(IsAbovePlainColour(BallKind::Coin));
    EXPECT_TRUE(IsAbovePlainColour(BallKind::Colour1 | BallKind::Frozen));
}

TEST(BallCodes, PendingBonusKinds) {
    // A code must equal one of the eight single bits. The combination 3 (1 | 2), the next bit 256,
    // zero and negative values all give kind 0.
    const std::pair<int, std::uint32_t> cases[] = {
        {1, BallKind::STOP},
        {2, BallKind::PRICEL},
        {4, BallKind::BACK},
        {8, BallKind::RECOLOR},
        {16, BallKind::DESTROY},
        {32, BallKind::LIGHTING},
        {64, BallKind::FIREBALL},
        {128, BallKind::FREEZE},
        {0, 0u},
        {3, 0u},
        {256, 0u},
        {-1, 0u},
    };
    for (const auto& [code, kind] : cases) EXPECT_EQ(PendingBonusKind(code), kind) << code;
}

TEST(BallCodes, ParseBallCodes) {
    struct Case {
        const char* text;
        std::vector<int> codes;
    };
    // Letters are not hexadecimal digits: 'a' gives 8 but 'b' gives 15. Case matters too, since
    // 'A' counts as unknown and gives 0, the same as the character '0'.
    const Case cases[] = {
        {"01ab", {0, 1, 8, 15}},
        {"x", {0}},
        {"9", {9}},
        {"", {}},
        {"abcdefgh", {8, 15, 11, 12, 17, 14, 13, 18}},
        {"7i A-", {7, 0, 0, 0, 0}},  // one code per character, unknown ones give 0
    };
    for (const Case& c : cases) EXPECT_EQ(ParseBallCodes(c.text), c.codes) << c.text;
}

TEST(BallCodes, ColourCountsAreClamped) {
    EXPECT_EQ(ClampColourCount(0), 1);
    EXPECT_EQ(ClampColourCount(-3), 1);
    EXPECT_EQ(ClampColourCount(4), 4);
    EXPECT_EQ(ClampColourCount(12), 7);
}

namespace {

// Length of the longest stretch of equal neighbours, 0 for an empty run. For {2, 2, 5} current
// goes 1, 2, 1, so the result is 2.
int LongestRun(const std::vector<int>& run) {
    int longest = 0, current = 0;
    for (size_t i = 0; i < run.size(); ++i) {
        current = (i > 0 && run[i] == run[i - 1]) ? current + 1 : 1;
        longest = std::max(longest, current);
    }
    return longest;
}

}  // namespace

TEST(BallCodes, ColourRunKeepsItsLimitsForEverySeed) {
    struct Case {
        int colours;
        int maxRepeat;
        int allowedColours;  // after clamping
    };
    const Case cases[] = {{4, 2, 4}, {5, 0, 5}, {2, 1, 2}, {7, 3, 7}, {0, 1, 1}, {12, 0, 7}};
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            RandomSeed(seed);
            const std::vector<int> run = RandomColourRun(60, c.colours, c.maxRepeat);
            ASSERT_EQ(run.size(), 60u);
            for (int v : run) ASSERT_TRUE(v >= 0 && v < c.allowedColours) << v;
            // With a single colour every ball repeats the last, so the repeat limit cannot hold
            // and is not checked.
            if (c.allowedColours > 1) {
                // maxRepeat counts the balls after the first of a stretch: 2 allows three equal in
                // a row, 0 allows no equal neighbours.
                ASSERT_LE(LongestRun(run), c.maxRepeat + 1) << seed;
            }
        }
    }
}

TEST(BallCodes, ColourRunOfNoneAndOne) {
    RandomSeed(7);
    EXPECT_TRUE(RandomColourRun(0, 4, 2).empty());
    EXPECT_TRUE(RandomColourRun(-5, 4, 2).empty());
    EXPECT_EQ(RandomColourRun(1, 4, 0).size(), 1u);
    // One colour cannot change: the run ends, all of colour 0, even with no repeat allowed.
    EXPECT_EQ(RandomColourRun(5, 1, 0), std::vector<int>(5, 0));
}

// An even split of 400 balls over 5 colours gives 80 each, so the bound of 40 leaves wide room for
// chance while still catching a colour that is hardly drawn.
TEST(BallCodes, ColourRunUsesEveryColour) {
    RandomSeed(99);
    const std::vector<int> run = RandomColourRun(400, 5, 2);
    for (int colour = 0; colour < 5; ++colour)
        EXPECT_GT(std::count(run.begin(), run.end(), colour), 40) << colour;
}

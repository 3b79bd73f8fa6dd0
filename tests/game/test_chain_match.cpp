// Insertion of shots, matching, chain reactions and combos, and the closing of gaps.
#include <gtest/gtest.h>

#include <cmath>

#include "chain_fixture.h"
#include "engine/object_type.h"
#include "particles/particle_manager.h"

namespace {

// Drives a chain of balls through shots, matches and closing gaps, and checks what is left of it.
// A test usually lays out segments, runs one frame to place them, and then either shoots a ball in
// and lets frames run or calls the matching and gap code directly. Results are read from the chain
// written as letters from rear to lead, with a bar between segments, and from shared records of
// popups, pickups, sounds and the player's profile. Those records outlive a single chain, so tests
// that loop over cases clear the scene and reset what they compare.
class ChainMatch : public ChainTest {
protected:
    // Tests only compare this before and after a burst, so its starting value does not matter.
    float Progress() const { return GetPlayerProfile().progressCounter.target; }
    int Count(const std::vector<std::string>& names, const std::string& name) const {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
};

}  // namespace

TEST_F(ChainMatch, InsertionBesideTheHitBall) {
    // The hit index counts from the rear at 0, and front means the side towards the lead.
    struct Case {
        const char* name;
        std::vector<SegmentBalls> chain;
        int hit;
        bool front;
        InsertResult result;
        const char* after;  // the chain afterwards, the shot as X... written by its kind Y
    };
    // In the coin-across-a-gap case the balls stand at 200 and 260, which leaves 260 - 200 - 32 =
    // 28. That is less than a ball's width, yet the shot gets in, because only a touching coin
    // refuses it.
    const Case cases[] = {
        {"front half", {{"RGB", 200.0f}}, 1, true, InsertResult::Inserted, "RGYB"},
        {"back half", {{"RGB", 200.0f}}, 1, false, InsertResult::Inserted, "RYGB"},
        {"behind the rear", {{"RGB", 200.0f}}, 0, false, InsertResult::Inserted, "YRGB"},
        {"ahead of the lead", {{"RGB", 200.0f}}, 2, true, InsertResult::Inserted, "RGBY"},
        {"a touching coin ahead refuses",
         {{"R$B", 200.0f}},
         0,
         true,
         InsertResult::RefusedAhead,
         "R$B"},
        {"a touching coin behind refuses",
         {{"R$B", 200.0f}},
         2,
         false,
         InsertResult::RefusedBehind,
         "R$B"},
        {"a coin across a gap lets it in",
         {{"R", 200.0f}, {"$B", 260.0f}},
         0,
         true,
         InsertResult::Inserted,
         "RY|$B"},
        {"behind a segment start",
         {{"R", 200.0f}, {"GB", 300.0f}},
         1,
         false,
         InsertResult::Inserted,
         "R|YGB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCoolChain* chain = MakeChain(c.chain);
        Frame();
        CBall* hit = BallAt(chain, c.hit);
        CBall* shot = nullptr;
        EXPECT_EQ(Shoot(chain, hit, c.front, BallKind::Colour4, &shot), c.result);
        EXPECT_EQ(Describe(chain), c.after);
        ExpectLinks(chain, "inserted");
        if (c.result == InsertResult::Inserted) {
            EXPECT_EQ(shot->chain, chain);
            // The slide starts from where the shot touched: its slot lies 32 ahead of its new
            // neighbour behind, or where the hit ball stands.
            const Vec2 slot =
                c.front ? path.PointAt(shot->prev->distance + 32.0f) : Vec2{hit->x, hit->y};
            // With RGB at 200 the hit G stands at 232, so a front shot gets the slot at 264 and a
            // back shot gets G's own place. The offset must be read before another frame moves
            // either ball.
            EXPECT_NEAR(shot->insertion.offset.x, shot->x - slot.x, 1e-3f);
            EXPECT_NEAR(shot->insertion.offset.y, shot->y - slot.y, 1e-3f);
            EXPECT_NEAR(shot->insertion.remaining, Vec2Length(shot->insertion.offset), 1e-3f);
            // No frame has run since the insertion, so none of the slide is used up yet.
            EXPECT_EQ(shot->insertion.initial, shot->insertion.remaining);
        }
        Settle(chain);
        ExpectInvariants(chain, "settled");
        scene.Clear();
        Frame();
    }
}

TEST_F(ChainMatch, AShotBehindTheRearTakesOverTheDrivenStart) {
    CCoolChain* chain = MakeChain({{"RGB", 200.0f}});
    Frame();
    CBall* oldRear = chain->rear;
    CBall* shot = nullptr;
    ASSERT_EQ(Shoot(chain, oldRear, false, BallKind::Colour5, &shot), InsertResult::Inserted);
    EXPECT_EQ(chain->rear, shot);
    EXPECT_TRUE(shot->segmentStart);
    EXPECT_TRUE(shot->driven);
    // The shot takes the old rear's distance instead of a place 32 behind it, so the chain's start
    // on the path stays at 200.
    EXPECT_EQ(shot->distance, 200.0f);
    EXPECT_FALSE(oldRear->segmentStart);
    EXPECT_FALSE(oldRear->driven);
}

TEST_F(ChainMatch, TheBossHeadLetsAShotInAheadButNotBehind) {
    UseLevel(1, true, {"0"});
    CCoolChain* chain = MakeChain({{"RGB", 200.0f}});
    Frame();
    // The head is the neighbour ahead of the new slot here. Further down it becomes the neighbour
    // behind, and that side refuses.
    chain->lead->kind = BallKind::BossHead;
    EXPECT_EQ(Shoot(chain, BallAt(chain, 1), true, BallKind::Colour1), InsertResult::Inserted);
    EXPECT_EQ(LetterOf(BallAt(chain, 2)->kind), 'R');
    chain->rear->kind = BallKind::BossHead;
    EXPECT_EQ(Shoot(chain, BallAt(chain, 1), false, BallKind::Colour1),
              InsertResult::RefusedBehind);
}

TEST_F(ChainMatch, InsertRefusesWhatIsNotItsOwn) {
    CCoolChain* a = MakeChain({{"RG", 200.0f}}, 0);
    CCoolChain* b = MakeChain({{"BY", 200.0f}}, 1);
    Frame();
    EXPECT_EQ(a->Insert(nullptr, a->rear), InsertResult::Invalid);
    EXPECT_EQ(a->Insert(a->lead, a->rear), InsertResult::Invalid);  // already linked here
    // The hit ball belongs to the other chain. As with the null and the already linked ball, the
    // refusal must leave both lists as they were.
    EXPECT_EQ(Shoot(a, b->rear, true, BallKind::Colour1), InsertResult::Invalid);
    EXPECT_EQ(Describe(a), "RG");
    EXPECT_EQ(Describe(b), "BY");
}

TEST_F(ChainMatch, ASettledShotMatchesItsRun) {
    CCoolChain* chain = MakeChain({{"GRRB", 200.0f}});
    Frame();
    const float before = Progress();
    // The shot lands ahead of the second R and makes GRRRB, so the run is complete in the list one
    // frame before anything may burst.
    ASSERT_EQ(Shoot(chain, BallAt(chain, 2), true, BallKind::Colour1), InsertResult::Inserted);
    Frame();
    EXPECT_TRUE(g_popups.empty());  // nothing bursts before the shot has settled
    Settle(chain);
    EXPECT_EQ(Describe(chain), "G|B");
    ASSERT_EQ(g_popups.size(), 1u);
    // Three balls at 100 each, with no combo to multiply them.
    EXPECT_EQ(g_popups[0].value, 300);
    EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"BALL_EXPLODE1"});
    EXPECT_EQ(chain->burstSoundCounter, 1);
    EXPECT_EQ(chain->killTimes.size(), 3u);
    EXPECT_NEAR(Progress() - before, 3.0f, 1e-4f);
    ExpectInvariants(chain, "after the burst");
}

TEST_F(ChainMatch, ScoreSoundsCoinsAndEffectsOfAMatch) {
    struct Case {
        // In these rows the score is balls x 100 x (combo + 1): four balls at combo 2 give 4 x 100
        // x 3 = 1200. The sound's number follows the burst counter instead, as counter + 1 up to
        // 5, so the row with combo 7 and counter 9 still plays the fifth.
        int combo;
        const char* balls;  // the run stands at index 1 onwards
        int counter;        // bursts since the last settled shot
        int score;
        const char* sound;
        bool comboSound;
        int coins;
        const char* effect;  // at the screen's centre, or null
        int bestCombo;
    };
    const Case cases[] = {
        {0, "GRRRB", 0, 300, "BALL_EXPLODE1", false, 0, nullptr, 1},
        {2, "GRRRRB", 2, 1200, "BALL_EXPLODE3", true, 0, "Particles//combo_3x.prs", 3},
        {4, "GRRRB", 4, 1500, "BALL_EXPLODE5", true, 2, "Particles//combo_5x.prs", 5},
        {7, "GRRRB", 9, 2400, "BALL_EXPLODE5", true, 5, "Particles//combo_6x.prs", 8},
        {1, "GRRRB", 1, 600, "BALL_EXPLODE2", false, 0, nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // The best combo is kept as a maximum. Without this reset the last row, which expects 2,
        // would still see the 8 of the row before.
        GetPlayerProfile().maxCombo = 0;
        GetParticleManager()->ClearCache();
        CCoolChain* chain = MakeChain({{c.balls, 200.0f}});
        Frame();
        // Emptied after the placing frame, so that what is counted below comes from the match
        // alone.
        g_popups.clear();
        g_pickups.clear();
        audio->channels.clear();
        CBall* ball = BallAt(chain, 1);
        // Set by hand to stand in for earlier reactions; the match reads the combo from the ball
        // it is given.
        ball->combo = c.combo;
        chain->burstSoundCounter = c.counter;
        EXPECT_TRUE(chain->MatchAt(ball, true));
        ASSERT_EQ(g_popups.size(), 1u);
        EXPECT_EQ(g_popups[0].value, c.score);
        const std::vector<std::string> sounds = PlayedSounds();
        EXPECT_EQ(Count(sounds, c.sound), 1);
        EXPECT_EQ(Count(sounds, "COMBO"), c.comboSound ? 1 : 0);
        int coins = 0;
        for (const PickupRecord& p : g_pickups) {
            EXPECT_EQ(p.type, TypeCoin);
            // The direction of each coin is left open and only its speed is fixed.
            EXPECT_NEAR(std::hypot(p.vx, p.vy), 350.0f, 0.01f);
            ++coins;
        }
        EXPECT_EQ(coins, c.coins);
        const std::vector<std::string> effects = EffectsOnLayer(13);
        if (c.effect) {
            EXPECT_EQ(Count(effects, c.effect), 1);
        }
        // Counts every combo effect whatever its number, so a wrong one played beside the right
        // one is noticed too.
        const int combos = static_cast<int>(std::count_if(
            effects.begin(), effects.end(),
            [](const std::string& e) { return e.find("combo") != std::string::npos; }));
        EXPECT_EQ(combos, c.effect ? 1 : 0);
        EXPECT_EQ(GetPlayerProfile().maxCombo, c.bestCombo);
        EXPECT_EQ(Describe(chain), "G|B");
        scene.Clear();
        Frame();
    }
}

TEST_F(ChainMatch, AChainReactionRaisesTheComboAtEachClosingGap) {
    params.NORMAL_SPEED = params.BEGIN_SPEED = params.END_SPEED = 0.0f;
    UseLevel();
    CCoolChain* chain = MakeChain({{"BBRRGGRRB", 200.0f}});
    Frame();
    // Completes G G G in the middle. Its burst leaves BBRR and RRB facing each other with red on
    // both sides, and the burst of those four reds then brings BB and B together.
    ASSERT_EQ(Shoot(chain, BallAt(chain, 5), true, BallKind::Colour2), InsertResult::Inserted);
    // The frame limit turns a chain that stops reacting into a failed check below instead of an
    // endless loop.
    for (int i = 0; i < 600 && chain->BallCount() > 0; ++i) {
        Frame();
        ExpectInvariants(chain, "reacting");
    }
    EXPECT_EQ(chain->BallCount(), 0);
    ASSERT_EQ(g_popups.size(), 3u);
    EXPECT_EQ(g_popups[0].value, 300);  // G G G
    EXPECT_EQ(g_popups[1].value, 800);  // R R R R at combo 1
    EXPECT_EQ(g_popups[2].value, 900);  // B B B at combo 2
    const std::vector<std::string> sounds = PlayedSounds();
    EXPECT_EQ(sounds, (std::vector<std::string>{"BALL_EXPLODE1", "BALL_EXPLODE2", "BALL_EXPLODE3",
                                                "COMBO"}));
    EXPECT_EQ(GetPlayerProfile().maxCombo, 3);
}

TEST_F(ChainMatch, ThreeSplitByAGapWaitForItToClose) {
    params.NORMAL_SPEED = params.BEGIN_SPEED = params.END_SPEED = 40.0f;
    UseLevel();
    CCoolChain* chain = MakeChain({{"GR", 100.0f}, {"RRB", 400.0f}});
    Frame();
    // The three reds are already neighbours in the list, but the gap of 400 - 132 - 32 = 236
    // between them keeps them from matching.
    EXPECT_TRUE(g_popups.empty());
    for (int i = 0; i < 900 && g_popups.empty(); ++i) Frame();
    ASSERT_EQ(g_popups.size(), 1u);
    EXPECT_EQ(g_popups[0].value, 300);  // an ordinary match: no reaction raised the combo
    EXPECT_EQ(Describe(chain), "G|B");
}

TEST_F(ChainMatch, TwoJunctionsClosingInOneFrameBurstEachBallOnce) {
    // R R | R | R R: both gaps are below 1 in the first frame.
    CCoolChain* chain = MakeChain({{"BRR", 100.0f}, {"R", 164.5f}, {"RRB", 197.0f}});
    const float before = Progress();
    Frame();
    ASSERT_EQ(g_popups.size(), 1u);
    EXPECT_EQ(g_popups[0].value, 300);
    // The middle red borders both gaps, yet it is counted once: three kill times and a progress of
    // 3.
    EXPECT_EQ(chain->killTimes.size(), 3u);
    EXPECT_NEAR(Progress() - before, 3.0f, 1e-4f);
    // The junction nearer the rear bursts first and uses up the middle red, so the two reds ahead
    // are too few for a match of their own.
    EXPECT_EQ(Describe(chain), "B|RRB");
    ExpectInvariants(chain, "after both junctions");
}

TEST_F(ChainMatch, AHoleAtAnEndForeseesNoCombo) {
    struct Case {
        std::vector<SegmentBalls> chain;
        int matched;
        int front;  // index of the first ball after the hole, -1 for none
    };
    const Case cases[] = {
        {{{"GGG", 100.0f}, {"GG", 300.0f}}, 1, 3},   // the hole reaches the rear
        {{{"GG", 100.0f}, {"GGG", 300.0f}}, 3, -1},  // the hole reaches the lead
    };
    for (const Case& c : cases) {
        CCoolChain* chain = MakeChain(c.chain);
        Frame();
        CBall* front = c.front >= 0 ? BallAt(chain, c.front) : nullptr;
        CBall* ball = BallAt(chain, c.matched);
        ASSERT_TRUE(chain->MatchAt(ball, false));
        // Must come before RemoveDead, since the question is put with a ball that has just burst.
        // A reaction needs a live ball on both sides of the hole, and here one side has none.
        EXPECT_FALSE(chain->CheckChainReaction(ball));
        if (front) {
            EXPECT_EQ(front->combo, 0);
        }
        chain->RemoveDead();
        EXPECT_EQ(Describe(chain), "GG");
        scene.Clear();
        Frame();
    }
}

TEST_F(ChainMatch, WhatAMatchTestLeavesAlone) {
    CCoolChain* chain = MakeChain({{"RRRGGG", 100.0f}, {"B", 400.0f}});
    Frame();
    CBall* first = chain->rear;
    first->matchArmed = false;  // regrouped by the super-bonus: the first test only arms
    EXPECT_FALSE(chain->MatchAt(first, true));
    EXPECT_TRUE(first->matchArmed);
    // The middle of the green run, so a match from here has to reach out in both directions.
    CBall* g = BallAt(chain, 4);
    g->kind = BallKind::FIREBALL;  // a bonus ball matches nothing
    EXPECT_FALSE(chain->MatchAt(g, true));
    g->kind = BallKind::Colour2;
    // Recoloured balls score but add no kill times; a matched marked ball is unmarked.
    for (int i = 3; i < 6; ++i) BallAt(chain, i)->recoloured = true;
    chain->markedBall = BallAt(chain, 4);
    EXPECT_TRUE(chain->MatchAt(g, true));
    EXPECT_FALSE(chain->markedBall);
    EXPECT_TRUE(chain->killTimes.empty());
    EXPECT_EQ(g_popups.back().value, 300);
    EXPECT_EQ(Describe(chain), "RRR|B");
}

TEST_F(ChainMatch, APaintedJunctionSkipsOneMatch) {
    CCoolChain* chain = MakeChain({{"GRR", 100.0f}, {"RB", 164.5f}});
    // The flag sits on the first ball of the segment ahead, at the junction that is about to
    // close.
    BallAt(chain, 3)->skipJunctionMatch = true;
    Frame();
    EXPECT_EQ(Describe(chain), "GRRRB");  // joined without a match
    EXPECT_FALSE(BallAt(chain, 3)->skipJunctionMatch);
    EXPECT_TRUE(g_popups.empty());
    // At a junction of two colours the flag just goes.
    CCoolChain* other = MakeChain({{"GR", 100.0f}, {"BB", 164.5f}}, 1);
    BallAt(other, 2)->skipJunctionMatch = true;
    Frame();
    // There was no match to skip, but the flag is still used up, so it cannot hold back a later
    // match.
    EXPECT_FALSE(BallAt(other, 2)->skipJunctionMatch);
}

TEST_F(ChainMatch, ClosingHalvesTheSpeedBehind) {
    CCoolChain* chain = MakeChain({{"GR", 100.0f}, {"BB", 164.5f}});
    Frame();
    // The gap of 164.5 - 132 - 32 = 0.5 has already closed in the first frame, so the junction is
    // opened again by hand to call CloseGaps alone with a known speed.
    BallAt(chain, 2)->segmentStart = true;
    BallAt(chain, 2)->speed = -300.0f;
    BallAt(chain, 1)->gap = 0.5f;
    chain->CloseGaps();
    // Half of the -300 with which the segment ahead was moving back.
    EXPECT_EQ(chain->rear->speed, -150.0f);
    EXPECT_EQ(Describe(chain), "GRBB");
    // The small remainder is set to exactly zero, as the two sides now form one segment.
    EXPECT_EQ(BallAt(chain, 1)->gap, 0.0f);
}

// Super-bonuses: kill counting over three seconds, the grant of one the player does not hold,
// the lava runner's budget of 15 balls from the front, the regrouping by colour, and the gold
// ball that holds the chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "chain_fixture.h"
#include "engine/random.h"
#include "game/scorpion.h"

namespace {

// The tests drive a chain's super-bonus code by hand: they build it from a string of ball letters,
// fill killTimes or call LaunchLava, LaunchRecolour or MakeGold, then step frames and read the
// outcome from the chain and the player profile. The strings and BallAt indices run from the rear
// to the lead. Each test starts on a level that asks for ten kills, with no bonus pending.
class SuperBonuses : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        params.DEST_FOR_BONUS = 10;
        // UseLevel follows the parameter change; the tests below that alter params call it again
        // in the same order.
        UseLevel();
        CPlayerProfile& p = GetPlayerProfile();
        p.lavaPending = p.recolorPending = p.goldPending = 0;
    }
    static int CountAlive(const CCoolChain* chain) {
        int n = 0;
        for (const CBall* b = chain->rear; b; b = b->next)
            if (b->IsAlive()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(SuperBonuses, KillsWithinThreeSecondsGrant) {
    struct Case {
        float spread;  // seconds over which the ten kills fall
        bool granted;
    };
    // Ten kills within 2.9 s pass. Spread over 4 s, the first three are 4.0, 3.56 and 3.11 s old,
    // so only seven fall inside the three-second window.
    const Case cases[] = {{0.0f, true}, {2.9f, true}, {4.0f, false}};
    for (const Case& c : cases) {
        CPlayerProfile& p = GetPlayerProfile();
        // The profile outlives scene.Clear(), so a grant from the previous case would still be
        // counted here.
        p.lavaPending = p.recolorPending = p.goldPending = 0;
        CCoolChain* chain = MakeChain({{"RGBY", 100.0f}});
        Frame();
        const float t0 = chain->time;
        // Oldest first: i = 0 lies the full spread before t0 and i = 9 exactly at t0.
        for (int i = 0; i < 10; ++i) chain->killTimes.push_back(t0 - c.spread * (9 - i) / 9.0f);
        chain->TriggerSuperBonus();
        const int held = p.lavaPending + p.recolorPending + p.goldPending;
        EXPECT_EQ(held, c.granted ? 1 : 0) << c.spread;
        if (c.granted) {
            // A grant uses up the kills, so the same ten cannot pay for a second bonus.
            EXPECT_TRUE(chain->killTimes.empty());
        }
        scene.Clear();
    }
}

TEST_F(SuperBonuses, GrantsOnlyWhatIsNotHeld) {
    struct Case {
        int lava, recolor, gold;
    };
    // All eight combinations of held and missing bonuses.
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                          {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    for (const Case& c : cases) {
        std::set<int> granted;
        // The pick is random, so one run shows only one of the possible grants. Forty seeds gather
        // the whole set; if three choices were equally likely, a given one would be missed with a
        // chance of (2/3)^40, under one in ten million.
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            RandomSeed(seed);
            CPlayerProfile& p = GetPlayerProfile();
            p.lavaPending = c.lava;
            p.recolorPending = c.recolor;
            p.goldPending = c.gold;
            CCoolChain* chain = MakeChain({{"RGBY", 100.0f}});
            Frame();
            for (int i = 0; i < 10; ++i) chain->killTimes.push_back(chain->time);
            // Emptied so that PlayedSounds() reports the announcement of this grant alone.
            audio->channels.clear();
            chain->TriggerSuperBonus();
            const auto sounds = PlayedSounds();
            if (p.lavaPending != c.lava) granted.insert(0);
            if (p.recolorPending != c.recolor) granted.insert(1);
            if (p.goldPending != c.gold) granted.insert(2);
            const int changes = (p.lavaPending != c.lava) + (p.recolorPending != c.recolor) +
                                (p.goldPending != c.gold);
            // With all three held there is nothing to give: no counter moves, and the ten kills
            // stay in the list instead of being spent.
            if (c.lava && c.recolor && c.gold) {
                EXPECT_EQ(changes, 0);
                EXPECT_EQ(chain->killTimes.size(), 10u) << "the kill list keeps filling";
            } else {
                ASSERT_EQ(changes, 1);
                // The order matches the numbers put into granted: 0 lava, 1 recolour, 2 gold.
                static const char* const kNames[3] = {"LAVA", "RECOLOR", "GOLD"};
                // The announcement names the one granted.
                const bool named = (p.lavaPending != c.lava &&
                                    std::count(sounds.begin(), sounds.end(), kNames[0]) == 1) ||
                                   (p.recolorPending != c.recolor &&
                                    std::count(sounds.begin(), sounds.end(), kNames[1]) == 1) ||
                                   (p.goldPending != c.gold &&
                                    std::count(sounds.begin(), sounds.end(), kNames[2]) == 1);
                EXPECT_TRUE(named);
            }
            scene.Clear();
        }
        // Equality checks both directions: a held bonus is never granted again, and each missing
        // one turns up for some seed.
        std::set<int> expected;
        if (!c.lava) expected.insert(0);
        if (!c.recolor) expected.insert(1);
        if (!c.gold) expected.insert(2);
        EXPECT_EQ(granted, expected) << c.lava << c.recolor << c.gold;
    }
}

TEST_F(SuperBonuses, BossChainsAndLevelsWithoutAKillCountGrantNothing) {
    for (int i = 0; i < 2; ++i) {
        if (i == 0) {
            // The threshold is still ten here, so twenty kills would be enough on an ordinary
            // level.
            UseLevel(1, true, {"0123"});
        } else {
            // A threshold of zero has to mean that the bonus is off, not that any number of kills
            // reaches it.
            params.DEST_FOR_BONUS = 0;
            UseLevel();
        }
        CCoolChain* chain = MakeChain({{"RGBYRG", 100.0f}});
        Frame();
        for (int k = 0; k < 20; ++k) chain->killTimes.push_back(chain->time);
        chain->TriggerSuperBonus();
        const CPlayerProfile& p = GetPlayerProfile();
        EXPECT_EQ(p.lavaPending + p.recolorPending + p.goldPending, 0) << i;
        scene.Clear();
    }
}

TEST_F(SuperBonuses, LavaEatsFifteenFromTheFront) {
    struct Case {
        std::string balls;
        std::string left;
    };
    const Case cases[] = {
        {"RGBYRGBYRGBYRGBYRGBY", "RGBYR"},  // 20 balls: the five at the rear stay
        {"RGBYR", ""},                      // a short chain is eaten whole
    };
    for (const Case& c : cases) {
        CCoolChain* chain = MakeChain({{c.balls, 50.0f}});
        Frame();
        chain->LaunchLava();
        ASSERT_TRUE(chain->lavaActive);
        // The frame limit makes a run that never stops fail the check below instead of hanging the
        // test.
        for (int i = 0; i < 120 && chain->lavaActive; ++i) Frame();
        EXPECT_FALSE(chain->lavaActive);
        EXPECT_EQ(Describe(chain), c.left);
        // An upper bound, because the five-ball chain runs out before the budget of 15 does.
        EXPECT_LE(chain->lavaTaken, 15);
        // The runner object outlives the run and is only hidden, so it can still be read here.
        ASSERT_TRUE(chain->lavaRunner);
        EXPECT_FALSE(chain->lavaRunner->visible) << "the runner hides when the run stops";
        scene.Clear();
    }
}

TEST_F(SuperBonuses, LavaCountsABonusBallAtTheFrontOnce) {
    // The lead is a bonus ball, which the lava only sets alight; it must not use up the
    // budget frame after frame while its fuse runs.
    CCoolChain* chain = MakeChain({{"RGBYRGBYRGBYRGBYRGBY", 50.0f}});
    Frame();
    // The kind is changed on a chain that is already rolling, so the other 19 balls stay plain.
    chain->lead->SetKind(BallKind::FIREBALL);
    chain->LaunchLava();
    for (int i = 0; i < 120 && chain->lavaActive; ++i) Frame();
    EXPECT_EQ(chain->lavaTaken, 15);
    // 14 plain balls from the front went with it.
    int plain = 0;
    // Kinds below 0x100 count as plain colours. 19 were there at the start and 14 were taken,
    // which leaves at most five.
    for (const CBall* b = chain->rear; b; b = b->next)
        if (b->IsAlive() && b->kind < 0x100u) ++plain;
    EXPECT_LE(plain, 5);
}

TEST_F(SuperBonuses, LavaEndsAFreezeSourceItEats) {
    CCoolChain* chain = MakeChain({{"RGBYRGBYRG", 50.0f}});
    Frame();
    // Second from the front, so the lava reaches it right after the lead; the chain's ten balls
    // are within the budget of 15.
    CBall* freeze = chain->lead->prev;
    freeze->SetKind(BallKind::FREEZE);
    freeze->ActivateBonus();
    Frames(20);
    // Without a registered source the check after the lava would pass for nothing.
    ASSERT_EQ(chain->freezeSources.size(), 1u);
    chain->LaunchLava();
    for (int i = 0; i < 120 && chain->lavaActive; ++i) Frame();
    EXPECT_TRUE(chain->freezeSources.empty());
    // A hold that outlived its ball would show up as a broken chain during these frames.
    Frames(600);
    ExpectInvariants(chain, "after the lava");
}

TEST_F(SuperBonuses, RecolourRegroupsInOrderOfFirstAppearance) {
    struct Case {
        std::string before;
        std::string after;
    };
    // In the first row R, G and B appear in that order, two, two and one times, giving RRGGB. In
    // the second the '$' ball is grouped like a colour; it is first seen last and moves from index
    // 4 to 5.
    const Case cases[] = {
        {"RGRBG", "RRGGB"},
        {"BBRB$R", "BBBRR$"},
        {"Y", "Y"},
    };
    for (const Case& c : cases) {
        CCoolChain* chain = MakeChain({{c.before, 100.0f}});
        Frame();
        chain->LaunchRecolour();
        EXPECT_EQ(Describe(chain), c.after);
        EXPECT_TRUE(chain->recolourTimer.active);
        // Every ball carries the mark, including those whose kind stayed the same.
        for (const CBall* b = chain->rear; b; b = b->next) EXPECT_TRUE(b->recoloured);
        EXPECT_FALSE(chain->rear->matchArmed) << "a regrouped segment start is unarmed";
        scene.Clear();
    }
}

TEST_F(SuperBonuses, RecolourLeavesBonusGoldAndFrozenBalls) {
    CCoolChain* chain = MakeChain({{"RGRBG", 100.0f}});
    Frame();
    // From the rear the chain is now R, STOP, R, frozen B, G. Slots 1 and 3 must keep their kinds,
    // and only 0, 2 and 4 are regrouped among themselves.
    BallAt(chain, 1)->SetKind(BallKind::STOP);
    BallAt(chain, 3)->kind |= BallKind::Frozen;
    chain->LaunchRecolour();
    EXPECT_EQ(BallAt(chain, 1)->kind, BallKind::STOP);
    // The frozen flag is a bit on top of the colour, so both parts have to survive.
    EXPECT_EQ(BallAt(chain, 3)->kind, BallKind::Colour3 | BallKind::Frozen);
    // Ordinary balls R, R, G in order of first appearance: R R G.
    EXPECT_EQ(BallAt(chain, 0)->kind, BallKind::Colour1);
    EXPECT_EQ(BallAt(chain, 2)->kind, BallKind::Colour1);
    EXPECT_EQ(BallAt(chain, 4)->kind, BallKind::Colour2);
}

TEST_F(SuperBonuses, GoldHoldsTheChainThenCrashes) {
    // Three equal speeds keep the chain rolling evenly at 60 px/s, which makes the distances below
    // predictable.
    params.NORMAL_SPEED = params.BEGIN_SPEED = params.END_SPEED = 60.0f;
    UseLevel();
    CCoolChain* chain = MakeChain({{"RGBYRGBY", 100.0f}});
    Frames(30);
    CBall* gold = BallAt(chain, 4);
    // The handle turns empty when the ball is deleted; the raw pointer must not be read after
    // that.
    CWeakHandle<CBall> held(gold);
    chain->MakeGold(gold, 5.0f);
    EXPECT_TRUE(gold->IsGold());
    // Turning gold cuts the chain on both sides: the ball starts a segment of its own, and the one
    // ahead starts another that drives itself.
    EXPECT_TRUE(gold->segmentStart);
    EXPECT_TRUE(gold->next->segmentStart && gold->next->driven);
    chain->MakeGold(BallAt(chain, 1), 5.0f);
    EXPECT_FALSE(BallAt(chain, 1)->IsGold()) << "one gold ball at a time";
    const float at = gold->distance;
    const float aheadAt = gold->next->distance;
    Frames(120);
    EXPECT_FLOAT_EQ(gold->distance, at) << "the gold ball stands";
    // Two seconds at 60 px/s is about 120 px, so 50 leaves room for the start.
    EXPECT_GT(gold->next->distance, aheadAt + 50.0f) << "the balls ahead roll on";
    // Two of the five seconds have passed, so the freeze is part of the way.
    EXPECT_GT(gold->freezeAmount, 0.0f);
    EXPECT_LT(gold->freezeAmount, 1.0f);
    // Now 320 frames in all, about 5.3 s, which is past the five seconds given to MakeGold.
    Frames(200);
    EXPECT_FALSE(chain->goldBall);
    EXPECT_FALSE(held) << "the gold ball burst and went";
    const auto sounds = PlayedSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "GOLD_CRASH"), 1);
    ExpectInvariants(chain, "after the gold ball");
}

TEST_F(SuperBonuses, GoldOnTheLeadAndOnAFrozenBall) {
    CCoolChain* chain = MakeChain({{"RGBYRGBY", 100.0f}});
    Frame();
    chain->MakeGold(chain->lead, 5.0f);  // nothing ahead of it
    EXPECT_TRUE(chain->lead->IsGold());
    // The five seconds are 300 frames, so these 400 also cover the burst.
    Frames(400);
    ExpectInvariants(chain, "after gold on the lead");
    scene.Clear();

    chain = MakeChain({{"RGBYRGBY", 100.0f}});
    Frame();
    CBall* frozen = BallAt(chain, 3);
    frozen->kind |= BallKind::Frozen;
    chain->MakeGold(frozen, 5.0f);
    EXPECT_FALSE(chain->goldTimer.active);
    // No frame has run since MakeGold, so the pointer can still be read.
    EXPECT_FALSE(frozen->IsAlive()) << "a frozen ball shatters instead";
}

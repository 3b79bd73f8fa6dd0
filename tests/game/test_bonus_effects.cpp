// The bonus balls firing by their fuse, each at the upgrade levels 0 to 3: how many balls stop,
// go back, are painted, blasted, destroyed, frozen or shattered, and how long the effects run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "chain_fixture.h"
#include "engine/object_type.h"
#include "game/lightning.h"
#include "launcher_fixture.h"
#include "particles/particle_manager.h"

namespace {

class BonusEffects : public ChainTest {
protected:
    /// A chain of n balls of the letter from distance 100, settled by one frame.
    CCoolChain* Row(int n, char letter = 'R') {
        CCoolChain* chain = MakeChain({{std::string(static_cast<size_t>(n), letter), 100.0f}});
        Frame();
        return chain;
    }
    CBall* MakeBonus(CCoolChain* chain, int i, std::uint32_t kind, int paint = 0) {
        CBall* b = BallAt(chain, i);
        b->paintColour = paint;
        b->SetKind(kind);
        return b;
    }
    static int CountAlive(const CCoolChain* chain, std::uint32_t kind) {
        int n = 0;
        for (const CBall* b = chain->rear; b; b = b->next)
            if (b->IsAlive() && b->kind == kind) ++n;
        return n;
    }
    static int CountAlive(const CCoolChain* chain) {
        int n = 0;
        for (const CBall* b = chain->rear; b; b = b->next)
            if (b->IsAlive()) ++n;
        return n;
    }
    static int CountFrozen(const CCoolChain* chain) {
        int n = 0;
        for (const CBall* b = chain->rear; b; b = b->next)
            if (b->IsAlive() && b->IsFrozen()) ++n;
        return n;
    }
    static int PopupTotal() {
        int t = 0;
        for (const PopupRecord& p : g_popups) t += p.value;
        return t;
    }
    void SetAllLevels(int l) {
        CPlayerProfile& p = GetPlayerProfile();
        p.stopLevel = p.backLevel = p.pricelLevel = p.destroyLevel = l;
        p.recolorLevel = p.fireballLevel = p.freezeLevel = p.lightingLevel = l;
    }
};

}  // namespace

TEST_F(BonusEffects, PaintReachByLevel) {
    // A paint ball of colour index 2 in the middle of 15 red balls: reach (L + 3) x 32 path
    // units each way, strictly less.
    const int painted[4] = {4, 6, 8, 10};
    for (int l = 0; l < 4; ++l) {
        SetAllLevels(l);
        CCoolChain* chain = Row(15);
        CBall* paint = MakeBonus(chain, 7, BallKind::RECOLOR, 2);
        paint->ActivateBonus();
        EXPECT_EQ(CountAlive(chain, BallKind::Colour3), painted[l]) << "level " << l;
        EXPECT_FALSE(paint->IsAlive()) << "the paint ball bursts in place";
        EXPECT_EQ(paint->kind, BallKind::Colour3) << "it burst as a ball of its colour";
        EXPECT_TRUE(BallAt(chain, 8)->skipJunctionMatch);
        scene.Clear();
    }
}

TEST_F(BonusEffects, PaintPassesOverBonusBallsAndDoesNotMatchAtItsJunction) {
    CCoolChain* chain = Row(9, 'B');
    MakeBonus(chain, 3, BallKind::STOP);
    CBall* paint = MakeBonus(chain, 4, BallKind::RECOLOR, 0);
    paint->ActivateBonus();
    EXPECT_EQ(BallAt(chain, 3)->kind, BallKind::STOP);
    EXPECT_EQ(CountAlive(chain, BallKind::Colour1), 3);
    // The hole closes on red both sides; the ball ahead of the paint ball skips that match.
    Frames(120);
    EXPECT_EQ(CountAlive(chain, BallKind::Colour1), 3);
}

TEST_F(BonusEffects, FireBlastByLevel) {
    // reach (L + 3) x 32 pixels, strictly less; every candidate scores 100.
    const int blasted[4] = {4, 6, 8, 10};
    for (int l = 0; l < 4; ++l) {
        SetAllLevels(l);
        g_popups.clear();
        CCoolChain* chain = Row(15);
        CBall* fire = MakeBonus(chain, 7, BallKind::FIREBALL);
        fire->ActivateBonus();
        EXPECT_EQ(CountAlive(chain), 15 - 1 - blasted[l]) << "level " << l;
        EXPECT_EQ(PopupTotal(), 100 * blasted[l]);
        ExpectLinks(chain, "after the blast");
        scene.Clear();
    }
}

TEST_F(BonusEffects, FireSparesFrozenAndGoldButScoresThem) {
    SetAllLevels(0);
    CCoolChain* chain = Row(9);
    BallAt(chain, 3)->kind |= BallKind::Frozen;
    BallAt(chain, 5)->kind = BallKind::Gold;
    MakeBonus(chain, 4, BallKind::FIREBALL)->ActivateBonus();
    EXPECT_EQ(CountAlive(chain), 9 - 1 - 2);
    EXPECT_EQ(PopupTotal(), 400);
    EXPECT_TRUE(BallAt(chain, 2)->IsFrozen());
}

TEST_F(BonusEffects, BombByLevel) {
    const int destroyed[4] = {3, 5, 7, 12};
    for (int l = 0; l < 4; ++l) {
        SetAllLevels(l);
        g_popups.clear();
        // 12 blue balls among red ones, the bomb (blue) in the middle.
        CCoolChain* chain = MakeChain({{"BRBRBRBRBRBRBRBRBRBRBRBRR", 100.0f}});
        Frame();
        CBall* bomb = MakeBonus(chain, 23, BallKind::DESTROY, 2);
        bomb->ActivateBonus();
        EXPECT_EQ(CountAlive(chain, BallKind::Colour3), 12 - destroyed[l]) << "level " << l;
        EXPECT_EQ(CountAlive(chain, BallKind::Colour1), 12);
        EXPECT_EQ(g_popups.size(), static_cast<size_t>(destroyed[l]));
        EXPECT_EQ(PopupTotal(), 70 * destroyed[l]);
        EXPECT_FALSE(bomb->IsAlive());
        ExpectLinks(chain, "after the bomb");
        scene.Clear();
    }
}

TEST_F(BonusEffects, TimersByLevel) {
    struct Case {
        std::uint32_t kind;
        float seconds[4];
    };
    const Case cases[] = {
        {BallKind::STOP, {7.0f, 9.0f, 11.0f, 13.0f}},
        {BallKind::BACK, {0.5f, 0.75f, 1.0f, 1.25f}},
        {BallKind::PRICEL, {30.0f, 40.0f, 50.0f, 60.0f}},
    };
    for (const Case& c : cases) {
        for (int l = 0; l < 4; ++l) {
            SetAllLevels(l);
            CPlayerProfile& p = GetPlayerProfile();
            p.activeEffects = 0;
            p.timedEffects.clear();
            CCoolChain* chain = Row(5);
            CBall* b = MakeBonus(chain, 2, c.kind);
            b->ActivateBonus();
            EXPECT_FALSE(b->IsAlive());
            EXPECT_EQ(CountAlive(chain), 4) << "the bonus ball itself is gone";
            if (c.kind == BallKind::STOP) {
                EXPECT_TRUE(chain->stopTimer.active);
                EXPECT_FLOAT_EQ(chain->stopTimer.duration, c.seconds[l]);
                EXPECT_TRUE(p.activeEffects & EffectFlag::STOP);
            } else if (c.kind == BallKind::BACK) {
                EXPECT_TRUE(chain->backTimer.active);
                EXPECT_FLOAT_EQ(chain->backTimer.duration, c.seconds[l]);
                EXPECT_FLOAT_EQ(chain->backTarget, -1500.0f);
                EXPECT_TRUE(p.activeEffects & EffectFlag::BACK);
            } else {
                EXPECT_TRUE(p.activeEffects & EffectFlag::PRICEL);
                ASSERT_EQ(p.timedEffects.count(EffectFlag::PRICEL), 1u);
                EXPECT_FLOAT_EQ(p.timedEffects[EffectFlag::PRICEL], c.seconds[l]);
            }
            scene.Clear();
        }
    }
}

TEST_F(BonusEffects, FuseFiresTheBonusOnce) {
    SetAllLevels(0);
    CCoolChain* chain = Row(7);
    CBall* stop = MakeBonus(chain, 3, BallKind::STOP);
    stop->Burst(BurstEffect);  // destroyed by an effect: it lights its fuse and stays
    EXPECT_TRUE(stop->IsAlive());
    CWeakHandle<CBall> held(stop);
    Frames(60);
    EXPECT_FALSE(held) << "it fired and went";
    EXPECT_TRUE(chain->stopTimer.active);
    const auto sounds = PlayedSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "STOPBALLUPG0"), 1);
}

TEST_F(BonusEffects, UnknownKindDoesNothing) {
    CCoolChain* chain = Row(5);
    CBall* b = BallAt(chain, 2);
    b->kind = 0x200;  // the ball-code "9": no bonus of its own
    b->ActivateBonus();
    EXPECT_TRUE(b->IsAlive());
    EXPECT_EQ(CountAlive(chain), 5);
}

TEST_F(BonusEffects, FreezeSpreadsThawsAndEndsOnceByLevel) {
    // Frames of 1/64 s keep the times exact, so the freeze ends in the frame whose time equals
    // its start plus 7 s.
    const float dt = 1.0f / 64.0f;
    for (int l = 0; l < 4; ++l) {
        SetAllLevels(l);
        CCoolChain* chain = Row(15);
        CBall* freeze = MakeBonus(chain, 7, BallKind::FREEZE);
        Frame(dt);
        freeze->ActivateBonus();
        CWeakHandle<CBall> held(freeze);
        ASSERT_EQ(chain->freezeSources.size(), 1u);
        EXPECT_FLOAT_EQ(chain->freezeSources[0].spreadTime, 0.25f * (l + 3));
        const float start = chain->freezeSources[0].start;
        while (chain->time + dt - start < chain->freezeSources[0].spreadTime) Frame(dt);
        // In the last frame of spreading the ice has reached L + 3 balls each way (the last of
        // them partly), the freeze ball is frozen too: ahead from the left, behind from the
        // right.
        EXPECT_EQ(CountFrozen(chain), 2 * (l + 3) + 1) << "level " << l;
        EXPECT_GT(BallAt(chain, 8)->freezeFill, 0.0f);
        EXPECT_LT(BallAt(chain, 6)->freezeFill, 0.0f);
        while (chain->time - start < 6.0f) Frame(dt);
        const float share = BallAt(chain, 8)->freezeAmount;
        EXPECT_GT(share, 0.0f);
        EXPECT_LT(share, 1.0f);
        const size_t kills = chain->killTimes.size();
        while (chain->time - start < 7.0f) Frame(dt);
        EXPECT_EQ(chain->time - start, 7.0f);
        EXPECT_TRUE(!held || !held->IsAlive()) << "the freeze ball burst";
        EXPECT_TRUE(chain->freezeSources.empty());
        EXPECT_EQ(CountFrozen(chain), 0);
        EXPECT_EQ(chain->killTimes.size(), kills + 1) << "it ended once";
        Frame(dt);
        EXPECT_EQ(chain->killTimes.size(), kills + 1);
        scene.Clear();
    }
}

TEST_F(BonusEffects, FusedFreezeBallMakesExactlyOneSource) {
    SetAllLevels(0);
    CCoolChain* chain = Row(9);
    CBall* freeze = MakeBonus(chain, 4, BallKind::FREEZE);
    freeze->Burst(BurstEffect);
    size_t most = 0;
    for (int i = 0; i < 120; ++i) {
        Frame();
        most = std::max(most, chain->freezeSources.size());
        if (i == 60) freeze->Burst(BurstEffect);  // set alight again while its ice spreads
    }
    EXPECT_EQ(most, 1u);
    EXPECT_EQ(chain->freezeSources.size(), 1u);
}

TEST_F(BonusEffects, FrozenBallShattersWithItsFrozenNeighbours) {
    CCoolChain* chain = Row(9);
    for (int i = 3; i <= 5; ++i) {
        BallAt(chain, i)->kind |= BallKind::Frozen;
        BallAt(chain, i)->ApplyKindLook();
    }
    CBall* middle = BallAt(chain, 4);
    ASSERT_LT(middle->fuse.value, 1.0f) << "a frozen ball rests on a short fuse";
    middle->ActivateBonus();
    EXPECT_EQ(CountAlive(chain), 6);
    EXPECT_EQ(PopupTotal(), 300);
    EXPECT_EQ(CountFrozen(chain), 0);
    ExpectLinks(chain, "after shattering");
}

TEST_F(BonusEffects, ShatteringASourceOwnerDropsItsSource) {
    SetAllLevels(0);
    CCoolChain* chain = Row(9);
    CBall* freeze = MakeBonus(chain, 4, BallKind::FREEZE);
    freeze->ActivateBonus();
    Frames(50);
    ASSERT_GE(CountFrozen(chain), 5);
    chain->ShatterFrozen(BallAt(chain, 5));
    EXPECT_TRUE(chain->freezeSources.empty());
    Frames(600);  // no source is left to end
    ExpectInvariants(chain, "after the shatter");
}

TEST_F(BonusEffects, LightningBallStartsAStrikeSequence) {
    SetAllLevels(1);
    // Four colours in turn: the holes the strikes leave close on no run.
    CCoolChain* chain = MakeChain({{"RGBYRGBYRGBYRGBYRGBY", 100.0f}});
    Frame();
    CBall* b = MakeBonus(chain, 5, BallKind::LIGHTING);
    b->ActivateBonus();
    EXPECT_FALSE(b->IsAlive());
    Frames(200);
    EXPECT_EQ(CountAlive(chain), 19 - LightningStrikes(1));
}

namespace {

class LauncherBonus : public LauncherTest {};

}  // namespace

TEST_F(LauncherBonus, ALightningHitStrikesTheChains) {
    // The launcher's lightning shot reaches the lightning through the starter the game
    // registers with its object types.
    CTraveler* traveler = MakeLauncher();
    ASSERT_NE(traveler, nullptr);
    CCoolChain* chain = MakeChain({{"RGBYRGBYRGBYRGBYRGBY", 100.0f}});
    Frame();
    CBall* hit = BallAt(chain, 6);
    hit->SetKind(BallKind::LIGHTING);
    ASSERT_NE(traveler->Shot(), nullptr);
    traveler->Shot()->SetPosition(hit->x, hit->y + 30.0f);
    GetPlayerProfile().lightingLevel = 0;
    traveler->ApplyHit(hit);
    Frames(90);
    EXPECT_EQ(chain->BallCount(), 20 - 1 - LightningStrikes(0));
}

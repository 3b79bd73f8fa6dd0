// The launcher: colour bits, the firing region, the hit test and the search order, firing and
// the wait for a release, the swap latch, the flight speeds, what a hit does to each kind of
// ball, the retry of a refused insertion, the colour choice and the special shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/object_type.h"
#include "engine/random.h"
#include "launcher_fixture.h"
#include "particles/particle_manager.h"
#include "support/pictures.h"

namespace {

// The fixture puts a launcher into the scene and gives it a recording hit target in place of the
// chains. Tests feed it pointer and button states with Hold, or place the shot and call FindHit or
// ApplyHit directly. A press turns Ready into Flying; a hit or a miss loads the next ball, which
// waits in WaitRelease until the button is up. The target stores each call as text and the ball
// hit, and its insertion results can be scripted, so the launcher's decisions are tested apart
// from the chain's reaction.
class Launcher : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        traveler = MakeLauncher();
        ASSERT_NE(traveler, nullptr);
        traveler->SetHitTarget(&target);
        Frame();  // the launcher's first update runs with no time step
    }
    // Asks the launcher each time, because a hit or a lost shot replaces the ball; a pointer kept
    // across that refers to the old one.
    CBall* Shot() const { return traveler->Shot(); }
    /// The shot at (x, y), having been at previousY at the last search.
    void PlaceShot(float px, float py, float previousY) {
        Shot()->SetPosition(px, py);
        traveler->previousShotY = previousY;
    }

    CTraveler* traveler = nullptr;
    CRecordingHitTarget target;
};

TEST(TravelerColours, ColourBitIndex) {
    const struct {
        // Bits 0 to 6 are colours. 0x401 still gives 0, since higher bits are ignored when a
        // colour bit is set, while 0x80 and 0x400 hold no colour bit and give -1. Zero is a case
        // of its own and maps to the first colour.
        std::uint32_t bit;
        int index;
    } cases[] = {{0, 0},     {1, 0},     {2, 1},      {0x40, 6},
                 {0x80, -1}, {0x401, 0}, {0x400, -1}, {0x40000000, -1}};
    for (const auto& c : cases) EXPECT_EQ(CTraveler::ColourBitIndex(c.bit), c.index) << c.bit;
}

TEST(TravelerColours, ShotKindsOfTheSpecialShots) {
    const struct {
        int shot;
        // A kind of 0 means that the shot stays an ordinary coloured ball; numbers outside the
        // table, such as 1 and 1024, give it too.
        std::uint32_t kind;
    } cases[] = {{0, 0},
                 {1, 0},
                 {8, BallKind::RECOLOR},
                 {16, BallKind::DESTROY},
                 {32, BallKind::LIGHTING},
                 {64, BallKind::FIREBALL},
                 {128, BallKind::FREEZE},
                 {256, BallKind::AllColours},
                 {512, BallKind::GoldShot},
                 {1024, 0}};
    for (const auto& c : cases) EXPECT_EQ(ShotKind(c.shot), c.kind) << c.shot;
}

TEST(TravelerRegion, FiringRegionAtItsEdges) {
    const struct {
        int x, y;
        bool fires;
    } cases[] = {
        {100, 563, true},  {100, 564, false}, {74, 590, true},  {75, 590, false},
        {185, 590, false}, {186, 590, true},  {674, 590, true}, {675, 590, false},
        {799, 599, false}, {400, 599, true},  {675, 563, true}, {130, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTraveler::InFiringRegion(c.x, c.y), c.fires) << c.x << ", " << c.y;
}

TEST_F(Launcher, SetupLoadsAPlainBallAboveTheLauncher) {
    ASSERT_NE(Shot(), nullptr);
    EXPECT_FLOAT_EQ(traveler->y, 533.0f);
    EXPECT_FLOAT_EQ(Shot()->y, 533.0f - 23.0f);
    EXPECT_EQ(Shot()->layer, kShotLayer);
    EXPECT_EQ(traveler->State(), LauncherState::Ready);
    // No chain holds a colour: both balls are the first colour.
    EXPECT_EQ(Shot()->kind, BallKind::Colour1);
    EXPECT_EQ(traveler->nextColour, 1u);
}

TEST_F(Launcher, ALevelWithoutColoursStillGivesTheFirstColour) {
    params.COLOR_BALL = 0;
    UseLevel();
    auto* t = dynamic_cast<CTraveler*>(scene.CreateObject(kTravelerLayer, TypeTraveler, 0));
    ASSERT_NE(t, nullptr);
    // Repeated because the colour is drawn at random: one lucky draw proves nothing.
    for (int i = 0; i < 20; ++i) {
        t->Setup();
        EXPECT_EQ(t->loadedColour, 1u);
    }
}

TEST_F(Launcher, FollowsThePointerWithoutLagOrClamping) {
    // 850 lies beyond the 800-pixel field and must come through unchanged. The pointer's height of
    // 300 has no effect on the launcher's y.
    for (int mx : {0, 37, 400, 799, 850}) {
        Hold(1, mx, 300, 0);
        EXPECT_FLOAT_EQ(traveler->x, static_cast<float>(mx));
        EXPECT_FLOAT_EQ(traveler->y, 533.0f);
        // The ball sits half a pixel to the left of the launcher, for example at 399.5 for a
        // pointer at 400.
        EXPECT_FLOAT_EQ(Shot()->x, static_cast<float>(mx) - 0.5f);
    }
}

TEST_F(Launcher, HitTest) {
    CBall* ball = StandingBall(0, 0, BallKind::Colour2);
    const struct {
        const char* what;
        float bx, by;         // the ball
        float sx, sy, prevY;  // the shot now and at the last search
        bool hit;
    } cases[] = {
        {"inside the circle", 420, 290, 400, 300, 300, true},
        {"exactly 32 apart", 432, 300, 400, 300, 300, false},
        {"passed during the step", 431, 300, 400, 200, 400, true},
        {"passed at |dx| = 32", 432, 300, 400, 200, 400, false},
        {"passed on the other side", 369, 300, 400, 200, 400, true},
        {"not yet reached", 400, 100, 400, 200, 400, false},
        {"below the step's start", 400, 450, 400, 200, 400, false},
    };
    for (const auto& c : cases) {
        // Ball and shot are placed without a frame in between, so the positions tested are exactly
        // those of the table.
        ball->SetPosition(c.bx, c.by);
        PlaceShot(c.sx, c.sy, c.prevY);
        EXPECT_EQ(traveler->HitsBall(*ball), c.hit) << c.what;
    }
}

TEST_F(Launcher, SearchOrder) {
    // Each case: balls on layers, the shot at (400, 300) coming from 400; the ball hit.
    struct Placed {
        int layer;
        float x, y;
        std::uint32_t kind;
        bool hittable, visible;
    };
    const struct {
        const char* what;
        std::vector<Placed> balls;
        int hitIndex;  // -1: none
    } cases[] = {
        {"the greatest y wins", {{11, 410, 290, 2, true, true}, {11, 390, 310, 2, true, true}}, 1},
        {"ties keep the scan order",
         {{11, 410, 300, 2, true, true}, {11, 390, 300, 2, true, true}},
         0},
        {"lower layers are searched first",
         {{11, 410, 300, 2, true, true}, {6, 390, 300, 2, true, true}},
         1},
        {"the boss head ends its layer",
         {{11, 400, 280, BallKind::BossHead, true, true}, {11, 410, 310, 2, true, true}},
         -1},
        {"the boss head leaves other layers",
         {{11, 400, 280, BallKind::BossHead, true, true}, {9, 410, 290, 2, true, true}},
         1},
        {"a hidden ball is skipped",
         {{11, 400, 320, 2, true, false}, {11, 410, 290, 2, true, true}},
         1},
        {"an unhittable ball is skipped",
         {{11, 400, 320, 2, false, true}, {11, 410, 290, 2, true, true}},
         1},
        {"nothing touched", {{11, 500, 300, 2, true, true}}, -1},
        {"a ball on layer 12 is no target", {{12, 400, 300, 2, true, true}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CBall*> balls;
        for (const Placed& p : c.balls) {
            CBall* b = StandingBall(p.x, p.y, p.kind, p.layer);
            b->hittable = p.hittable;
            b->visible = p.visible ? 1 : 0;
            balls.push_back(b);
        }
        Frame();  // the balls join their layers
        // Position and visibility are written again because the frame may have changed them.
        for (size_t i = 0; i < balls.size(); ++i) {
            balls[i]->SetPosition(c.balls[i].x, c.balls[i].y);
            balls[i]->visible = c.balls[i].visible ? 1 : 0;
        }
        // Drops whatever the launcher did during that frame.
        target.hits.clear();
        target.ops.clear();
        // The previous y equals the current one, so no ball counts as passed on the way and only
        // the 32 px circle decides.
        PlaceShot(400, 300, 300);
        CBall* before = Shot();
        const int found = traveler->FindHit();
        EXPECT_EQ(found, c.hitIndex >= 0 ? 1 : 0);
        if (c.hitIndex >= 0) {
            ASSERT_EQ(target.hits.size(), 1u);
            // The target is told of one ball only, even where several touch the shot.
            EXPECT_EQ(target.hits[0], balls[static_cast<size_t>(c.hitIndex)]);
            EXPECT_NE(Shot(), before);  // the next ball is loaded
        } else {
            EXPECT_TRUE(target.hits.empty());
            EXPECT_EQ(Shot(), before);
        }
        for (CBall* b : balls) b->state = -1;
        // The target only records the hit, so nobody takes over the old shot; it is ended here so
        // that the next case finds an empty scene.
        if (found && before) before->state = -1;
        Frame();
    }
}

TEST_F(Launcher, HoldingTheButtonFiresOnceThenWaitsForARelease) {
    const int fired = GetPlayerProfile().shotsFired;
    Hold(1, 400, 300, 1);
    EXPECT_EQ(traveler->State(), LauncherState::Flying);
    // The shot is counted when it leaves the launcher, not when it hits something.
    EXPECT_EQ(GetPlayerProfile().shotsFired, fired + 1);
    const CBall* first = Shot();

    // Nothing to hit: the shot leaves the top, the next ball waits for a release.
    Hold(60, 400, 300, 1);
    EXPECT_NE(Shot(), first);
    EXPECT_EQ(traveler->State(), LauncherState::WaitRelease);
    EXPECT_EQ(GetPlayerProfile().shotsFired, fired + 1);
    EXPECT_FLOAT_EQ(Shot()->y, 510.0f);

    // One frame with the button up is enough to arm the launcher again; the next press then fires.
    Hold(1, 400, 300, 0);
    EXPECT_EQ(traveler->State(), LauncherState::Ready);
    Hold(1, 400, 300, 1);
    EXPECT_EQ(traveler->State(), LauncherState::Flying);
    EXPECT_EQ(GetPlayerProfile().shotsFired, fired + 2);
    const std::vector<std::string> played = PlayedSounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), "BALL_SHOT"), 2);
}

TEST_F(Launcher, AShotEndedByAnotherObjectIsReplaced) {
    Hold(1, 400, 300, 1);
    ASSERT_EQ(traveler->State(), LauncherState::Flying);
    // The flying ball is held weakly to see that the scene really deleted it.
    CWeakHandle<CBall> flying(Shot());
    Shot()->state = -1;  // ended by someone else; the scene deletes it after this pass
    Hold(1, 400, 300, 1);
    EXPECT_EQ(flying.Get(), nullptr);
    // The launcher notices the missing ball on the following frame and loads another. The button
    // is still down, so the new ball has to wait for a release as after an ordinary miss.
    Hold(1, 400, 300, 1);
    ASSERT_NE(Shot(), nullptr);
    EXPECT_EQ(traveler->State(), LauncherState::WaitRelease);
    Hold(1, 400, 300, 0);
    Hold(1, 400, 300, 1);
    EXPECT_EQ(traveler->State(), LauncherState::Flying);
}

TEST_F(Launcher, APressOnTheBarsButtonsDoesNotFire) {
    // (130, 590) lies in the blocked strip from x 75 to 185, and holding the button there for
    // three frames must not fire either.
    Hold(3, 130, 590, 1);
    EXPECT_EQ(traveler->State(), LauncherState::Ready);
    Hold(1, 130, 590, 0);
    // x 186 is the first column right of that strip.
    Hold(1, 186, 590, 1);
    EXPECT_EQ(traveler->State(), LauncherState::Flying);
}

TEST_F(Launcher, TheRightButtonSwapsOncePerPress) {
    // The chain holds red and green, the two colours used here; a ball whose colour is in no chain
    // would be recoloured and spoil the comparison.
    MakeChain({{"RGRGRG", 100.0f}});
    Frames(2);
    Shot()->SetKind(BallKind::Colour1);
    traveler->nextColour = BallKind::Colour2;

    // Three swaps in three frames would leave the same colours as one, so it is the sound count
    // below that proves a single swap per press.
    Hold(3, 400, 300, 0, 1);
    EXPECT_EQ(Shot()->kind, BallKind::Colour2);
    EXPECT_EQ(traveler->nextColour, BallKind::Colour1);
    // The latch stays set as long as the button is down and blocks further swaps; one frame
    // without the button clears it.
    EXPECT_EQ(traveler->swapLatch, 1);
    Hold(1, 400, 300, 0, 0);
    EXPECT_EQ(traveler->swapLatch, 0);
    Hold(1, 400, 300, 0, 1);
    EXPECT_EQ(Shot()->kind, BallKind::Colour1);
    const std::vector<std::string> played = PlayedSounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), "MOUSE_SWAP"), 2);

    // No swap while the shot flies.
    Hold(1, 400, 300, 0, 0);
    // The left button stays down for the next two calls, and the right one is pressed only once
    // the shot is on its way.
    Hold(1, 400, 300, 1, 0);
    ASSERT_EQ(traveler->State(), LauncherState::Flying);
    Hold(1, 400, 300, 1, 1);
    EXPECT_EQ(Shot()->kind, BallKind::Colour1);
}

TEST_F(Launcher, NoSwapWithASpecialShotLoaded) {
    MakeChain({{"RGRGRG", 100.0f}});
    Frames(2);
    GetPlayerProfile().shotType = static_cast<int>(ShotType::FREEZE);
    traveler->nextColour = BallKind::Colour2;
    // The loaded ball takes the special kind and the swap press does nothing, so the colour kept
    // for the next ball is not lost.
    Hold(2, 400, 300, 0, 1);
    EXPECT_EQ(Shot()->kind, BallKind::FREEZE);
    EXPECT_EQ(traveler->nextColour, BallKind::Colour2);
}

TEST_F(Launcher, FlightSpeeds) {
    const struct {
        const char* what;
        int shotType;
        std::uint32_t effects;
        int pricelLevel;
        float factor;
        std::uint32_t kind;  // 0: the kind stays as loaded
        float rolling;       // -1: not set by the flight
    } cases[] = {
        {"plain", 0, 0, 0, 1.0f, 0, 100.0f},
        {"aim level 0", 0, EffectFlag::PRICEL, 0, 2.0f, 0, -1.0f},
        {"aim level 1", 0, EffectFlag::PRICEL, 1, 2.2f, 0, -1.0f},
        {"aim level 2", 0, EffectFlag::PRICEL, 2, 2.4f, 0, -1.0f},
        {"aim level 3", 0, EffectFlag::PRICEL, 3, 2.6f, 0, -1.0f},
        {"fireball", 64, 0, 0, 3.0f, BallKind::FIREBALL, -1.0f},
        {"fireball beats the aim", 64, EffectFlag::PRICEL, 3, 3.0f, BallKind::FIREBALL, -1.0f},
        {"bomb rolls at the flight speed", 16, 0, 0, 1.0f, BallKind::DESTROY, 1000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayerProfile& p = GetPlayerProfile();
        p.shotType = c.shotType;
        p.activeEffects = c.effects;
        p.pricelLevel = c.pricelLevel;
        // A frame with the button up lets the launcher give the loaded ball its special kind and
        // reach Ready before the press.
        Hold(1, 400, 300, 0);
        ASSERT_EQ(traveler->State(), LauncherState::Ready);
        Hold(1, 400, 300, 1);
        ASSERT_EQ(traveler->State(), LauncherState::Flying);
        EXPECT_NEAR(traveler->flightDistance, 1000.0f / 60.0f * c.factor, 0.05f);
        if (c.kind) {
            EXPECT_EQ(Shot()->kind, c.kind);
        }
        if (c.rolling >= 0.0f) {
            // This is the ball's own rolling speed, kept apart from its flight: 100 for a plain
            // ball, while the bomb takes the 1000 px/s of the flight.
            EXPECT_FLOAT_EQ(Shot()->speed, c.rolling);
        }
        // Let it leave the top, then start the next case from a fresh ball.
        Hold(40, 400, 300, 1);
        Hold(1, 400, 300, 0);
        p.timedEffects.clear();
    }
}

TEST_F(Launcher, AShotThatLeavesTheTopEndsTheSpecialShot) {
    const struct {
        int shotType;
        int after;
    } cases[] = {{512, 0}, {64, 0}, {8, 0}, {32, 32}, {1, 1}, {2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shotType);
        GetPlayerProfile().shotType = c.shotType;
        Hold(1, 400, 300, 0);
        Hold(1, 400, 300, 1);
        ASSERT_EQ(traveler->State(), LauncherState::Flying);
        CBall* flying = Shot();
        // The two calls make 45 frames with the button up, more than the 31 that the flight takes.
        Hold(30, 400, 300, 0);
        Hold(15, 400, 300, 0);
        EXPECT_NE(Shot(), flying);
        EXPECT_EQ(GetPlayerProfile().shotType, c.after);
        // Back to a plain shot, with two frames for the launcher to reload, so a kind that stayed
        // on does not reach the next case.
        GetPlayerProfile().shotType = 0;
        Hold(2, 400, 300, 0);
    }
}

TEST_F(Launcher, GoldTurnsEvenAFlyingBallIntoTheGoldShot) {
    MakeChain({{"RGRGRG", 100.0f}});
    Hold(1, 400, 300, 1);
    ASSERT_EQ(traveler->State(), LauncherState::Flying);
    // Set while the ball is in the air: the launcher compares the shot type on each update, not
    // only when it loads a ball.
    GetPlayerProfile().shotType = static_cast<int>(ShotType::GoldShot);
    Hold(1, 400, 300, 1);
    EXPECT_EQ(Shot()->kind, BallKind::GoldShot);
}

// One row describes everything a hit may cause: the calls to the target in order, the sound, the
// particle effect and which of the two balls the launcher ends itself.
struct HitRow {
    const char* what;
    std::uint32_t kind;
    int paint;
    const char* ops;  // "#" stands for the hit ball's number
    const char* sound;
    const char* effect;
    // Both flags are read right after the call as a negative state. Where the hit ball is handed
    // to the target, hitBursts is false, because the recorder does not kill it.
    bool shotBursts;
    bool hitBursts;
};

TEST_F(Launcher, ApplyHitRows) {
    CPlayerProfile& p = GetPlayerProfile();
    // The levels show up as the number at the end of the sound and effect names, for example
    // FIREBUPG3 for fireball level 3.
    p.freezeLevel = 1;
    p.lightingLevel = 2;
    p.destroyLevel = 1;
    p.recolorLevel = 2;
    p.fireballLevel = 3;
    p.stopLevel = 1;
    p.pricelLevel = 2;
    p.backLevel = 3;
    // The paint value is a colour index: 2 becomes the bit 4 in DestroyColour and 4 becomes 16 in
    // PaintAround, while the effect files count from one, hence DestroyBall3 and BonusPainball5.
    // Lightning and bomb end the hit ball themselves and make no kill call. Only a plain ball
    // keeps the shot alive, since Insert hands it to the chain.
    const HitRow rows[] = {
        {"frozen", BallKind::Frozen | BallKind::Colour2, 0, "ShatterFrozen #", "FREEZE_CRASH", "",
         true, false},
        {"freeze", BallKind::FREEZE, 0, "AddFreezeSource # 4 7", "FREEZEBALL1",
         "Particles\\BonusFreezeball_upg1.prs", true, false},
        {"lightning", BallKind::LIGHTING, 0, "", "LIGHTUPG2", "", true, true},
        {"bomb", BallKind::DESTROY, 2, "DestroyColour # 4 1", "DESTUPG1",
         "Particles\\DestroyBall3_upg1.prs", true, true},
        {"paint", BallKind::RECOLOR, 4, "PaintAround # 16 5; KillBallInPlace #", "PAINTBUPG2",
         "Particles\\BonusPainball5_upg2.prs", true, false},
        {"fire", BallKind::FIREBALL, 0, "BlastAround # 6", "FIREBUPG3",
         "Particles\\BonusFireball_upg3.prs", true, false},
        {"stop", BallKind::STOP, 0, "KillBall #; StartStop # 9", "STOPBALLUPG1",
         "Particles\\BonusStop_upg1.prs", true, false},
        {"aim", BallKind::PRICEL, 0, "KillBall #", "PRICELUPG2", "Particles\\BonusPricel_upg2.prs",
         true, false},
        {"back", BallKind::BACK, 0, "KillBall #; StartBack # 1.25 -500", "BACKUPG3",
         "Particles\\BonusBack_upg3.prs", true, false},
        {"coin", BallKind::Coin, 0, "KillBall #", "", "Particles\\BonusMoneta.prs", true, false},
        {"plain colour", BallKind::Colour3, 0, "Insert #", "BALL_CLICK_01", "", false, false},
    };
    for (const HitRow& row : rows) {
        SCOPED_TRACE(row.what);
        GetParticleManager()->ClearCache();
        // Sounds, pickups and recorded calls are emptied so that each row sees only its own.
        audio->channels.clear();
        g_pickups.clear();
        // The paint row starts with the matching special shot loaded, so that the check further
        // down can see the hit use it up.
        p.shotType = row.kind == BallKind::RECOLOR ? 8 : 0;
        p.activeEffects = 0;
        p.timedEffects.clear();
        target.ops.clear();
        // Effects of earlier rows may still be playing on this layer; their number is kept so that
        // they can be cut from the front of the list later.
        const size_t effectsBefore = EffectsOnLayer(kShotLayer).size();
        CBall* hit = StandingBall(410.0f, 300.0f, row.kind);
        hit->paintColour = row.paint;
        CBall* shot = Shot();
        ASSERT_NE(shot, nullptr);
        shot->SetPosition(400.0f, 320.0f);
        traveler->ApplyHit(hit);

        std::string expected = row.ops;
        // The ball's number is known only after its creation. Its digits contain no '#', so the
        // loop ends once each mark is replaced.
        for (size_t at; (at = expected.find('#')) != std::string::npos;)
            expected.replace(at, 1, std::to_string(hit->param));
        EXPECT_EQ(target.Joined(), expected);
        const std::vector<std::string> played = PlayedSounds();
        const std::vector<std::string> wantSounds =
            *row.sound ? std::vector<std::string>{row.sound} : std::vector<std::string>{};
        // The whole list is compared, so an additional sound fails as well as a missing one.
        EXPECT_EQ(played, wantSounds);
        std::vector<std::string> effects = EffectsOnLayer(kShotLayer);
        effects.erase(effects.begin(), effects.begin() + static_cast<long>(effectsBefore));
        const std::vector<std::string> wantEffects =
            *row.effect ? std::vector<std::string>{row.effect} : std::vector<std::string>{};
        EXPECT_EQ(effects, wantEffects);
        EXPECT_EQ(shot->state < 0, row.shotBursts);
        EXPECT_EQ(hit->state < 0, row.hitBursts);
        // The shot touches the hit ball from below.
        EXPECT_NEAR(shot->y, 300.0f + std::sqrt(1024.0f - 100.0f), 1e-3f);

        if (row.kind == BallKind::STOP) {
            EXPECT_EQ(p.activeEffects, EffectFlag::STOP);
        }
        if (row.kind == BallKind::BACK) {
            EXPECT_EQ(p.activeEffects, EffectFlag::BACK);
        }
        if (row.kind == BallKind::PRICEL) {
            EXPECT_EQ(p.activeEffects, EffectFlag::PRICEL);
            // The entry is checked first because reading a missing key with [] would create it.
            ASSERT_EQ(p.timedEffects.count(EffectFlag::PRICEL), 1u);
            EXPECT_FLOAT_EQ(p.timedEffects[EffectFlag::PRICEL], 50.0f);
        }
        if (row.kind == BallKind::RECOLOR) {
            EXPECT_EQ(p.shotType, 0);
        }
        if (row.kind == BallKind::Coin) {
            ASSERT_EQ(g_pickups.size(), 1u);
            EXPECT_EQ(g_pickups[0].type, TypeCoin);
            // Only the length of the velocity is fixed; the direction may be anything that does
            // not point down.
            EXPECT_NEAR(std::hypot(g_pickups[0].vx, g_pickups[0].vy), 150.0f, 1e-2f);
            EXPECT_LE(g_pickups[0].vy, 0.0f);  // thrown upwards
        }
        // The recorder took over neither ball, so both are ended here. The next ball is loaded
        // before the old shot goes, which leaves the launcher with a valid one for the frame and
        // the next row.
        hit->state = -1;
        traveler->LoadNextBall();
        if (shot->state >= 0) shot->state = -1;
        Frame();
    }
}

TEST_F(Launcher, TheGoldShotGildsTheHitBall) {
    GetPlayerProfile().shotType = 512;
    Frame();
    ASSERT_EQ(Shot()->kind, BallKind::GoldShot);
    // The ball is a fireball on purpose: the gold shot has to be handled before the hit ball's own
    // kind, so MakeGold is the only call and no BlastAround follows.
    CBall* hit = StandingBall(400.0f, 300.0f, BallKind::FIREBALL);
    hit->pendingBonus = PendingBonus::STOP;
    CBall* shot = Shot();
    traveler->ApplyHit(hit);
    EXPECT_EQ(target.Joined(), "MakeGold " + std::to_string(hit->param) + " 5");
    EXPECT_EQ(GetPlayerProfile().shotType, 0);
    // A bonus still waiting to appear on the ball is dropped, or it would later replace the gold.
    EXPECT_EQ(hit->pendingBonus, 0);
    EXPECT_LT(shot->state, 0);
    // The hit ball lives on as the gold ball; only the shot is spent.
    EXPECT_GE(hit->state, 0);
}

TEST_F(Launcher, ARefusedInsertionPassesTheHitToTheNeighbour) {
    // The two neighbours have different kinds, so the second recorded call tells which of them
    // received the hit: FREEZE gives AddFreezeSource and STOP gives KillBall.
    CBall* behind = StandingBall(378.0f, 300.0f, BallKind::FREEZE);
    CBall* hit = StandingBall(410.0f, 300.0f, BallKind::Colour1);
    CBall* ahead = StandingBall(442.0f, 300.0f, BallKind::STOP);
    hit->prev = behind;
    hit->next = ahead;
    const struct {
        InsertResult refusal;
        CBall* neighbour;
        const char* op;
    } cases[] = {{InsertResult::RefusedBehind, behind, "AddFreezeSource"},
                 {InsertResult::RefusedAhead, ahead, "KillBall"}};
    for (const auto& c : cases) {
        target.ops.clear();
        target.hits.clear();
        // Only the first insertion is refused, so the hit moves on once.
        target.refusals = {c.refusal};
        CBall* shot = Shot();
        shot->SetPosition(400.0f, 320.0f);
        traveler->ApplyHit(hit);
        ASSERT_GE(target.hits.size(), 2u);
        EXPECT_EQ(target.hits[0], hit);
        EXPECT_EQ(target.hits[1], c.neighbour);
        // Call 0 is the refused Insert; call 1 belongs to the neighbour, and its name ends at the
        // first space.
        EXPECT_EQ(target.ops[1].substr(0, target.ops[1].find(' ')), c.op);
        // For the ball ahead dx is 42, so 32² - 42² is negative and its square root would give the
        // shot a y that is not a number.
        EXPECT_TRUE(std::isfinite(shot->y));  // the neighbour lies more than 32 px off
        traveler->LoadNextBall();
    }
    // The links were set by hand between balls that belong to no chain, so they are cut again
    // before the balls go.
    hit->prev = hit->next = nullptr;
}

TEST_F(Launcher, RefusalsThatNeverEndLoseTheShot) {
    // Two plain balls that keep refusing towards each other.
    CBall* a = StandingBall(400.0f, 300.0f, BallKind::Colour1);
    CBall* b = StandingBall(432.0f, 300.0f, BallKind::Colour2);
    a->next = b;
    b->prev = a;
    target.insertResult = InsertResult::RefusedAhead;
    target.refusals = {};
    CBall* shot = Shot();
    shot->SetPosition(400.0f, 320.0f);
    // a refuses ahead (to b), b refuses behind (to a), and so on.
    struct Alternating : CRecordingHitTarget {
        // The base call only records the attempt and its result is dropped. The answer depends on
        // the links: a has a next ball and refuses ahead, b has none and refuses behind.
        InsertResult Insert(CBall* s, CBall* h) override {
            CRecordingHitTarget::Insert(s, h);
            return h->next ? InsertResult::RefusedAhead : InsertResult::RefusedBehind;
        }
    } alternating;
    traveler->SetHitTarget(&alternating);
    // The call has to return even though no ball ever accepts the shot. It still reports a hit,
    // and the shot is ended rather than left in the air.
    EXPECT_EQ(traveler->ApplyHit(a), 1);
    EXPECT_LT(alternating.ops.size(), 200u);
    EXPECT_LT(shot->state, 0);
    a->next = nullptr;
    b->prev = nullptr;
    // The alternating target dies with this test body, so the launcher must not keep its address
    // for the tear-down.
    traveler->SetHitTarget(&target);
}

TEST_F(Launcher, BonusShakesByKindAndLevel) {
    // Each preset is looked up by the bonus name joined with its level from the profile, so
    // fireball level 2 finds FIREBALL2. The first numbers all differ, and the amplitude is a
    // twentieth of them: 20 gives 1 and 180 gives 9, so a mixed-up name shows at once.
    scene.ReadShakePresets(
        "FIREBALL2 20 1 DESTROY_FREEZE1 40 1 RECOLOR0 60 1 STOP3 80 1 DESTROY1 100 1 "
        "LIGHTING2 120 1 FREEZE1 140 1 BACK0 160 1 PRICEL3 180 1");
    CPlayerProfile& p = GetPlayerProfile();
    p.fireballLevel = 2;
    p.freezeLevel = 1;
    p.recolorLevel = 0;
    p.stopLevel = 3;
    p.destroyLevel = 1;
    p.lightingLevel = 2;
    p.backLevel = 0;
    p.pricelLevel = 3;
    const struct {
        std::uint32_t kind;
        float amplitude;
    } cases[] = {{BallKind::FIREBALL, 1}, {BallKind::Frozen | BallKind::Colour1, 2},
                 {BallKind::RECOLOR, 3},  {BallKind::STOP, 4},
                 {BallKind::DESTROY, 5},  {BallKind::LIGHTING, 6},
                 {BallKind::FREEZE, 7},   {BallKind::BACK, 8},
                 {BallKind::PRICEL, 9},   {BallKind::Colour3, 0},
                 {BallKind::Coin, 0},     {BallKind::GoldShot, 0}};
    for (const auto& c : cases) {
        // Both the value and its target are reset, so the shake of the previous kind cannot pass
        // for this one.
        scene.shakeAmplitude.value = scene.shakeAmplitude.target = 0.0f;
        traveler->StartBonusShake(c.kind);
        EXPECT_FLOAT_EQ(scene.shakeAmplitude.value, c.amplitude) << c.kind;
    }
}

/// Shares of the front colour among many choices with the chain's lead at the given distance.
class ColourChoice : public LauncherTest {
protected:
    double FrontShare(float leadDistance, int draws) {
        // 15 red balls behind 5 blue ones; the lead is the last.
        CCoolChain* chain = MakeChain({{"RRRRRRRRRRRRRRRBBBBB", leadDistance - 19.0f * 32.0f}});
        auto* t = dynamic_cast<CTraveler*>(scene.CreateObject(kTravelerLayer, TypeTraveler, 0));
        t->Setup();
        t->CollectChainColours();
        // The list has one entry per ball, not per colour, which is what makes an even draw follow
        // the chain's mix. It also shows that the second call sees only its own chain.
        EXPECT_EQ(t->chainColours[0].size(), 20u);
        // A fixed seed makes the measured share the same on every run.
        RandomSeed(12345);
        int blue = 0;
        for (int i = 0; i < draws; ++i) blue += t->ChooseColour() == BallKind::Colour3 ? 1 : 0;
        t->state = -1;
        (void)chain;
        return static_cast<double>(blue) / draws;
    }
};

TEST_F(ColourChoice, NearTheWellTheFrontColoursWin) {
    const double nearWell = FrontShare(780.0f, 4000);
    const double atStart = FrontShare(0.0f, 4000);
    EXPECT_GT(nearWell, 0.75) << nearWell;
    // Five of 20 balls are blue. With 4000 draws the share varies by about 0.007, so 0.04 leaves
    // ample room.
    EXPECT_NEAR(atStart, 0.25, 0.04);  // uniform over the chain's balls
}

TEST_F(ColourChoice, ComboLevelsCycleThroughTheColoursAndWrapAShrunkenSequence) {
    UseLevel(2);
    MakeChain({{"BRYRB", 100.0f}});
    auto* t = dynamic_cast<CTraveler*>(scene.CreateObject(kTravelerLayer, TypeTraveler, 0));
    t->Setup();
    t->CollectChainColours();
    // Each colour is listed once in index order, not in chain order: B, R, Y becomes 0, 2, 3.
    ASSERT_EQ(t->colourSequence, (std::vector<int>{0, 2, 3}));
    t->sequenceIndex = 0;
    std::vector<std::uint32_t> picks;
    for (int i = 0; i < 4; ++i) picks.push_back(t->ChooseColour());
    // The indices come back as colour bits, so 0, 2 and 3 give 1, 4 and 8; the fourth pick starts
    // over.
    EXPECT_EQ(picks, (std::vector<std::uint32_t>{1, 4, 8, 1}));
    // The sequence shrinks under the index: the next pick starts again from the front.
    t->sequenceIndex = 3;
    t->colourSequence = {0, 2};
    EXPECT_EQ(t->ChooseColour(), 1u);
    // The index 3 no longer fits the two entries, so the pick used entry 0 and moved on to 1.
    // Without the wrap it would read past the end.
    EXPECT_EQ(t->sequenceIndex, 1);
}

TEST_F(ColourChoice, OtherKindsAndEmptyChains) {
    auto* t = dynamic_cast<CTraveler*>(scene.CreateObject(kTravelerLayer, TypeTraveler, 0));
    t->Setup();
    t->CollectChainColours();
    EXPECT_EQ(t->ChooseColour(), 1u);  // no coloured ball anywhere

    // Only the second slot holds balls: the choice comes from it, on every kind of level.
    for (int kind : {0, 1, 2, 3}) {
        UseLevel(kind);
        // The chain goes into slot 1 and slot 0 stays empty, so a choice that looked only at the
        // first chain would find no colour.
        MakeChain({{"YYYY", 100.0f}}, 1);
        t->CollectChainColours();
        for (int i = 0; i < 20; ++i) EXPECT_EQ(t->ChooseColour(), BallKind::Colour4) << kind;
        // Empties the slot before the next kind of level builds its own chain there.
        scene.SetChain(1, nullptr);
    }
}

TEST_F(Launcher, AFlyingShotChangesColourWhenItsColourLeavesTheChains) {
    MakeChain({{"GGGG", 100.0f}});
    // The fixture loaded both balls while there was no chain, so they had the first colour. Two
    // frames with a green chain change the loaded ball and the next one.
    Hold(2, 400, 300, 0);
    EXPECT_EQ(Shot()->kind, BallKind::Colour2);
    EXPECT_EQ(traveler->nextColour, BallKind::Colour2);
    Hold(1, 400, 300, 1);
    ASSERT_EQ(traveler->State(), LauncherState::Flying);
    Shot()->SetKind(BallKind::Colour1);  // red, which no chain holds
    // One frame is enough to recolour the ball, and it goes on flying instead of being replaced.
    Hold(1, 400, 300, 1);
    ASSERT_EQ(traveler->State(), LauncherState::Flying);
    EXPECT_EQ(Shot()->kind, BallKind::Colour2);
}

TEST_F(Launcher, TheAimLineEndsWhereAShotWouldTouchABall) {
    GetPlayerProfile().activeEffects = EffectFlag::PRICEL;
    StandingBall(410.0f, 200.0f, BallKind::Colour1);
    StandingBall(400.0f, 100.0f, BallKind::Colour1);
    StandingBall(440.0f, 400.0f, BallKind::Colour1);  // 40 px off: no obstacle
    Hold(2, 400, 300, 0);
    // The line stops at the nearest ball below the others in its path, where a shot would touch
    // it: 30.4 px under y 200 for dx 10. The ball at y 100 lies behind it.
    EXPECT_NEAR(traveler->aimEndY, 200.0f + std::sqrt(1024.0f - 100.0f), 1e-3f);
    GetPlayerProfile().activeEffects = 0;
}

// This uses the base fixture because the pictures must be in the store before the launcher is
// created; the Launcher fixture would already have made one without them.
TEST_F(LauncherTest, DrawsTheNextColourCellAndTheAimLineWithTheirOwnPictures) {
    store.files["Graphics\\begun_shar.tga"] = EncodeTgaBytes(SolidPicture(16, 112, 255, 0, 0));
    store.files["Graphics\\pricel.tga"] = EncodeTgaBytes(SolidPicture(10, 32, 0, 255, 0));
    CTraveler* t = MakeLauncher();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->nextColourRecord.texture, nullptr);
    ASSERT_NE(t->aimLineRecord.texture, nullptr);
    // The picture is 16 by 112, seven square cells one below the other, so row 2 covers the texels
    // from 32 to 48.
    t->nextColour = BallKind::Colour3;  // row 2 of the cells
    t->aimEndY = 254.0f;                // the line ends at y 200
    // Gives the smallest and largest value of one vertex field, so the quads can be checked
    // whatever the order of their vertices.
    auto range = [](const RecordedDraw& d, float VertexColorTex::*field) {
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < d.VertexCount(); ++i) {
            const VertexColorTex v = d.ColorTexVertex(i);
            lo = std::min(lo, v.*field), hi = std::max(hi, v.*field);
        }
        return std::pair<float, float>{lo, hi};
    };
    for (bool aiming : {false, true}) {
        SCOPED_TRACE(aiming);
        GetPlayerProfile().activeEffects = aiming ? static_cast<unsigned>(EffectFlag::PRICEL) : 0u;
        device.draws.clear();
        t->Render();
        // The cell is the second draw in both passes; the aim line follows as a third only while
        // the effect is active.
        ASSERT_EQ(device.draws.size(), aiming ? 3u : 2u);
        const RecordedDraw& cell = device.draws[1];
        EXPECT_EQ(cell.state.texture[0], t->nextColourRecord.texture);
        EXPECT_EQ(range(cell, &VertexColorTex::x), (std::pair<float, float>{-9.0f, 7.0f}));
        EXPECT_EQ(range(cell, &VertexColorTex::y), (std::pair<float, float>{-18.0f, -2.0f}));
        // The coordinates are shifted by half a texel: 32.5 to 48.5 of 112 rows.
        EXPECT_FLOAT_EQ(range(cell, &VertexColorTex::v).first, 32.5f / 112.0f);
        EXPECT_FLOAT_EQ(range(cell, &VertexColorTex::v).second, 48.5f / 112.0f);
        // Without the effect there is no third draw to look at.
        if (!aiming) continue;
        const RecordedDraw& line = device.draws[2];
        EXPECT_EQ(line.state.texture[0], t->aimLineRecord.texture);
        EXPECT_EQ(range(line, &VertexColorTex::x), (std::pair<float, float>{-5.0f, 5.0f}));
        // The vertices are relative to the line's upper end: from y 200 down to the launcher at
        // 533 is 333 px.
        EXPECT_EQ(range(line, &VertexColorTex::y), (std::pair<float, float>{0.0f, 333.0f}));
        // One texel a pixel: the 32-pixel picture repeats along the 333-pixel line.
        EXPECT_FLOAT_EQ(range(line, &VertexColorTex::v).second, 333.5f / 32.0f);
        EXPECT_FLOAT_EQ(range(line, &VertexColorTex::u).second, 10.5f / 10.0f);
    }
    GetPlayerProfile().activeEffects = 0;
}

}  // namespace

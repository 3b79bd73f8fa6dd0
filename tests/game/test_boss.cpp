// Boss chains and what they fire: the cycle's states on a scripted sequence, the marked ball
// and every way it can die, the projectile and bolt hitting the launcher, the lightning's
// strike schedule, the body pieces, and paths without length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "chain_fixture.h"
#include "engine/object_type.h"
#include "engine/random.h"
#include "game/explode_ball.h"
#include "game/fire_ball.h"
#include "game/lightning.h"
#include "game/one_lightning.h"
#include "game/scorpion.h"
#include "game/snake_part.h"
#include "particles/particle_manager.h"

namespace {

// Gives the tests one boss level to start from: a single ten-ball string, equal speeds and
// one-second phases, so that expected values follow from round numbers. Chains are either stepped
// by hand through UpdateBossCycle or run whole through Frame. The params are set before UseLevel
// is called, and a test that changes them later calls UseLevel again before it makes its chains.
class Boss : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        // Begin, normal and end speed are the same, so the expected speeds do not depend on which
        // of the three applies. The red and green shots get speeds of their own, 300 and 200, so
        // that a shot's speed tells which parameter it used.
        params.NORMAL_SPEED = 100.0f;
        params.BEGIN_SPEED = 100.0f;
        params.END_SPEED = 100.0f;
        params.BOSS_TIME_ACCELERATION = 1.0f;
        params.BOSS_TIME_CREISER = 1.0f;
        params.BOSS_TIME_CREISER_MAX = 1.0f;
        params.BOSS_RED_SPEED = 300.0f;
        params.BOSS_GREEN_SPEED = 200.0f;
        params.BOSS_GREEN_DEGSEC = 1.0f;
        UseLevel(1, true, {"0123401234"});
        // The launcher stands near the bottom at x = 400. The shot and bolt tests start at x = 400
        // too when they want a hit from straight above.
        input.launcherX = 400.0f;
        input.launcherY = 560.0f;
    }
    /// Objects of the type that live in the scene's layers.
    int CountObjects(int type) {
        // Walks the layers 0 to 34 and skips objects with a negative state, so the count holds
        // just those of the wanted type that are still in play.
        int n = 0;
        for (int layer = 0; layer < 35; ++layer)
            for (CGameObject* o : scene.Layer(layer))
                if (o->type == type && o->state >= 0) ++n;
        return n;
    }
    /// The frame's messages of a class.
    std::vector<ObjectMessage> FrameMessages(int messageClass, float dt = 1.0f / 60.0f) {
        // Moves the clock itself and runs one scene update, so a call stands in for a frame and
        // must not be paired with Frame for the same step. The messages are copied by value, which
        // lets a caller keep the list after the next update.
        input.time += dt;
        std::vector<ObjectMessage> out;
        for (ObjectMessage* m : *scene.Update(&input, 0))
            if (m->messageClass == messageClass) out.push_back(*m);
        return out;
    }
};

}  // namespace

// Calls UpdateBossCycle directly, with bossStep as the time of a step: 400 calls of 0.05 make 20
// seconds of cycle at most. A state is noted when it differs from the last one noted, so the list
// shows the order and not how long a state lasted. The eighth entry is state 1 again, which proves
// that the cycle closes. A cycle that gets stuck runs into the limit of 400 and fails on the
// comparison.
TEST_F(Boss, CycleRunsItsStatesInOrder) {
    CCoolChain* chain = MakeChain({{"RGBYRGBYRG", 200.0f}});
    Frame();
    ASSERT_TRUE(chain->isBossChain);
    // A fixed seed makes the cycle's random choices the same on every run of the test.
    RandomSeed(7);
    chain->bossState = 0;
    chain->bossSpeed = 0.0f;
    chain->bossStep = 0.05f;
    std::vector<int> visited;
    float fastest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        // UpdateBossCycle is guarded by this flag so that it advances once a frame. No frame runs
        // between these calls, so without the reset the later ones would not advance the cycle.
        chain->bossCycleRan = false;  // one frame each
        const float v = chain->UpdateBossCycle(0.5f);
        fastest = std::max(fastest, v);
        if (visited.empty() || visited.back() != chain->bossState)
            visited.push_back(chain->bossState);
        if (visited.size() >= 8) break;
    }
    // Enter fast, accelerate, cruise, brake with a marked ball, fire, cool down, start again.
    // (It enters at five times its speed, so the first acceleration is over at once.)
    const std::vector<int> expected = {1, 3, 4, 5, 6, 7, 8, 1};
    EXPECT_EQ(visited, expected);
    // Five times the normal speed of 100, the pace at which the boss enters.
    EXPECT_GE(fastest, 500.0f);
}

// Forces a chain into one state with chosen speed, wait and cooldown, makes a single update and
// looks at the state that follows. Rows come in pairs on either side of a limit. In state 2 a rate
// of about 100 over a step of 0.05 adds about 5, so 99 passes the normal speed of 100 and goes on
// to 3, while 10 stays in 2. In state 4 a wait of 0.001 runs out within the step and a wait of 5
// does not.
TEST_F(Boss, CycleStateTable) {
    struct Case {
        int state;
        float speed;
        float wait;
        float cooldown;
        bool marked;
        int next;
    };
    // With acceleration time 1 and normal speed 100 a phase rate is 99.8 or 100.
    const Case cases[] = {
        {1, 0.0f, 0.0f, 0.0f, false, 2},   {2, 99.0f, 0.0f, 0.0f, false, 3},
        {2, 10.0f, 0.0f, 0.0f, false, 2},  {4, 100.0f, 0.001f, 0.0f, false, 5},
        {4, 100.0f, 5.0f, 0.0f, false, 4}, {6, 50.0f, 0.0f, 0.0f, true, 6},
        {6, 50.0f, 0.0f, 0.0f, false, 1},  {6, 1.0f, 0.0f, 0.0f, true, 7},
        {8, 0.0f, 0.0f, 0.01f, false, 1},  {8, 0.0f, 0.0f, 1.0f, false, 8},
    };
    for (const Case& c : cases) {
        CCoolChain* chain = MakeChain({{"RGBYRGBYRG", 200.0f}});
        Frame();
        chain->bossState = c.state;
        chain->bossSpeed = c.speed;
        chain->bossWait = c.wait;
        chain->bossCooldown = c.cooldown;
        chain->bossRate = 100.0f;
        chain->bossStep = 0.05f;
        // State 6 brakes for the sake of its marked ball. With the ball present, 50 is still
        // braking and 1 falls to a standstill and goes on to 7; without it the cycle goes back to
        // 1 instead of stopping to fire nothing.
        if (c.marked) chain->markedBall = BallAt(chain, 3);
        chain->bossCycleRan = false;
        chain->UpdateBossCycle(0.5f);
        EXPECT_EQ(chain->bossState, c.next) << "from " << c.state << " at " << c.speed;
        // The next case builds its chain at the same index, so the old one has to go first.
        scene.Clear();
    }
}

// The time a step takes off the wait is scaled by the square root of ballCount over the balls
// still in the chain. The test sets ballCount by hand on a chain of ten to get a ratio above one
// and then one below it.
TEST_F(Boss, CycleHurriesByTheShareOfBallsLost) {
    CCoolChain* chain = MakeChain({{"RGBYRGBYRG", 200.0f}});
    Frame();
    chain->ballCount = 40;  // a run of 40 of which 10 are left: four times the pace, doubled
    chain->bossState = 4;
    chain->bossWait = 10.0f;
    chain->bossStep = 0.1f;
    chain->bossCycleRan = false;
    chain->UpdateBossCycle(0.5f);
    // The ratio 40 / 10 is 4 and its root is 2, so a step of 0.1 takes 0.2 off the wait.
    EXPECT_NEAR(chain->bossWait, 10.0f - 0.2f, 1e-4f);
    chain->ballCount = 3;  // fewer than are left: the ratio is not cut to a whole number
    chain->bossCycleRan = false;
    chain->UpdateBossCycle(0.5f);
    // Goes on from the 9.8 left above. The root of 3 / 10 is about 0.548, so the step takes off
    // about 0.055. Whole-number division would give 0 here and the wait would stand still.
    EXPECT_NEAR(chain->bossWait, 9.8f - 0.1f * std::sqrt(0.3f), 1e-4f);
}

// Of two balls one is the lead, which may not be marked, so the rear is the one choice left.
// Twenty tries are made so that a pick that varies from call to call would show itself.
TEST_F(Boss, MarkingNeverTakesTheLeadAndTwoBallsMarkTheRear) {
    CCoolChain* chain = MakeChain({{"RG", 200.0f}});
    Frame();
    for (int i = 0; i < 20; ++i) {
        // Dropping the old mark makes the next call choose afresh, so the check cannot pass on the
        // ball left from the round before.
        chain->markedBall.Reset();
        chain->MarkBossBall();
        EXPECT_EQ(chain->markedBall.Get(), chain->rear);
    }
}

// Puts one letter after another at index 3, counted from the rear, marks that ball and fires it.
// The shot uses up the ball: the handle is empty at once and eight balls become seven.
TEST_F(Boss, MarkedBallFiresByItsColour) {
    struct Case {
        char letter;
        int fireBalls;
        int bolts;
    };
    const Case cases[] = {{'R', 1, 0}, {'G', 1, 0}, {'B', 1, 0}, {'Y', 1, 0},
                          {'P', 0, 1}, {'C', 2, 0}, {'O', 3, 0}, {'$', 1, 0}};
    for (const Case& c : cases) {
        std::string balls = "RGBYRGBY";
        // The neighbours at 2 and 4 are B and R. When the marked ball goes they do not match, so
        // the chain loses that one ball and no more.
        balls[3] = c.letter;
        CCoolChain* chain = MakeChain({{balls, 200.0f}});
        Frame();
        chain->markedBall = BallAt(chain, 3);
        chain->FireBossShot();
        EXPECT_FALSE(chain->markedBall);
        Frame();
        EXPECT_EQ(CountObjects(TypeFireBall), c.fireBalls) << c.letter;
        EXPECT_EQ(CountObjects(TypeOneLightning), c.bolts) << c.letter;
        EXPECT_EQ(chain->BallCount(), 7);
        scene.Clear();
    }
}

// The marked ball is held by a handle that other code reads later, so whatever destroys the ball
// must leave the handle empty. Each round builds a new chain, marks the G at index 5, destroys it
// in one way and then runs 120 frames, long enough for delayed effects to meet a stale mark. The
// enum values follow one another without gaps, which lets the loop count through them.
TEST_F(Boss, EveryEffectThatKillsTheMarkedBallIsSafe) {
    enum Way { KillBall, KillInPlace, Blast, Bomb, Shatter, Lava, Lightning, Match, Drained };
    for (int way = KillBall; way <= Drained; ++way) {
        CCoolChain* chain = MakeChain({{"RGBYRGBYRGBYRG", 200.0f}});
        Frame();
        CBall* marked = BallAt(chain, 5);
        chain->markedBall = marked;
        marked->AttachBossMark();
        chain->bossState = 8;  // cooling down for good: no other ball is marked meanwhile
        chain->bossCooldown = 1e9f;
        // Taken before the ball dies, so that the difference afterwards is what this one way
        // added.
        const size_t kills = chain->killTimes.size();
        switch (way) {
            case KillBall:
                chain->KillBall(marked);
                break;
            case KillInPlace:
                chain->KillBallInPlace(marked);
                break;
            case Blast: {
                // The ball beside the marked one becomes a fireball, so its blast takes in the
                // marked ball.
                CBall* fire = BallAt(chain, 6);
                fire->SetKind(BallKind::FIREBALL);
                fire->ActivateBonus();
                break;
            }
            case Bomb:
                // The string has G at index 5, which is Colour2, so the marked ball is among those
                // this destroys.
                chain->DestroyColour(BallKind::Colour2, 3);
                break;
            case Shatter:
                // The flag is added to the kind and the colour stays. ShatterFrozen is then called
                // on a ball that really is frozen.
                marked->kind |= BallKind::Frozen;
                chain->ShatterFrozen(marked);
                break;
            case Lava:
                chain->LaunchLava();
                break;
            case Lightning: {
                auto* l = static_cast<CLightning*>(scene.CreateObject(3, TypeLightning, 0));
                l->Init(chain, nullptr, 3);
                break;
            }
            case Match: {
                // With G on both sides the marked ball is in the middle of three of a colour,
                // enough for MatchAt to take it.
                BallAt(chain, 4)->SetKind(BallKind::Colour2);
                BallAt(chain, 6)->SetKind(BallKind::Colour2);
                chain->MatchAt(marked, true);
                break;
            }
            case Drained:
                chain->BurstAll();
                break;
        }
        // Checked before the frames below run, because kills that come later could add entries of
        // their own.
        if (way == KillInPlace) {
            EXPECT_EQ(chain->killTimes.size(), kills + 1) << "counted once";
        }
        for (int i = 0; i < 120; ++i) Frame();
        // A handle that still yields a ball is accepted for lightning alone, and then the ball
        // must be alive and belong to this chain.
        if (CBall* m = chain->markedBall.Get()) {
            // The strikes fall on random balls and may have missed it; then it is still whole.
            EXPECT_EQ(way, Lightning);
            EXPECT_TRUE(m->IsAlive() && m->chain == chain);
        }
        ExpectInvariants(chain, "way " + std::to_string(way));
        scene.Clear();
    }
}

// Killing the marked ball in place also sends off its projectile. The test makes sure that this
// shot does not lead back to a second burst of the same ball, by counting both the kill and the
// effect files read.
TEST_F(Boss, KilledInPlaceAfterItsShotBurstsOnce) {
    CCoolChain* chain = MakeChain({{"RGBYRGBY", 200.0f}});
    Frame();
    CBall* marked = BallAt(chain, 2);
    chain->markedBall = marked;
    // With a warm cache the effects would come from memory and the difference in filesRead would
    // be 0, whatever was started.
    GetParticleManager()->ClearCache();
    const int filesBefore = GetParticleManager()->filesRead;
    chain->KillBallInPlace(marked);
    EXPECT_FALSE(marked->IsAlive());
    EXPECT_EQ(chain->killTimes.size(), 1u);
    // One explosion file and one projectile trail were read: the ball did not burst again.
    EXPECT_EQ(GetParticleManager()->filesRead - filesBefore, 2);
}

// Checks the angle test apart from any scene. Near and far points are mixed to show that distance
// plays no part: 18 degrees still hits at 50 units and at 400, and 19 degrees misses at 400.
TEST(BoltCone, LauncherWithinEighteenDegreesBelow) {
    const Vec2 o{400.0f, 100.0f};
    // Measures from straight down, with y growing downwards, so sine goes to x and cosine to y.
    // For 18 degrees and 400 units the point is about (523.6, 480.4).
    auto at = [&](float degrees, float r) {
        const float a = degrees * 3.14159265f / 180.0f;
        return Vec2{o.x + r * std::sin(a), o.y + r * std::cos(a)};
    };
    struct Case {
        Vec2 l;
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        {Vec2{400.0f, 590.0f}, true, "straight below, far"},
        {Vec2{400.0f, 5000.0f}, true, "straight below, very far"},
        {at(18.0f, 400.0f), true, "18 degrees"},
        {at(-18.0f, 50.0f), true, "18 degrees the other way, near"},
        {at(19.0f, 400.0f), false, "19 degrees"},
        {Vec2{400.0f, 50.0f}, false, "above"},
        {Vec2{700.0f, 100.0f}, false, "beside"},
        {o, false, "at the origin: no direction"},
    };
    for (const Case& c : cases) EXPECT_EQ(BoltReaches(o, 0.0f, c.l), c.hit) << c.what;
}

// The bolt starts straight above the launcher, so it reaches it from the first. Thirty updates of
// 1/60 make half a second, longer than the bolt lives, which shows both that the hit is posted
// once and that the bolt removes itself.
TEST_F(Boss, BoltPostsOneHitWithItsSender) {
    auto* bolt = static_cast<COneLightning*>(scene.CreateObject(13, TypeOneLightning, 0));
    ASSERT_NE(bolt, nullptr);
    bolt->Init(400.0f, 100.0f, 0.0f);
    // The object's y lies 264 below the point it was given, so 100 becomes 364.
    EXPECT_FLOAT_EQ(bolt->y, 100.0f + 264.0f);
    CWeakHandle<COneLightning> held(bolt);
    int hits = 0;
    CGameObject* sender = nullptr;
    for (int i = 0; i < 30; ++i) {
        for (const ObjectMessage& m : FrameMessages(BossShotHit)) {
            if (m.posted) ++hits;
            sender = m.sender;
        }
        if (held) {
            // The bolt keeps its own mark of having struck. It must turn to 1 in the same update
            // that posts the hit, since that mark is what stops a second message.
            EXPECT_EQ(held->struck, hits > 0 ? 1 : 0);
        }
    }
    EXPECT_EQ(hits, 1) << "one hit however long it stays";
    // The bolt is gone by now, so the two pointers are compared as addresses and not followed.
    EXPECT_EQ(sender, static_cast<CGameObject*>(bolt));
    EXPECT_FALSE(held) << "it lives 0.3 s";
}

// Forty steps of 0.009 make 0.36 s, a little more than the bolt's life, and are fine enough to
// look at the strip shortly before the bolt ends. Frames 0 to 4 are allowed, so the source may
// start at four widths at the furthest.
TEST_F(Boss, BoltFramesStayInTheirStrip) {
    auto* bolt = static_cast<COneLightning*>(scene.CreateObject(13, TypeOneLightning, 0));
    bolt->Init(400.0f, 100.0f, 3.0f);  // pointing up: no hit
    CWeakHandle<COneLightning> held(bolt);
    Frame();
    for (int i = 0; i < 40 && held; ++i) {
        Frame(0.009f);
        if (held) {
            EXPECT_LE(held->sourceX, 4.0f * held->width);
        }
    }
}

// The shot has 460 units to fall at 300 a second, which takes about 1.5 s or some 92 updates. The
// limit of 200 leaves room and still ends the loop if no hit comes.
TEST_F(Boss, RedProjectileFromAboveHitsTheLauncher) {
    CGameObject* o = scene.CreateObject(13, TypeFireBall, 0);
    auto* shot = dynamic_cast<CFireBall*>(o);
    ASSERT_NE(shot, nullptr);
    shot->Launch(400.0f, 100.0f, BallKind::Colour1, 1);
    CWeakHandle<CFireBall> held(shot);
    bool hit = false;
    for (int i = 0; i < 200 && held && !hit; ++i) {
        for (const ObjectMessage& m : FrameMessages(BossShotHit)) {
            hit = true;
            EXPECT_EQ(m.sender, static_cast<CGameObject*>(shot));
            EXPECT_EQ(m.extra, 1);
            // The hit must come while the shot is within 33 units of the launcher's height, not as
            // soon as it is in line with it.
            EXPECT_LT(std::fabs(shot->y - 560.0f), 33.0f);
            EXPECT_NEAR(Vec2Length(shot->velocity), 300.0f, 0.5f);
        }
    }
    EXPECT_TRUE(hit);
}

// Aims at a launcher on the far left, then moves the launcher out of the way, so the shot has
// nothing to hit. It must leave the scene by itself within 400 frames; otherwise missed shots
// would pile up.
TEST_F(Boss, ProjectileThatMissesFallsAway) {
    input.launcherX = 50.0f;
    auto* shot = static_cast<CFireBall*>(scene.CreateObject(13, TypeFireBall, 0));
    shot->Launch(700.0f, 100.0f, BallKind::Colour1, 1);
    CWeakHandle<CFireBall> held(shot);
    input.launcherX = 50.0f;
    // These frames let the shot take its direction before the launcher moves.
    for (int i = 0; i < 2; ++i) Frame();
    input.launcherX = 700.0f;  // the launcher moved away from where the shot was aimed
    input.launcherY = -500.0f;
    for (int i = 0; i < 400 && held; ++i) Frame();
    EXPECT_FALSE(held);
}

// Strikes are 4 + 2 * level and stop growing at level 3, so level 7 behaves like 3. The lifetime
// is 0.2 * strikes - 0.1: four strikes give 0.7 s and ten give 1.9 s.
TEST(LightningSchedule, StrikesAndLifetimeByLevel) {
    struct Case {
        int level;
        int strikes;
        float life;
    };
    const Case cases[] = {{0, 4, 0.7f}, {1, 6, 1.1f}, {2, 8, 1.5f}, {3, 10, 1.9f}, {7, 10, 1.9f}};
    for (const Case& c : cases) {
        EXPECT_EQ(LightningStrikes(c.level), c.strikes);
        EXPECT_NEAR(LightningLifetime(c.level), c.life, 1e-5f);
        for (int i = 0; i < c.strikes; ++i) {
            // Strike i begins at 0.2 * i and its window is closed again 0.15 later. For strike 1
            // this asks at 0.25, which gives 1, and at 0.35 and exactly 0.2, which both give -1.
            const float from = 0.2f * i;
            EXPECT_EQ(LightningStrikeDue(c.level, from + 0.05f), i);
            EXPECT_EQ(LightningStrikeDue(c.level, from + 0.15f), -1);
            EXPECT_EQ(LightningStrikeDue(c.level, from), -1) << "the bounds are strict";
        }
        EXPECT_EQ(LightningStrikeDue(c.level, 0.2f * c.strikes + 0.05f), -1);
    }
}

// Strikes go to the two chains in turn, so each chain loses half of them: level 0 has 4 strikes
// and takes 2 from each, level 3 has 10 and takes 5. The speeds are zero so that the chains stand
// still and strikes are the one cause of loss.
TEST_F(Boss, LightningAlternatesBetweenTwoChains) {
    params.NORMAL_SPEED = params.BEGIN_SPEED = params.END_SPEED = 0.0f;
    UseLevel();
    // Handed to the chains by address, so it is declared outside the loop and outlasts the chains
    // that are cleared at the end of a round.
    CBezierPath other;
    BuildStraightPath(&other, Vec2{0.0f, 100.0f}, Vec2{800.0f, 100.0f});
    for (int level = 0; level < 4; ++level) {
        // Four colours in turn: the at most five holes a chain gets close on no run.
        CCoolChain* a = MakeChain({{"RGBYRGBYRGBYRGBYRGBY", 100.0f}}, 0);
        CCoolChain* b = MakeChain({{"RGBYRGBYRGBYRGBYRGBY", 100.0f}}, 1, &other);
        Frame();
        auto* l = static_cast<CLightning*>(scene.CreateObject(3, TypeLightning, 0));
        l->Init(a, b, level);
        CWeakHandle<CLightning> held(l);
        Frames(150);
        EXPECT_FALSE(held) << "it ends itself";
        EXPECT_EQ(20 - a->BallCount(), level + 2) << level;
        EXPECT_EQ(20 - b->BallCount(), level + 2) << level;
        scene.Clear();
    }
}

// The lightning is given a chain that is then deleted while it is still striking. It has to cope
// with there being no chain, and then find the new one at the same index instead of using the
// pointer it was given. Level 3 has ten strikes, so some are left after the rebuild.
TEST_F(Boss, LightningStrikesTheNewChainsAfterARebuild) {
    params.NORMAL_SPEED = params.BEGIN_SPEED = params.END_SPEED = 0.0f;
    UseLevel();
    CCoolChain* a = MakeChain({{"RGBYRGBYRGBY", 100.0f}}, 0);
    Frame();
    auto* l = static_cast<CLightning*>(scene.CreateObject(3, TypeLightning, 0));
    l->Init(a, nullptr, 3);
    Frames(20);  // a few strikes on the first chain
    ASSERT_TRUE(a->lavaRunner);
    // Taken now because the old chain cannot be asked for its runner once DeleteChains has run.
    CWeakHandle<CScorpion> runner(a->lavaRunner.Get());
    scene.DeleteChains();
    Frames(10);  // no chain at all: strikes find nothing
    EXPECT_FALSE(runner) << "the chain's lava runner went with it";
    CCoolChain* fresh = MakeChain({{"RGBYRGBYRGBYRGBY", 100.0f}}, 0);
    Frame();
    const int before = fresh->BallCount();
    Frames(120);
    EXPECT_LT(fresh->BallCount(), before) << "the rebuilt chain is struck";
    ExpectInvariants(fresh, "after the strikes");
}

// The head is placed 27 units in front of the lead. When that point lies past the end of the path,
// its direction is taken from the path's start. The two segments are at right angles, so the
// start's direction (right) cannot be mistaken for the end's (down).
TEST_F(Boss, HeadSitsAheadAndLooksRoundTheLoop) {
    // Two segments: right along y = 300, then down; the lead stands 10 units before the end.
    CBezierPath loop;
    PathSegment s1;
    s1.P0 = Vec2{0.0f, 300.0f};
    s1.P1 = Vec2{100.0f, 300.0f};
    s1.P2 = Vec2{200.0f, 300.0f};
    s1.P3 = Vec2{300.0f, 300.0f};
    PathSegment s2;
    s2.P0 = s1.P3;
    s2.P1 = Vec2{300.0f, 400.0f};
    s2.P2 = Vec2{300.0f, 500.0f};
    s2.P3 = Vec2{300.0f, 600.0f};
    loop.Build({s1, s2});
    const float length = loop.TotalLength();
    // The distance given is that of the rear. The path is about 600 long, so the rear stands at
    // 462 and the lead, four balls of 32 further on, at 590. Adding 27 gives 617, which wraps to
    // about 17 on the first segment.
    CCoolChain* chain = MakeChain({{"RGBYR", length - 10.0f - 4 * 32.0f}}, 0, &loop);
    chain->bossState = 4;
    chain->bossWait = 100.0f;
    Frame();
    Frame();
    ASSERT_TRUE(chain->headPart);
    CSnakePart* head = chain->headPart.Get();
    Frame();
    EXPECT_TRUE(head->visible);
    // Makes sure the head still reaches past the end after the frames above; otherwise the
    // direction check would prove nothing.
    ASSERT_GT(chain->lead->distance + 27.0f, length);
    const Vec2 u = Vec2Normalize(head->tangent);
    EXPECT_GT(u.x, 0.9f) << "past the end it looks along the path's start";
    head->Update(&input);  // the pieces take their points in the next pass
    // The head is moved off its path point along its own direction, while the tail pieces below
    // sit on their points with no shift.
    EXPECT_NEAR(head->x, head->pathPoint.x + 27.0f * u.x, 1e-3f);
    EXPECT_NEAR(head->y, head->pathPoint.y + 27.0f * u.y, 1e-3f);
    for (const auto& t : chain->tailParts) {
        ASSERT_TRUE(t);
        t->Update(&input);
        EXPECT_EQ(t->x, t->pathPoint.x);
    }
}

// Both ends of the path coincide, so its length is zero. The test passes by coming back from its
// 120 frames; the ball count is printed and not checked, as no particular value is expected.
TEST_F(Boss, ZeroLengthPathDoesNotHang) {
    CBezierPath point;
    BuildStraightPath(&point, Vec2{400.0f, 300.0f}, Vec2{400.0f, 300.0f});
    CCoolChain* chain = MakeChain({{"RGBYRGBY", 10.0f}}, 0, &point);
    Frames(120);
    SUCCEED() << chain->BallCount();
}

// A step of 1/60 shows the frames one by one and a step of 0.3 jumps over several. Either way the
// source must stay inside the strip of 20 frames of height 40, so below 800, and the object must
// end itself.
TEST_F(Boss, ExplosionEndsAtItsLastFrameEvenWhenFramesAreSkipped) {
    for (float dt : {1.0f / 60.0f, 0.3f}) {
        auto* e = static_cast<CExplodeBall*>(scene.CreateObject(13, TypeExplodeBall, 0));
        ASSERT_NE(e, nullptr);
        e->Init(std::string(), 100.0f, 100.0f, 40.0f, 40.0f);
        CWeakHandle<CExplodeBall> held(e);
        float t = 0.0f;
        // The limit of 5 seconds ends the loop should the explosion stay for ever.
        while (held && t < 5.0f) {
            Frame(dt);
            t += dt;
            if (held) {
                EXPECT_LT(e->sourceY, 20.0f * 40.0f);
            }
        }
        EXPECT_FALSE(held) << dt;
        // 20 / 19 is about 1.05 s. With steps of 0.3 the first moment at or past it is 1.2 s.
        EXPECT_GE(t, 20.0f / 19.0f) << "it showed all its frames";
    }
}

// The phase picks one of 30 frames and has to wrap in both directions. The cases are a runner that
// stands, one that starts at 0, one that starts just below a full turn of about 6.283, and one
// that runs backwards from 0.01 and so drops below zero at once.
TEST_F(Boss, LavaRunnerCrawlsInStepAndKeepsItsFramesInTheStrip) {
    struct Case {
        float speed;
        float startPhase;
    };
    const Case cases[] = {{0.0f, 1.0f}, {900.0f, 0.0f}, {900.0f, 6.28f}, {-900.0f, 0.01f}};
    for (const Case& c : cases) {
        auto* runner = static_cast<CScorpion*>(scene.CreateObject(9, TypeScorpion, 0));
        ASSERT_NE(runner, nullptr);
        runner->Setup();
        runner->speed = c.speed;
        runner->phase = c.startPhase;
        Frame();
        // Read after one frame, so that whatever the first update does to the phase does not count
        // as movement.
        const float before = runner->phase;
        for (int i = 0; i < 200; ++i) {
            Frame(0.013f);
            EXPECT_GE(runner->state, 0);
            EXPECT_LT(runner->state, 30) << c.speed << " " << runner->phase;
            EXPECT_LE(runner->sourceY, 29.0f * runner->height);
        }
        if (c.speed == 0.0f) {
            EXPECT_EQ(runner->phase, before) << "a runner that stands keeps its frame";
        }
        runner->Kill();
        Frame();
    }
}

// Two driven balls both lead to the boss cycle in the same frame, and the second call must do
// nothing. A cycle run twice would take 0.2 off the wait instead of 0.1.
TEST_F(Boss, TwoDrivenSegmentsRunOneCycle) {
    // A new wave behind the boss: its rear ball and the old rear are both driven.
    CCoolChain* chain = MakeChain({{"RGBY", 150.0f}, {"RGBYRG", 400.0f}});
    Frame();
    // The first run has four balls, so index 4 is the rear of the segment in front.
    BallAt(chain, 4)->driven = true;
    chain->bossState = 4;
    chain->bossWait = 10.0f;
    const float before = chain->bossWait;
    Frame(0.1f);
    EXPECT_NEAR(before - chain->bossWait, 0.1f, 1e-4f) << "the cruise ran once";
}

// The marked ball shakes before it fires, and here it is also the driven rear, whose distance
// moves the balls before it. The shake must not build up in that distance, or a boss standing
// still would creep along.
TEST_F(Boss, AShakingRearBallDoesNotPushTheBoss) {
    CCoolChain* chain = MakeChain({{"RGBYRGBY", 200.0f}});
    Frame();
    chain->bossState = 8;  // standing through a long cooldown
    chain->bossCooldown = 1e9f;
    chain->bossSpeed = 0.0f;
    chain->rear->speed = 0.0f;
    chain->markedBall = chain->rear;
    chain->rear->jitterAmp = 1.0f;
    const float at = chain->rear->distance;
    for (int i = 0; i < 30; ++i) {
        Frame();
        // Updating and drawing take turns as in play, so a shake left over from either would show
        // in the distance.
        scene.Draw();
    }
    EXPECT_NEAR(chain->rear->distance, at, 1.0f);
}

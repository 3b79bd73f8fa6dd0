// The chain's structure and motion: the speed profile, segments that stand or pull back, the
// STOP, BACK and rush timers, layers and hittability along the path, the well messages, looped
// paths, the list's rules after a seeded run of insertions and bursts, and what it answers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "chain_fixture.h"
#include "engine/object_type.h"
#include "engine/random.h"
#include "particles/particle_system.h"

namespace {

class ChainMotion : public ChainTest {
protected:
    void SetSpeeds(float begin, float normal, float end, int normalAt = 0) {
        params.BEGIN_SPEED = begin;
        params.NORMAL_SPEED = normal;
        params.END_SPEED = end;
        params.FON_DISTANCE_FOR_NORMAL_SPEED = normalAt;
        UseLevel();
    }
    /// The frame's ChainStatus messages as (value, code) pairs.
    std::vector<std::pair<int, int>> FrameMessages(float dt = 1.0f / 60.0f) {
        input.time += dt;
        std::vector<std::pair<int, int>> out;
        for (ObjectMessage* m : *scene.Update(&input, 0))
            if (m->messageClass == ChainStatus) out.emplace_back(m->value, m->code);
        return out;
    }
};

}  // namespace

TEST(ChainSpeed, ProfileAlongThePathStaysFinite) {
    DifficultyParams p;
    p.BEGIN_SPEED = 100.0f;
    p.NORMAL_SPEED = 40.0f;
    p.END_SPEED = 20.0f;
    struct Case {
        int normalAt;
        float length;
        float f;
        float speed;
    };
    const Case cases[] = {
        {200, 800, 0.0f, 100.0f},    {200, 800, 0.125f, 70.0f}, {200, 800, 0.25f, 40.0f},
        {200, 800, 0.625f, 30.0f},   {200, 800, 1.0f, 20.0f},   {200, 800, 3.0f, 20.0f},
        {200, 800, -0.125f, 130.0f},  // behind the start the first stretch goes on
        {0, 800, 0.5f, 30.0f},       {0, 800, -0.1f, 42.0f},   // no first stretch
        {800, 800, 0.5f, 70.0f},     {800, 800, 1.0f, 40.0f},  // the first stretch is the path
        {1600, 800, 1.0f, 70.0f},    {200, 0, 0.5f, 20.0f},    // a path without length
        {200, -5, 0.5f, 20.0f},
    };
    for (const Case& c : cases) {
        p.FON_DISTANCE_FOR_NORMAL_SPEED = c.normalAt;
        const float v = SpeedAt(p, c.length, c.f);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_NEAR(v, c.speed, 1e-3f) << c.normalAt << " " << c.length << " " << c.f;
    }
}

TEST_F(ChainMotion, FirstFramePlacesWithoutMoving) {
    SetSpeeds(60, 60, 60);
    CCoolChain* chain = MakeChain({{"RGBY", 100.0f}});
    EXPECT_EQ(chain->type, TypeCoolChain);
    Frame();
    EXPECT_EQ(chain->rear->distance, 100.0f);
    EXPECT_EQ(chain->lead->distance, 196.0f);
    EXPECT_NEAR(chain->lead->x, 196.0f, 3.0f);  // the path answers its nearest sample
    EXPECT_NEAR(chain->lead->y, 300.0f, 1e-3f);
    EXPECT_FALSE(chain->firstUpdate);
    Frames(60);
    // The driven rear ball approaches the path's speed and pushes its segment.
    EXPECT_NEAR(chain->rear->speed, 60.0f, 1.0f);
    EXPECT_GT(chain->rear->distance, 130.0f);
    EXPECT_TRUE(chain->rear->driven);
    EXPECT_FLOAT_EQ(chain->lead->speed, chain->rear->speed);
    ExpectInvariants(chain, "moving");
}

TEST_F(ChainMotion, AHoleStandsUnlessItsSidesAttract) {
    struct Case {
        const char* balls;
        bool pulls;
    };
    const Case cases[] = {
        {"RRGGGBB", false},  // red behind, blue ahead: the front stands
        {"RRGGGRR", true},   // the same colour on both sides pulls the front back
        {"RRGGG$R", true},   // a coin ahead of the hole pulls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balls);
        SetSpeeds(0, 0, 0);
        CCoolChain* chain = MakeChain({{c.balls, 100.0f}});
        Frame();
        for (int i = 2; i < 5; ++i) BallAt(chain, i)->Burst(BurstMatch);
        chain->RemoveDead();
        ASSERT_EQ(Describe(chain), std::string("RR|") + (c.balls + 5));
        CBall* front = BallAt(chain, 2);
        EXPECT_TRUE(front->segmentStart);
        EXPECT_FALSE(front->driven);
        const float before = front->distance;
        Frames(3);
        if (c.pulls) {
            EXPECT_LT(front->distance, before);
            EXPECT_LT(front->speed, 0.0f);
        } else {
            EXPECT_EQ(front->distance, before);
            EXPECT_EQ(front->speed, 0.0f);
        }
        ExpectInvariants(chain, "after the burst");
        scene.Clear();
    }
}

TEST_F(ChainMotion, PullBackGrowsByFiveAFramePerMatchingBall) {
    SetSpeeds(0, 0, 0);
    // Ahead of the hole R R, behind it R R: n = 1 + 1 + 2 = 4, so 20 units per second per frame.
    CCoolChain* chain = MakeChain({{"RR", 100.0f}, {"RR", 300.0f}});
    Frames(2);
    CBall* front = BallAt(chain, 2);
    EXPECT_FLOAT_EQ(front->speed, -20.0f);
    Frame(1.0f / 30.0f);  // whatever the frame's length
    EXPECT_FLOAT_EQ(front->speed, -40.0f);
    // Until the gap closes; then the four meet and burst as an ordinary match.
    for (int i = 0; i < 200 && chain->rear; ++i) {
        Frame();
        ExpectInvariants(chain, "pulling");
    }
    EXPECT_EQ(chain->rear, nullptr);
    ASSERT_EQ(g_popups.size(), 1u);
    EXPECT_EQ(g_popups[0].value, 400);
}

TEST_F(ChainMotion, SegmentsNeverRunIntoEachOther) {
    // A fast rear segment catches a standing one: it pushes it at touching distance, no ball
    // overlaps another, and the two become one.
    SetSpeeds(900, 900, 900);
    CCoolChain* chain = MakeChain({{"RG", 100.0f}, {"BY", 200.0f}});
    Frame();
    for (int i = 0; i < 20; ++i) {
        Frame();
        ExpectInvariants(chain, "closing at speed");
    }
    EXPECT_EQ(Describe(chain), "RGBY");
    EXPECT_NEAR(BallAt(chain, 2)->distance - BallAt(chain, 1)->distance, 32.0f, 1.0f);
}

TEST_F(ChainMotion, StopHoldsOnlyTheDrivenSegment) {
    SetSpeeds(60, 60, 60);
    CCoolChain* chain = MakeChain({{"GR", 100.0f}, {"RB", 400.0f}});
    Frames(30);
    chain->StartStop(2.0f);
    EXPECT_TRUE(chain->stopTimer.active);
    EXPECT_EQ(chain->stopAnchor.Get(), chain->rear);
    const float rear = chain->rear->distance;
    const float front = BallAt(chain, 2)->distance;
    Frames(30);
    EXPECT_EQ(chain->rear->distance, rear);
    EXPECT_LT(BallAt(chain, 2)->distance, front);  // the detached segment still pulls back
    Frames(100);  // 2 s have passed: the driven segment moves again
    EXPECT_FALSE(chain->stopTimer.active);
    EXPECT_GT(chain->rear->speed, 0.0f);
}

TEST_F(ChainMotion, BackDrivesEveryMovableSegmentBackwards) {
    SetSpeeds(60, 60, 60);
    CCoolChain* chain = MakeChain({{"RGB", 300.0f}, {"YPC", 500.0f}, {"OR", 700.0f}});
    Frame();
    BallAt(chain, 7)->kind |= BallKind::Frozen;  // a frozen segment stays put
    chain->StartStop(5.0f);
    chain->StartBack(1.0f, -500.0f);
    EXPECT_FALSE(chain->stopTimer.active);
    EXPECT_EQ(chain->backTarget, -1500.0f);
    const float frozenAt = BallAt(chain, 6)->distance;
    Frames(40);
    EXPECT_LT(chain->rear->speed, -1000.0f);
    EXPECT_LT(BallAt(chain, 3)->speed, -1000.0f);
    EXPECT_EQ(BallAt(chain, 6)->speed, 0.0f);
    EXPECT_EQ(BallAt(chain, 6)->distance, frozenAt);
    ExpectInvariants(chain, "backwards");
}

TEST_F(ChainMotion, RushDrivesBothChainsForTenSeconds) {
    SetSpeeds(10, 10, 10);
    BuildStraightPath(&path, Vec2{0, 300}, Vec2{100000, 300});
    CBezierPath second;
    BuildStraightPath(&second, Vec2{0, 100}, Vec2{100000, 100});
    CCoolChain* a = MakeChain({{"RG", 100.0f}, {"BY", 400.0f}}, 0);
    CCoolChain* b = MakeChain({{"PC", 100.0f}}, 1, &second);
    Frame();
    scene.PushChainsBack(1600.0f);
    Frames(120);
    EXPECT_NEAR(a->rear->speed, 1600.0f, 20.0f);
    EXPECT_NEAR(b->rear->speed, 1600.0f, 20.0f);
    EXPECT_TRUE(a->backTimer.active);
    Frames(9 * 60);
    EXPECT_FALSE(a->backTimer.active);
}

TEST_F(ChainMotion, LayersAndHittabilityAlongThePath) {
    // Three stretches: open, under the scenery with a value above 90, open again.
    PathSegment s[3];
    const float xs[4] = {0, 300, 500, 800};
    const float values[3] = {0, 95, 0};
    for (int i = 0; i < 3; ++i) {
        s[i].P0 = Vec2{xs[i], 300};
        s[i].P1 = Vec2{xs[i] + (xs[i + 1] - xs[i]) / 3, 300};
        s[i].P2 = Vec2{xs[i] + 2 * (xs[i + 1] - xs[i]) / 3, 300};
        s[i].P3 = Vec2{xs[i + 1], 300};
        s[i].value = values[i];
    }
    path.Build({s[0], s[1], s[2]});
    CCoolChain* chain = MakeChain({{"R", 100.0f}, {"G", 350.0f}, {"B", 480.0f}, {"Y", 700.0f}});
    BallAt(chain, 1)->pendingBonus = PendingBonus::STOP;
    Frames(2);
    struct Want {
        int layer;
        bool hittable;
    };
    const Want want[4] = {{11, true}, {9, false}, {11, false}, {9, true}};
    for (int i = 0; i < 4; ++i) {
        CBall* b = BallAt(chain, i);
        EXPECT_EQ(b->layer, want[i].layer) << i;
        EXPECT_EQ(b->hittable, want[i].hittable) << i;
    }
    // The sparkle goes with its ball.
    ASSERT_TRUE(BallAt(chain, 1)->bonusSparkle);
    EXPECT_EQ(BallAt(chain, 1)->bonusSparkle->layer, 9);
}

TEST_F(ChainMotion, WellMessages) {
    SetSpeeds(0, 0, 0);
    CCoolChain* chain = MakeChain({{"RGB", 700.0f}}, 1);
    Frame();
    EXPECT_TRUE(FrameMessages().empty());
    chain->rear->distance = 790.0f;  // the lead stands past the end
    EXPECT_EQ(FrameMessages(), (std::vector<std::pair<int, int>>{{ChainAtWell, 0}}));
    chain->rear->distance = 801.0f;  // the whole chain has gone in
    EXPECT_EQ(FrameMessages(), (std::vector<std::pair<int, int>>{{ChainDrained, 1}}));
    EXPECT_EQ(chain->rear, nullptr);  // drained chains burst their balls
    EXPECT_EQ(FrameMessages(), (std::vector<std::pair<int, int>>{{ChainEmpty, 0}}));
    const ObjectMessage& m = chain->message;
    EXPECT_EQ(m.enabled, 1);
    EXPECT_EQ(m.extra, 1);
    EXPECT_EQ(m.sender, chain);
}

TEST_F(ChainMotion, ALoopedPathWrapsAndHasNoWell) {
    // A closed square path of four straight sides, 1600 units round, on a boss level.
    PathSegment s[4];
    const Vec2 corners[5] = {{200, 100}, {600, 100}, {600, 500}, {200, 500}, {200, 100}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = corners[i], b = corners[i + 1];
        s[i].P0 = a;
        s[i].P1 = Vec2{a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3};
        s[i].P2 = Vec2{a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3};
        s[i].P3 = b;
    }
    path.Build({s[0], s[1], s[2], s[3]});
    const float length = path.TotalLength();
    params.BEGIN_SPEED = params.NORMAL_SPEED = params.END_SPEED = 300.0f;
    UseLevel(1, true, {"01230123"});
    CCoolChain* chain = MakeChain({{"RGBYRGBY", length - 150.0f}});
    ASSERT_TRUE(chain->isBossChain);
    ASSERT_TRUE(chain->looped);
    for (int i = 0; i < 90; ++i) {
        for (const auto& m : FrameMessages()) ADD_FAILURE() << "message " << m.first;
        ExpectInvariants(chain, "round the loop");
    }
    // The lead has gone round: its distance runs on, its place is near the start again.
    EXPECT_GT(chain->lead->distance, length);
    const Vec2 at = path.PointAt(std::fmod(chain->lead->distance, length));
    EXPECT_NEAR(chain->lead->x, at.x, 1e-3f);
    EXPECT_NEAR(chain->lead->y, at.y, 1e-3f);
    EXPECT_EQ(chain->WrapDistance(length + 10.0f), std::fmod(length + 10.0f, length));
    EXPECT_FALSE(chain->IsTooLong());
}

TEST_F(ChainMotion, ABossChainTooLongForItsLoopLosesItsLead) {
    UseLevel(1, true, {"0"});
    std::string balls(23, 'R');  // from rear to lead 22 x 32 = 704 > 800 - 96
    for (size_t i = 0; i < balls.size(); i += 2) balls[i] = 'G';
    CCoolChain* chain = MakeChain({{balls, 0.0f}});
    EXPECT_TRUE(chain->IsTooLong());
    Frame();
    EXPECT_EQ(chain->BallCount(), 22);
    EXPECT_FALSE(chain->IsTooLong());
}

TEST_F(ChainMotion, SeededInsertionsAndBurstsKeepTheListsRules) {
    SetSpeeds(80, 50, 40, 200);
    BuildStraightPath(&path, Vec2{0, 300}, Vec2{30000, 300});
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        RandomSeed(seed);
        std::mt19937 pick(seed);
        std::string balls;
        for (int i = 0; i < 40; ++i) balls += "RGBY"[pick() % 4];
        CCoolChain* chain = MakeChain({{balls, 100.0f}});
        Frame();
        for (int step = 0; step < 300 && chain->rear; ++step) {
            const int count = chain->BallCount();
            CBall* target = BallAt(chain, static_cast<int>(pick() % static_cast<unsigned>(count)));
            switch (pick() % 4) {
                case 0:
                    (void)Shoot(chain, target, pick() % 2 == 0, KindOf("RGBY"[pick() % 4]));
                    break;
                case 1:
                    chain->KillBall(target);
                    break;
                default:
                    break;
            }
            ExpectLinks(chain, "after the step " + std::to_string(step));
            Frame();
            ExpectInvariants(chain, "after the frame " + std::to_string(step));
            if (HasFatalFailure()) return;
        }
        scene.Clear();
        Frame();
    }
}

TEST_F(ChainMotion, RemovingABallClearsWhatPointedAtIt) {
    CCoolChain* chain = MakeChain({{"RGBYP", 100.0f}});
    Frame();
    chain->markedBall = BallAt(chain, 1);
    chain->goldBall = BallAt(chain, 2);
    chain->stopAnchor = BallAt(chain, 3);
    for (int i = 1; i <= 3; ++i) BallAt(chain, i)->Burst(BurstMatch);
    chain->RemoveDead();
    EXPECT_FALSE(chain->markedBall);
    EXPECT_FALSE(chain->goldBall);
    EXPECT_FALSE(chain->stopAnchor);
    EXPECT_EQ(Describe(chain), "R|P");
    // The driven flag, and with STOP the stop anchor, pass to the next live ball.
    chain->StartStop(3.0f);
    chain->rear->Burst(BurstMatch);
    chain->RemoveDead();
    EXPECT_TRUE(chain->rear->driven);
    EXPECT_EQ(chain->stopAnchor.Get(), chain->rear);
}

TEST_F(ChainMotion, BallsAndChainsForgetEachOther) {
    CCoolChain* chain = MakeChain({{"RGB", 100.0f}});
    Frame();
    {
        // A ball deleted while still linked leaves the list whole.
        CBall ball(&scene);
        ball.Init(0, 0, BallKind::Colour4, chain);
        CBall* first = chain->rear;
        ball.next = first->next;
        ball.prev = first;
        first->next->prev = &ball;
        first->next = &ball;
    }
    EXPECT_EQ(Describe(chain), "R|GB");  // the ball after the hole starts a segment
    chain->DetachBall(chain->rear);
    EXPECT_EQ(Describe(chain), "GB");
    EXPECT_TRUE(chain->rear->segmentStart);
    EXPECT_TRUE(chain->rear->driven);
    CBall* kept = chain->rear;
    scene.DeleteChains();  // a lost life: the balls stay with the scene for now
    EXPECT_EQ(kept->chain, nullptr);
    Frame();
}

TEST_F(ChainMotion, Answers) {
    CCoolChain* empty = MakeChain({{"R", 100.0f}});
    empty->BurstAll();
    EXPECT_EQ(empty->BallCount(), 0);
    EXPECT_EQ(empty->LeadDistance(), -1000.0f);
    EXPECT_EQ(empty->LeadPosition().x, -1000.0f);
    EXPECT_EQ(empty->LeadFraction(), 0.0f);
    EXPECT_EQ(empty->RandomBall(), nullptr);
    EXPECT_EQ(empty->RandomColour(), 1);
    EXPECT_TRUE(empty->IsCleared());

    CCoolChain* chain = MakeChain({{"$B$", 300.0f}}, 1);
    Frame();
    EXPECT_EQ(chain->BallCount(), 3);
    EXPECT_EQ(chain->LeadDistance(), 364.0f);
    EXPECT_NEAR(chain->LeadFraction(), 364.0f / path.TotalLength(), 1e-5f);
    EXPECT_EQ(chain->SegmentEnd(chain->rear), chain->lead);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(chain->RandomColour(), 2);  // coins have no colour
        CBall* b = chain->RandomColouredBall();
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(IsOrdinaryKind(b->kind));
    }
    EXPECT_EQ(chain->RandomKindlessBall(), nullptr);
    EXPECT_EQ(chain->RandomCarrierBall(), nullptr);
    BallAt(chain, 1)->pendingBonus = PendingBonus::BACK;
    EXPECT_EQ(chain->RandomCarrierBall(), BallAt(chain, 1));
    EXPECT_FALSE(chain->IsCleared());

    // Only special balls left: cleared, and the chain stops.
    BallAt(chain, 1)->Burst(BurstSilent);  // a carrier lives on, its code gone
    BallAt(chain, 1)->Burst(BurstSilent);
    chain->RemoveDead();
    EXPECT_EQ(Describe(chain), "$|$");
    EXPECT_TRUE(chain->IsCleared());
    EXPECT_FALSE(chain->rear->driven);
}

TEST_F(ChainMotion, ABossChainWithOneBallIsClearedAndBurstsIt) {
    UseLevel(1, true, {"0"});
    CCoolChain* chain = MakeChain({{"RG", 300.0f}});
    Frame();
    EXPECT_FALSE(chain->IsCleared());
    chain->KillBall(chain->lead);
    EXPECT_TRUE(chain->IsCleared());
    EXPECT_EQ(chain->BallCount(), 0);
}

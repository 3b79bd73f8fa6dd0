// Bonus balls and a boss on the demo levels' paths, drawn headless with the archive's
// pictures: each bonus kind fires on a demo chain and the read-back picture shows what it did;
// a boss runs its cycle and fires a projectile that reaches the launcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chain_fixture.h"
#include "engine/object_type.h"
#include "engine/smooth_value.h"
#include "game/coin.h"
#include "game/crystal.h"
#include "game/fire_ball.h"
#include "game/one_lightning.h"
#include "game/scorpion.h"
#include "game/snake_part.h"
#include "particles/particle_manager.h"
#include "support/headless.h"

namespace {

// Draws chains, a boss and pickups on a headless OpenGL device and judges them by the colour of
// small patches of the read-back picture, next to checks of the game state. SetUp installs the
// device and a texture manager globally and builds the path from a level record. Draw renders the
// scene and reads it back, and Mean samples that last picture, so a test has to step its frames,
// call Draw and only then sample.
class BonusRender : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        // The skip returns from SetUp at once and the test body does not run. TearDown still does,
        // with archive empty, which reset() accepts.
        if (!gl.Ok()) GTEST_SKIP() << "no headless OpenGL";
        SetGraphicsDevice(gl.device.get());
        archive = std::make_unique<CTextureManager>(gl.device.get());
        SetTextureManager(archive.get());
        UsePathOf(LevelKey{1, 1, 0}, &path);
    }
    void TearDown() override {
        // The base class tears down first, while the texture manager still exists; the manager
        // goes before gl, whose device it was given as a raw pointer.
        ChainTest::TearDown();
        archive.reset();
    }
    // Returns void and hands the path back through out because the ASSERT macros need a void
    // function. A failed one leaves only this helper, and the caller carries on.
    void UsePathOf(LevelKey key, CBezierPath* out) {
        LevelRecord& demo = GetLevelTable().Record(key);
        GetLevelTable().LoadLevelShapes(demo.key);
        demo.ConvertShapes();
        ASSERT_FALSE(demo.pathSegments.empty());
        out->Build(demo.pathSegments[0]);
        ASSERT_GT(out->TotalLength(), 600.0f);
    }
    void Draw() {
        gl.device->BeginScene();
        // The background of 40 per channel lies below the limit of 80 in Blank, so a spot where
        // nothing is drawn reads as blank.
        gl.device->Clear(MakeArgb(255, 40, 40, 40));
        scene.Draw();
        gl.device->EndScene();
        ASSERT_TRUE(gl.Read());
    }
    // Averages the 10 x 10 pixels from -5 to +4 around the point, so one odd pixel of a ball's
    // picture cannot decide a check.
    Pixel Mean(Vec2 at) const {
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -5; dy < 5; ++dy)
            for (int dx = -5; dx < 5; ++dx) {
                const Pixel p = gl.At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
                r += p.r, g += p.g, b += p.b, ++n;
            }
        return Pixel{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n),
                     static_cast<uint8_t>(b / n), 255};
    }
    // The sums are done in int, so adding 60 to a channel cannot wrap. (200, 100, 90) is reddish;
    // (150, 100, 40) is not, as 150 does not exceed 160.
    static bool Reddish(Pixel p) { return p.r > p.g + 60 && p.r > p.b + 60; }
    static bool Greenish(Pixel p) { return p.g > p.r + 40 && p.g > p.b + 20; }
    static bool Bluish(Pixel p) { return p.b > p.r + 50 && p.b > p.g + 20; }
    static bool Blank(Pixel p) { return p.r < 80 && p.g < 80 && p.b < 80; }
    static Vec2 At(const CBall* b) { return Vec2{b->x, b->y}; }

    CHeadlessDevice gl;
    std::unique_ptr<CTextureManager> archive;
};

}  // namespace

TEST_F(BonusRender, EachBonusKindShowsItsEffect) {
    enum Effect { Blasted, Painted, BombedGreens, Iced, Stopped, WentBack, Removed, Struck };
    struct Case {
        std::uint32_t kind;
        const char* balls;
        int bonusAt;
        int paint;
        Effect effect;
    };
    const Case cases[] = {
        {BallKind::FIREBALL, "RGBYRGBYRGBYRGB", 7, 0, Blasted},
        {BallKind::RECOLOR, "RRRRRRRRRRRRRRR", 7, 2, Painted},
        {BallKind::DESTROY, "RGBYRGBYRGBYRGB", 7, 1, BombedGreens},
        {BallKind::FREEZE, "RRRRRRRRRRRRRRR", 7, 0, Iced},
        {BallKind::STOP, "RGBYRGBYRGBYRGB", 7, 0, Stopped},
        {BallKind::BACK, "RGBYRGBYRGBYRGB", 7, 0, WentBack},
        {BallKind::PRICEL, "RGBYRGBYRGBYRGB", 7, 0, Removed},
        {BallKind::LIGHTING, "RGBYRGBYRGBYRGB", 7, 0, Struck},
    };
    CPlayerProfile& profile = GetPlayerProfile();
    // Level 3 lets the bomb take all four greens of its row. Level 0 keeps paint and blast to two
    // balls each way, so balls further out can be checked as untouched.
    profile.stopLevel = profile.backLevel = profile.pricelLevel = profile.destroyLevel = 3;
    profile.recolorLevel = profile.fireballLevel = profile.freezeLevel = profile.lightingLevel = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balls + std::string(" kind ") + std::to_string(c.kind));
        // Only the stop and back cases need a driven chain. The others stand still, so places
        // recorded before the bonus fires can be sampled afterwards.
        const bool moving = c.effect == Stopped || c.effect == WentBack;
        params.NORMAL_SPEED = params.BEGIN_SPEED = params.END_SPEED = moving ? 40.0f : 0.0f;
        UseLevel();
        CCoolChain* chain = MakeChain({{c.balls, 300.0f}});
        Frames(2);
        CBall* bonus = BallAt(chain, c.bonusAt);
        bonus->paintColour = c.paint;
        bonus->SetKind(c.kind);
        Frames(2);
        // Places and kinds are copied because balls disappear once the bonus fires. Index i keeps
        // meaning the i-th ball from the rear, and at.back() is the lead's old place.
        std::vector<Vec2> at;
        std::vector<std::uint32_t> kinds;
        for (const CBall* b = chain->rear; b; b = b->next) {
            at.push_back(At(b));
            kinds.push_back(b->kind);
        }
        Draw();
        EXPECT_FALSE(Blank(Mean(at[c.bonusAt]))) << "the bonus ball is drawn";
        const Pixel iceBefore = Mean(at[c.bonusAt + 1]);
        const float leadBefore = chain->lead->distance;

        bonus->ActivateBonus();
        // Ice spreads outwards over time, so it gets 40 frames to cover the neighbour; 3 are
        // enough for paint. Both are checked here, before the long wait, and have nothing left to
        // check in the switch below.
        Frames(c.effect == Iced ? 40 : 3);
        if (c.effect == Painted) {
            Draw();
            // The reach at level 0 is 3 x 32 = 96 units, strictly less: balls 1 and 2 places away
            // (32 and 64) turn blue, the one 4 places away (128) stays red.
            EXPECT_TRUE(Bluish(Mean(at[c.bonusAt + 1])));
            EXPECT_TRUE(Bluish(Mean(at[c.bonusAt - 2])));
            EXPECT_TRUE(Reddish(Mean(at[c.bonusAt + 4])));
        } else if (c.effect == Iced) {
            Draw();
            const Pixel p = Mean(at[c.bonusAt + 1]);
            EXPECT_GT(p.g + p.b, iceBefore.g + iceBefore.b + 60) << "the ice covers it";
        }
        Frames(240);  // the bursts' sparks fade
        Draw();
        switch (c.effect) {
            case Blasted:
                for (int d : {-2, -1, 0, 1, 2}) EXPECT_TRUE(Blank(Mean(at[c.bonusAt + d]))) << d;
                EXPECT_FALSE(Blank(Mean(at[c.bonusAt + 4])));
                break;
            case BombedGreens:
                // Four colours in turn: the holes close on nothing, every other ball stays.
                for (size_t i = 0; i < at.size(); ++i) {
                    // The bomb's own kind was recorded after SetKind, so it is not Colour2 and has
                    // to be matched by its index.
                    const bool gone =
                        kinds[i] == BallKind::Colour2 || static_cast<int>(i) == c.bonusAt;
                    EXPECT_EQ(Blank(Mean(at[i])), gone) << i;
                    if (kinds[i] == BallKind::Colour1) {
                        EXPECT_TRUE(Reddish(Mean(at[i]))) << i;
                    }
                }
                break;
            case Stopped:
                EXPECT_NEAR(chain->rear->distance, 300.0f, 20.0f) << "the driven part stands";
                EXPECT_TRUE(Blank(Mean(at[c.bonusAt])));
                // Sampled at the rear's present position, not at[0], because this chain was moving
                // before the stop.
                EXPECT_TRUE(Reddish(Mean(At(chain->rear))));
                break;
            case WentBack:
                EXPECT_LT(chain->lead->distance, leadBefore - 100.0f);
                EXPECT_TRUE(Blank(Mean(at.back()))) << "the lead has left its place";
                break;
            case Removed:
                EXPECT_TRUE(Blank(Mean(at[c.bonusAt])));
                EXPECT_TRUE(GetPlayerProfile().activeEffects & EffectFlag::PRICEL);
                break;
            case Struck: {
                int gone = 0;
                for (size_t i = 0; i < at.size(); ++i)
                    if (static_cast<int>(i) != c.bonusAt && Blank(Mean(at[i]))) ++gone;
                // Four strikes at level 0; a hole that closes moves the balls ahead back.
                EXPECT_GE(gone, 4);
                EXPECT_EQ(chain->BallCount(), 15 - 1 - 4);
                break;
            }
            case Painted:
            case Iced:
                break;
        }
        scene.Clear();
        Frame();
    }
}

TEST_F(BonusRender, BossRunsItsCycleAndItsShotReachesTheLauncher) {
    CBezierPath loop;
    UsePathOf(LevelKey{2, 2, 1}, &loop);
    params.NORMAL_SPEED = 60.0f;
    params.BOSS_TIME_ACCELERATION = 1.5f;
    params.BOSS_TIME_CREISER = 1.0f;
    params.BOSS_TIME_CREISER_MAX = 2.0f;
    params.BOSS_RED_SPEED = 240.0f;
    // The string has 25 codes, matching the 25 balls asked for when the chain is created below.
    UseLevel(1, true, {"0123401234012340123401234"});
    GetPlayerProfile().savedChains[0].clear();
    CCoolChain* chain = scene.CreateChain<CCoolChain>(0, &loop, 0, 25, 0.0f, -800.0f, 0);
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(chain->isBossChain);
    input.launcherX = 400.0f;
    input.launcherY = 560.0f;
    std::vector<int> states;
    bool hit = false;
    CGameObject* sender = nullptr;
    // At most 3600 steps of 1/60 s, one minute of game time. Leaving at the first hit also means
    // no further Update runs before sender is examined.
    for (int i = 0; i < 60 * 60 && !hit; ++i) {
        if (chain->bossState == 6 && chain->markedBall) {
            // A red ball flies straight at the launcher.
            chain->markedBall->kind = BallKind::Colour1;
        }
        // Stepped by hand because the messages returned by Update have to be searched. The clock
        // advances first, so the smooth values and the scene see the same time.
        input.time += 1.0f / 60.0f;
        TickSmoothValues(input.time);
        for (ObjectMessage* m : *scene.Update(&input, 0))
            if (m->messageClass == BossShotHit) {
                hit = true;
                sender = m->sender;
            }
        // Stores a state only when it differs from the last one: 1, 1, 4, 4, 6 becomes {1, 4, 6}.
        if (states.empty() || states.back() != chain->bossState) states.push_back(chain->bossState);
        if (i == 600) {
            Draw();
            ASSERT_TRUE(chain->headPart);
            EXPECT_TRUE(chain->headPart->visible);
            EXPECT_FALSE(Blank(Mean(Vec2{chain->headPart->x, chain->headPart->y})))
                << "the boss's head is drawn over its front ball";
        }
    }
    EXPECT_TRUE(hit) << "no shot reached the launcher";
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->type, TypeFireBall);
    // It entered, accelerated, cruised, braked with a marked ball and fired.
    for (int s : {1, 4, 6, 8})
        EXPECT_NE(std::find(states.begin(), states.end(), s), states.end()) << s;
}

TEST_F(BonusRender, PickupsRunnerAndBoltAreDrawnFromTheirPictures) {
    input.launcherX = 400.0f;
    input.launcherY = 5000.0f;  // nothing is caught
    auto* coin = new CCoin(&scene);
    scene.AddObject(coin, kPickupLayer, TypeCoin, 0);
    coin->Init(200.0f, 200.0f, 0.0f, 0.0f, 0);
    // Zeroed after Init so that Init cannot overwrite it; the coin has to be still at (200, 200)
    // when its patch is sampled two frames later. The crystal is treated the same way.
    coin->acceleration = Vec2{};
    auto* crystal = new CCrystal(&scene);
    scene.AddObject(crystal, kPickupLayer, TypeCrystal, 0);
    crystal->Init(300.0f, 200.0f, 0.0f, 0.0f, 2);
    crystal->acceleration = Vec2{};
    auto* runner = static_cast<CScorpion*>(scene.CreateObject(9, TypeScorpion, 0));
    runner->Setup();
    runner->SetPosition(450.0f, 200.0f);
    auto* bolt = static_cast<COneLightning*>(scene.CreateObject(13, TypeOneLightning, 0));
    bolt->Init(600.0f, 50.0f, 0.0f);
    Frames(2);
    GetParticleManager()->ClearCache();
    Draw();
    const Pixel gold = Mean(Vec2{200.0f, 200.0f});
    EXPECT_GT(gold.r, 150);
    EXPECT_GT(gold.g, 100);
    EXPECT_LT(gold.b, gold.g) << "a coin is golden";
    EXPECT_TRUE(Bluish(Mean(Vec2{300.0f, 200.0f}))) << "a crystal of colour index 2 is blue";
    const Pixel lava = Mean(Vec2{450.0f, 200.0f});
    EXPECT_GT(lava.r, lava.b + 60) << "the lava runner glows";
    // The bolt wanders within its 52-unit strip: some pixel of the strip's row is lit.
    int lit = 0;
    // Columns 574 to 625 are the 52 units centred on the bolt's x of 600, read at row 300, well
    // below its start at 50. Red and blue above 120 stand clear of the background's 40.
    for (int x = 574; x < 626; ++x) {
        const Pixel p = gl.At(x, 300);
        if (p.r > 120 && p.b > 120) ++lit;
    }
    EXPECT_GT(lit, 0) << "the bolt reaches down from the ball";
}

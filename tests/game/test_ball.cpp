// The ball object: its look per kind, its atlas cell, roll and frames, the slide into its slot,
// the overlays it draws, and what a burst throws out and adds by kind, carrier and mode.
#include <gtest/gtest.h>

#include <cmath>

#include "chain_fixture.h"
#include "engine/object_type.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "support/pictures.h"

namespace {

class BallTest : public ChainTest {
protected:
    // The base set-up comes first because it creates the texture manager that reads from store.
    // The pictures must be in place before a test makes its first ball. The atlas of 272 x 2040
    // holds 8 columns and 60 rows of 34-unit cells.
    void SetUp() override {
        ChainTest::SetUp();
        // Small stand-in pictures under the ball's picture names, so every look has a texture
        // of its own.
        store.files[kBallAtlas] = EncodePngBytes(SolidPicture(272, 2040, 200, 0, 0));
        // In the order of the ball's picture numbers. The heights hold whole cells: 1080 is 30
        // frames of 36, and 259 is 7 rows of 37.
        const int sizes[PictureCount][2] = {{38, 190},  {36, 1080}, {36, 1080}, {36, 1080},
                                            {36, 1080}, {37, 37},   {37, 259},  {36, 1080},
                                            {36, 1080}, {38, 38},   {68, 1020}};
        for (int i = 0; i < PictureCount; ++i)
            store.files[kBallPictureNames[i]] = EncodePngBytes(
                SolidPicture(sizes[i][0], sizes[i][1], static_cast<uint8_t>(10 * i), 50, 50));
    }
    CBall* NewBall(std::uint32_t kind) {
        auto* b = static_cast<CBall*>(scene.CreateObject(kBallLayer, TypeBall, 0));
        // The ball gets no chain, so these tests see it without neighbours or a path moving it.
        b->Init(100.0f, 100.0f, kind, nullptr);
        return b;
    }
    // The target takes a gain at once, while the shown value would still be gliding towards it.
    float ProgressTarget() const { return GetPlayerProfile().progressCounter.target; }
};

}  // namespace

TEST_F(BallTest, ConstructionAndInit) {
    // Built directly rather than through the factory, to see the defaults before Init has changed
    // anything.
    CBall ball(&scene);
    EXPECT_EQ(ball.type, TypeBall);
    EXPECT_EQ(ball.kind, BallKind::Colour1);
    EXPECT_EQ(ball.frameCount, 1);
    EXPECT_TRUE(ball.matchArmed);
    EXPECT_FALSE(ball.driven);
    CBall* b = NewBall(BallKind::Colour4);
    EXPECT_EQ(b->width, 34.0f);
    EXPECT_EQ(b->pictureName, kBallAtlas);
    EXPECT_NE(b->texture, nullptr);
    EXPECT_EQ(b->fuse.value, 10.0f);  // no fuse runs
    EXPECT_EQ(b->kind, BallKind::Colour4);
    for (const TextureRecord& r : b->pictures) EXPECT_NE(r.texture, nullptr);
    EXPECT_FALSE(b->bonusSparkle);  // made only for a carrier
}

TEST_F(BallTest, LookOfEachKind) {
    struct Case {
        std::uint32_t kind;
        int paint;
        float size;
        int picture;  // BallPicture, or -1 for the atlas
        int frames;
        const char* effect;  // attached effect, or null
        float fuse;          // fuse value afterwards
    };
    const Case cases[] = {
        {BallKind::AllColours, 0, 36, PicturePricel, 30, nullptr, 10.0f},
        {BallKind::FIREBALL, 0, 36, PictureFireball, 30, nullptr, 0.3f},
        {BallKind::LIGHTING, 0, 36, PictureLightBall, 30, nullptr, 0.3f},
        {BallKind::BACK, 0, 36, PictureBack, 30, nullptr, 0.3f},
        {BallKind::PRICEL, 0, 36, PicturePricel, 30, nullptr, 0.3f},
        {BallKind::RECOLOR, 2, 37, PicturePlate, 1, "Particles\\PaintBall_shar_3.prs", 0.3f},
        {BallKind::FREEZE, 0, 36, PictureFreezeBall, 30, nullptr, 0.3f},
        {BallKind::STOP, 0, 36, PictureStop, 30, nullptr, 0.3f},
        {BallKind::Gold, 0, 34, PictureGold, 30, "Particles\\SBonusGoldRun.prs", 10.0f},
        {BallKind::GoldShot, 0, 34, PictureGold, 30, "Particles\\SBonusGoldRun.prs", 10.0f},
        {BallKind::DESTROY, 6, 37, PicturePlate, 1, "Particles\\DestroyBall_fitil_7.prs", 0.3f},
        {BallKind::Frozen | BallKind::Colour2, 0, 34, -1, 1, "Particles\\BonusFreezePar.prs", 0.3f},
        {BallKind::Coin, 0, 34, -1, 1, nullptr, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Gold and GoldShot share one effect file; without this the second would come from the
        // cache and have no name to compare.
        GetParticleManager()->ClearCache();
        CBall* b = NewBall(BallKind::Colour1);
        // Set before SetKind, which picks the effect file by it: paint colour 2 asks for file 3
        // and colour 6 for file 7.
        b->paintColour = c.paint;
        b->SetKind(c.kind);
        EXPECT_EQ(b->width, c.size);
        EXPECT_EQ(b->height, c.size);
        EXPECT_EQ(b->frameCount, c.frames);
        EXPECT_EQ(b->texture,
                  c.picture < 0 ? b->managedRecord.texture : b->pictures[c.picture].texture);
        EXPECT_FLOAT_EQ(b->fuse.value, c.fuse);
        CParticleSystem* e = b->kindEffect.Get();
        if (c.effect) {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->name, c.effect);
            // The effect of a gold shot runs on the ball layer itself; the other kinds have theirs
            // one layer above.
            EXPECT_EQ(e->layer, c.kind == BallKind::GoldShot ? kBallLayer : kBallLayer + 1);
        } else {
            EXPECT_EQ(e, nullptr);
        }
    }
}

TEST_F(BallTest, ABonusBallRepaintedToAColourGetsThePlainLookBack) {
    CBall* b = NewBall(BallKind::Colour1);
    b->paintColour = 3;
    b->SetKind(BallKind::RECOLOR);
    // Kept as a raw pointer because the ball lets go of its effect on the next change, while the
    // effect itself lives on in the scene.
    CParticleSystem* paint = b->kindEffect.Get();
    ASSERT_NE(paint, nullptr);
    b->SetKind(BallKind::Colour4);
    EXPECT_EQ(b->texture, b->managedRecord.texture);
    EXPECT_EQ(b->width, 34.0f);
    EXPECT_EQ(b->frameCount, 1);
    EXPECT_EQ(b->kindEffect.Get(), nullptr);
    EXPECT_EQ(paint->finishEmitters, 1);  // the old effect winds down by itself
    // Setting the same kind again changes nothing.
    b->age = 3.0f;
    b->SetKind(BallKind::Colour4);
    // An age of 3 that survives shows that the look was not started over.
    EXPECT_EQ(b->age, 3.0f);
}

TEST_F(BallTest, AtlasCellRollAndFrames) {
    struct Case {
        std::uint32_t kind;
        float phase;
        float freeze;
        float wantX;
        float wantY;  // < 0: frame row of the age (checked separately)
    };
    // The column is the colour index times 34, so Colour3 gives 68. A plain, frozen or coin ball
    // takes its row from the roll phase at 60 rows a turn: pi gives 30, 6.2 gives 59 and 1.0 gives
    // 9. Gold ignores the phase here and goes by the freeze amount: row 29 at 0 and row 15 at 0.5.
    const Case cases[] = {
        {BallKind::Colour3, 3.14159265f, 0.0f, 68.0f, 30.0f * 34.0f},
        {BallKind::Colour7, 0.0f, 0.0f, 6.0f * 34.0f, 0.0f},
        {BallKind::Coin, 6.2f, 0.0f, 7.0f * 34.0f, 59.0f * 34.0f},
        {BallKind::Colour2 | BallKind::Frozen, 1.0f, 1.0f, 34.0f, 9.0f * 34.0f},
        {BallKind::Gold, 0.0f, 0.5f, 34.0f, 15.0f * 34.0f},
        {BallKind::Gold, 0.0f, 0.0f, 34.0f, 29.0f * 34.0f},
        {BallKind::FIREBALL, 0.0f, 0.0f, 0.0f, -1.0f},
        {BallKind::DESTROY, 0.0f, 0.0f, 0.0f, 0.0f},
        {BallKind::AllColours, 2.0f, 0.0f, 0.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CBall* b = NewBall(BallKind::Colour1);
        b->SetKind(c.kind);
        b->rollPhase = c.phase;
        b->freezeAmount = c.freeze;
        b->Update(&input);  // the first update has no time step
        b->age = 0.5f;      // frame 15 of 30
        // The time has not moved since the first update, so the age stays 0.5 and picks frame 0.5
        // x 30 = 15.
        b->Update(&input);
        EXPECT_EQ(b->sourceX, c.wantX);
        if (c.wantY >= 0.0f)
            EXPECT_EQ(b->sourceY, c.wantY);
        else
            EXPECT_EQ(b->sourceY, 15.0f * b->height);
    }
}

TEST_F(BallTest, RollFollowsSpeedAndAngleFollowsTheTangent) {
    CBall* b = NewBall(BallKind::Colour1);
    b->Update(&input);
    b->tangent = Vec2{0.0f, 1.0f};   // down the screen
    b->speed = 34.0f * 3.14159265f;  // half a turn per second: one ball width is pi x 34
    input.time += 0.25f;
    b->Update(&input);
    // The distance 34 pi x 0.25 divided by the radius 17 is pi / 2, a quarter turn in a quarter
    // second.
    EXPECT_NEAR(b->rollPhase, 3.14159265f / 2.0f, 1e-3f);
    // The angle is the negative of the tangent's direction, so a tangent along +y gives -pi / 2.
    EXPECT_NEAR(b->angle, -3.14159265f / 2.0f, 1e-5f);
    EXPECT_FALSE(b->movingBack);
    b->speed = -b->speed * 2.0f;  // backwards: the phase wraps into 0..2 pi
    input.time += 0.25f;
    b->Update(&input);
    EXPECT_TRUE(b->movingBack);
    EXPECT_GE(b->rollPhase, 0.0f);
    EXPECT_LT(b->rollPhase, 6.2832f);
    // Twice the speed backwards takes off pi: pi / 2 - pi = -pi / 2, which wraps to 3 pi / 2.
    EXPECT_NEAR(b->rollPhase, 3.14159265f * 1.5f, 1e-3f);
    // The special shot of value 1 freezes the roll.
    GetPlayerProfile().shotType = 1;
    // The speed is still set and the time moves on, so an unchanged phase can come from the shot
    // type alone.
    const float phase = b->rollPhase;
    input.time += 0.25f;
    b->Update(&input);
    EXPECT_EQ(b->rollPhase, phase);
}

TEST_F(BallTest, SlideTakesAFifthPer120thAndNeverOvershoots) {
    CBall* b = NewBall(BallKind::Colour1);
    b->Update(&input);
    b->insertion.remaining = b->insertion.initial = 20.0f;
    input.time += 1.0f / 120.0f;
    b->Update(&input);
    EXPECT_TRUE(b->inserting);
    // One step of 1/120 s takes a fifth of 20, which is 4, and leaves 16.
    EXPECT_NEAR(b->insertion.remaining, 16.0f, 1e-4f);
    EXPECT_NEAR(b->insertion.step, 4.0f, 1e-5f);
    // A long frame (a slow machine) ends the slide at the slot instead of past it.
    input.time += 0.5f;
    b->Update(&input);
    // Half a second is sixty such steps; at a fifth apiece that is twelve times the distance left,
    // so the step has to stop at the remaining 16.
    EXPECT_EQ(b->insertion.remaining, 0.0f);
    input.time += 1.0f / 60.0f;
    b->Update(&input);
    // The flag falls one update after the distance has reached zero, and wasInserting then tells
    // that the slide has just ended.
    EXPECT_FALSE(b->inserting);
    EXPECT_TRUE(b->wasInserting);
}

namespace {

// One row of the burst table: how the ball is prepared and with which mode it bursts, then what
// must come out.
struct BurstCase {
    const char* name;
    std::uint32_t kind;
    // The hidden bonus as its number, 0 for none; in the table 8 turns the ball into RECOLOR and 1
    // into STOP.
    int pending;
    bool crystals;
    int levelKind;
    bool scripted;
    // As the rows use it: 0 is silent, 1 a match, 2 an effect and 4 the explosion alone.
    int mode;
    // what comes out
    int crystalsThrown;
    int coinsThrown;
    // The expected gain in progress: 1 for a match and 0.7 for an effect on a normal level, and a
    // share of INC_KOLBA for scripted balls on a special one.
    float progress;
    bool alive;
    // The kind is checked for dead balls too: a plain burst leaves it as it was, while a carrier
    // matched with a known bonus takes on the bonus kind.
    std::uint32_t kindAfter;
    int explosion;  // file number, 0 for none
};

}  // namespace

TEST_F(BallTest, WhatABurstThrowsOutAndAdds) {
    // That is 100 / 7, about 14.29 a ball, because the strings "0123" and "456" set below hold
    // seven codes.
    const float special = 100.0f / 7.0f;  // INC_KOLBA over the strings' total length
    const BurstCase cases[] = {
        {"match", BallKind::Colour1, 0, false, 0, false, 1, 0, 0, 1.0f, false, 1, 1},
        {"crystals in a match", BallKind::Colour2, 0, true, 0, false, 1, 3, 0, 1.0f, false, 2, 2},
        {"crystals by an effect", BallKind::Colour1, 0, true, 0, false, 2, 3, 0, 0.7f, false, 1, 1},
        {"crystals need mode 1 or 2", BallKind::Colour1, 0, true, 0, false, 9, 0, 0, 1.0f, false, 1,
         1},
        {"coin in a match", BallKind::Coin, 0, false, 0, false, 1, 0, 0, 1.0f, false, 0x80, 1},
        {"coin by an effect", BallKind::Coin, 0, false, 0, false, 2, 0, 1, 0.7f, false, 0x80, 1},
        {"colour 7", BallKind::Colour7, 0, false, 0, false, 1, 0, 0, 1.0f, false, 0x40, 7},
        {"carrier in a match", BallKind::Colour3, 8, false, 0, false, 1, 0, 0, 1.0f, true,
         BallKind::RECOLOR, 3},
        {"carrier, explosion only", BallKind::Colour3, 8, false, 0, false, 4, 0, 0, 0.0f, false, 4,
         3},
        {"carrier, silent", BallKind::Colour3, 8, false, 0, false, 0, 0, 0, 0.0f, true, 4, 0},
        {"carrier by an effect", BallKind::Colour3, 64, false, 0, false, 2, 0, 0, 0.7f, false, 4,
         3},
        {"carrier of a stop", BallKind::Colour1, 1, false, 0, false, 1, 0, 0, 1.0f, true,
         BallKind::STOP, 1},
        {"fire ball by an effect", BallKind::FIREBALL, 0, false, 0, false, 2, 0, 0, 0.0f, true,
         BallKind::FIREBALL, 0},
        {"frozen colour by an effect", BallKind::Colour2 | BallKind::Frozen, 0, false, 0, false, 2,
         0, 0, 0.7f, false, 0x402, 2},
        {"silent on a normal level", BallKind::Colour1, 0, false, 0, false, 0, 0, 0, 0.0f, false, 1,
         0},
        {"explosion only", BallKind::Colour1, 0, false, 0, false, 4, 0, 0, 0.0f, false, 1, 1},
        {"scripted on a special level", BallKind::Colour1, 0, false, 2, true, 1, 0, 0, special,
         false, 1, 1},
        {"scripted, silent, special", BallKind::Colour1, 0, false, 2, true, 0, 0, 0, special, false,
         1, 0},
        {"shot ball on a special level", BallKind::Colour1, 0, false, 3, false, 1, 0, 0, 0.0f,
         false, 1, 1},
    };
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The strings are set in every case, and the level kind decides whether they count towards
        // the progress.
        UseLevel(c.levelKind, false, {"0123", "456"});
        CCoolChain* chain = MakeChain({{"GGGRG", 100.0f}});
        Frame();
        // Index 3 is the lone R at distance 196, with live neighbours on both sides.
        CBall* b = BallAt(chain, 3);
        // The kind is written straight into the field and the look refreshed by hand, so one
        // layout serves every row.
        b->kind = c.kind;
        b->ApplyKindLook();
        b->pendingBonus = c.pending;
        b->crystalCarrier = c.crystals;
        b->scripted = c.scripted;
        // Cleared after the frame and right before the burst, so that what is counted comes from
        // the burst; the cleared cache also lets the explosion carry its file name.
        g_pickups.clear();
        GetParticleManager()->ClearCache();
        // The counter carries over from case to case, so the difference is compared and not the
        // total.
        const float before = ProgressTarget();
        b->Burst(c.mode);

        int crystals = 0, coins = 0;
        for (const PickupRecord& p : g_pickups) {
            if (p.type == TypeSmallCrystal) {
                ++crystals;
                // A crystal takes the colour index of its ball, and a kind without a colour counts
                // as 0.
                EXPECT_EQ(p.arg, std::max(0, BallColourIndex(c.kind)));
                // The direction may differ between crystals, but the speed is 150 and y must not
                // point down the screen.
                EXPECT_NEAR(std::hypot(p.vx, p.vy), 150.0f, 1e-2f);
                EXPECT_LE(p.vy, 0.0f);  // upwards
            }
            if (p.type == TypeCoin) ++coins;
        }
        EXPECT_EQ(crystals, c.crystalsThrown);
        EXPECT_EQ(coins, c.coinsThrown);
        EXPECT_NEAR(ProgressTarget() - before, c.progress, 1e-4f);
        EXPECT_EQ(b->IsAlive(), c.alive);
        EXPECT_EQ(b->kind, c.kindAfter);
        // A ball that survives without changing kind has still lost its hidden bonus, as the
        // silently burst carrier shows.
        if (c.alive && c.kindAfter == c.kind) {
            EXPECT_EQ(b->pendingBonus, 0);
        }
        bool exploded = false;
        // The number in the file name is the colour index plus one, so Colour3 asks for explode3;
        // a coin uses explode1.
        for (const std::string& e : EffectsOnLayer(kShotLayer))
            exploded |= e == "Particles\\explode" + std::to_string(c.explosion) + ".prs";
        EXPECT_EQ(exploded, c.explosion != 0);
        if (c.kind == BallKind::FIREBALL) {
            EXPECT_EQ(b->fuse.target, 0.0f);  // fires when the fuse has run down
            EXPECT_EQ(b->fuse.state, CSmoothValue::Falling);
        }
        // Ends this case's chain and effects before the next case builds in the same slot 0.
        scene.Clear();
        Frame();
    }
}

TEST_F(BallTest, ACarrierBecomesAPaintBallOfAColourOfItsChain) {
    CCoolChain* chain = MakeChain({{"GGBBG", 100.0f}});
    Frame();
    CBall* b = BallAt(chain, 1);
    b->pendingBonus = PendingBonus::DESTROY;
    // The paint colour may differ from burst to burst, so twenty rounds are checked against the
    // two colours in the chain, green (1) and blue (2).
    for (int i = 0; i < 20; ++i) {
        // The last burst turned the ball into a bomb and used up its bonus, so both are set again
        // before each round.
        b->kind = BallKind::Colour2;
        b->pendingBonus = PendingBonus::DESTROY;
        b->Burst(BurstMatch);
        ASSERT_EQ(b->kind, BallKind::DESTROY);
        EXPECT_TRUE(b->paintColour == 1 || b->paintColour == 2) << b->paintColour;
    }
    // With the overrides on, the profile's colour paints every paint and bomb ball.
    GetPlayerProfile().bonusOverride = 1;
    // Colour 3 is yellow, which this chain does not contain, so it can only have come from the
    // profile.
    GetPlayerProfile().overrideColour = 3;
    b->kind = BallKind::Colour2;
    b->pendingBonus = PendingBonus::RECOLOR;
    b->Burst(BurstMatch);
    EXPECT_EQ(b->kind, BallKind::RECOLOR);
    EXPECT_EQ(b->paintColour, 3);
}

TEST_F(BallTest, AnUnknownPendingCodeShowsTheBonusBoxAndChangesNothing) {
    CCoolChain* chain = MakeChain({{"GGG", 100.0f}});
    Frame();
    CBall* b = BallAt(chain, 0);
    // 3 is none of the codes that Burst knows, which leads to the message instead of a new kind.
    b->pendingBonus = 3;
    // The message box writes to stderr here; the capture has to start before the burst and ends
    // when the text is fetched.
    testing::internal::CaptureStderr();
    b->Burst(BurstMatch);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("11: Bonus"), std::string::npos) << shown;  // caption, then text
    EXPECT_EQ(b->kind, BallKind::Colour2);
    EXPECT_TRUE(b->IsAlive());
    // The unknown code is cleared, so the ball lives on as a plain green one and its next burst is
    // an ordinary one.
    EXPECT_EQ(b->pendingBonus, 0);
}

TEST_F(BallTest, TheSparkleRunsOnlyWhileABonusIsHidden) {
    CCoolChain* chain = MakeChain({{"RGB", 100.0f}});
    // Set before the first pass, because the sparkle is made during the frames and not by the
    // assignment.
    BallAt(chain, 1)->pendingBonus = PendingBonus::STOP;
    Frames(2);
    CBall* carrier = BallAt(chain, 1);
    CParticleSystem* sparkle = carrier->bonusSparkle.Get();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->name, "Levels\\bonuses.prs");
    EXPECT_EQ(sparkle->emitting, 1);
    // The sparkle sits on its ball, and the neighbour without a bonus has none.
    EXPECT_EQ(sparkle->x, carrier->x);
    EXPECT_EQ(BallAt(chain, 0)->bonusSparkle.Get(), nullptr);
    carrier->pendingBonus = 0;
    Frame();
    // Losing the bonus stops the emission but leaves the effect object alive, so it can be
    // switched on again or end with the ball.
    EXPECT_EQ(sparkle->emitting, 0);
    // The sparkle dies with its ball.
    carrier->Burst(BurstMatch);
    // Checked without a frame in between, while the ended effect can still be read through the raw
    // pointer.
    EXPECT_LT(sparkle->state, 0);
}

TEST_F(BallTest, KindEffectsAreHeldWeakly) {
    CBall* b = NewBall(BallKind::Colour1);
    b->SetKind(BallKind::Gold);
    ASSERT_TRUE(b->kindEffect);
    // Ends the effect without telling the ball; the pass that follows removes it, and the ball's
    // handle must then read as empty.
    b->kindEffect->Kill();  // an effect that ends by itself
    Frame();
    EXPECT_FALSE(b->kindEffect);
    // The change of kind would normally wind down the old effect, so it has to cope with an empty
    // handle.
    b->SetKind(BallKind::Colour2);  // nothing to finish, nothing touched
    b->Burst(BurstMatch);
    EXPECT_FALSE(b->IsAlive());
}

TEST_F(BallTest, DrawsShadowBallIceAndBomb) {
    CBall* b = NewBall(BallKind::Colour2 | BallKind::Frozen);
    b->ApplyKindLook();
    b->tangent = Vec2{1.0f, 0.0f};
    // The ice covers the ball from its left edge: at half fill a 38-unit picture runs from -19 to
    // 0 around the centre.
    b->freezeFill = 0.5f;  // from the left, half
    b->freezeAmount = 1.0f;
    device.ClearLog();
    b->Render();
    // A fatal check, because the lines below index into the draws.
    ASSERT_EQ(device.draws.size(), 3u);  // shadow, ball, ice
    EXPECT_EQ(device.draws[0].state.texture[0], b->pictures[PictureShadow].texture);
    // The shadow's centre lies 5 units along the tangent.
    float cx = 0.0f;
    // The six vertices are two triangles that share two opposite corners, so their mean is still
    // the centre of the square. Positions are relative to the ball, not to the screen.
    for (int i = 0; i < 6; ++i) cx += device.draws[0].ColorTexVertex(i).x / 6.0f;
    EXPECT_NEAR(cx, 5.0f, 1e-4f);
    EXPECT_EQ(device.draws[1].state.texture[0], b->managedRecord.texture);
    const RecordedDraw& ice = device.draws[2];
    EXPECT_EQ(ice.state.texture[0], b->pictures[PictureIce].texture);
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 6; ++i) {
        minX = std::min(minX, ice.ColorTexVertex(i).x);
        maxX = std::max(maxX, ice.ColorTexVertex(i).x);
    }
    EXPECT_NEAR(minX, -19.0f, 1e-4f);
    EXPECT_NEAR(maxX, 0.0f, 1e-4f);

    CBall* bomb = NewBall(BallKind::Colour1);
    // The paint colour selects the row of the bomb picture, so it is set before the kind.
    bomb->paintColour = 4;
    bomb->SetKind(BallKind::DESTROY);
    device.ClearLog();
    bomb->Render();
    ASSERT_EQ(device.draws.size(), 3u);  // shadow, plate, bomb
    const RecordedDraw& top = device.draws[2];
    EXPECT_EQ(top.state.texture[0], bomb->pictures[PictureBomb].texture);
    float minV = 1e9f;
    for (int i = 0; i < 6; ++i) minV = std::min(minV, top.ColorTexVertex(i).v);
    // The row starts at 4 x 37 = 148; half a texel inwards gives 148.5 / 259, about 0.573.
    EXPECT_NEAR(minV, (37.0f * 4.0f + 0.5f) / 259.0f, 1e-5f);  // row 4 of the bomb picture

    // A missing overlay picture leaves it out.
    TextureRecord none;
    // The texture goes back to its manager before the record is overwritten, since the record is
    // what identifies it there.
    GetTextureManager()->ReleaseTexture(bomb->pictures[PictureShadow]);
    bomb->pictures[PictureShadow] = none;
    device.ClearLog();
    bomb->Render();
    // The plate and the bomb are still drawn; the shadow alone drops out.
    EXPECT_EQ(device.draws.size(), 2u);
}

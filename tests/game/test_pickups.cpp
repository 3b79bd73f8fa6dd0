// Coins and crystals: the launcher's catch box at its exact edges, gravity, the bounce off the
// sides, the loss below the bottom (never also a catch), what a catch adds, and the trails.
#include <gtest/gtest.h>

#include <algorithm>

#include "chain_fixture.h"
#include "engine/object_type.h"
#include "game/coin.h"
#include "game/crystal.h"
#include "game/pickup.h"
#include "game/small_crystal.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"

namespace {

class Pickups : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        input.launcherX = 400.0f;
        input.launcherY = 560.0f;
    }
    template <class T>
    T* Throw(float x, float y, float vx, float vy, int arg) {
        auto* p = new T(&scene);
        scene.AddObject(p, kPickupLayer, p->type, 0);
        p->Init(x, y, vx, vy, arg);
        return p;
    }
    int LiveParticleSystems() const {
        int n = 0;
        for (const CParticleSystem* s : GetParticleManager()->liveSystems)
            if (s->scene == &scene && s->state >= 0) ++n;
        return n;
    }
};

}  // namespace

TEST(CatchBox, StrictEdges) {
    struct Case {
        float dx, dy;
        bool caught;
    };
    const Case cases[] = {
        {0.0f, 0.0f, true},    {77.9f, 0.0f, true},  {78.0f, 0.0f, false},  {-77.9f, 0.0f, true},
        {-78.0f, 0.0f, false}, {0.0f, 32.9f, true},  {0.0f, 33.0f, false},  {0.0f, -32.9f, true},
        {0.0f, -33.0f, false}, {77.9f, 32.9f, true}, {77.9f, 33.0f, false}, {200.0f, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InCatchBox(400.0f + c.dx, 560.0f + c.dy, 400.0f, 560.0f), c.caught)
            << c.dx << " " << c.dy;
}

TEST_F(Pickups, CoinAtTheLauncherIsCaughtInItsFirstUpdate) {
    const int coins = GetPlayerProfile().coins;
    CCoin* coin = Throw<CCoin>(400.0f, 560.0f, 0.0f, 0.0f, 1);
    Frame();  // joins its layer
    Frame();
    EXPECT_EQ(GetPlayerProfile().coins, coins + 1);
    ASSERT_EQ(g_popups.size(), 1u);
    EXPECT_EQ(g_popups[0].value, 500);
    const auto sounds = PlayedSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "MONETA"), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "MONETA_ENTER"), sounds.end());
    (void)coin;
}

TEST_F(Pickups, TenCoinsAddTenCoinsAndFiveThousandPoints) {
    const int coins = GetPlayerProfile().coins;
    for (int i = 0; i < 10; ++i) Throw<CCoin>(380.0f + 4.0f * i, 555.0f, 0.0f, 0.0f, 0);
    Frames(3);
    EXPECT_EQ(GetPlayerProfile().coins, coins + 10);
    int points = 0;
    for (const PopupRecord& p : g_popups) points += p.value;
    EXPECT_EQ(points, 5000);
}

TEST_F(Pickups, BounceOffTheRightEdge) {
    input.launcherY = 2000.0f;  // nothing is caught
    CCoin* coin = Throw<CCoin>(790.0f, 300.0f, 100.0f, 0.0f, 0);
    CWeakHandle<CCoin> held(coin);
    Frames(30);
    ASSERT_TRUE(held);
    EXPECT_LT(coin->velocity.x, 0.0f);
    EXPECT_LE(coin->x, 800.0f);
    Frames(10);
    EXPECT_LT(coin->x, 800.0f);
}

TEST_F(Pickups, BounceOffTheLeftEdge) {
    input.launcherY = 2000.0f;
    CCrystal* c = Throw<CCrystal>(5.0f, 300.0f, -100.0f, 0.0f, 3);
    Frames(10);
    EXPECT_GT(c->velocity.x, 0.0f);
    EXPECT_GE(c->x, 0.0f);
}

TEST_F(Pickups, FallsUnderGravity) {
    input.launcherY = 2000.0f;
    CCoin* coin = Throw<CCoin>(200.0f, 100.0f, 0.0f, 0.0f, 0);
    Frame();
    Frames(60);
    // 604.8 units per second squared over one second of flight.
    EXPECT_NEAR(coin->velocity.y, 604.8f, 15.0f);
    EXPECT_GT(coin->y, 100.0f + 250.0f);
}

TEST_F(Pickups, CrystalPassingOutsideTheBoxIsNotCaughtAndIsLostBelow) {
    const int crystals = GetPlayerProfile().crystals;
    struct Case {
        float x;
        bool caught;
    };
    // Falling straight down past the launcher's point at x offsets around the box's edge.
    const Case cases[] = {{400.0f, true}, {477.0f, true}, {479.0f, false}, {600.0f, false}};
    int expected = crystals;
    for (const Case& c : cases) {
        CCrystal* k = Throw<CCrystal>(c.x, 500.0f, 0.0f, 10.0f, 2);
        CWeakHandle<CCrystal> held(k);
        Frames(60);
        EXPECT_FALSE(held) << c.x << ": a crystal below the screen is gone";
        if (c.caught) ++expected;
        EXPECT_EQ(GetPlayerProfile().crystals, expected) << c.x;
    }
}

TEST_F(Pickups, LostBelowIsNeverAlsoCaught) {
    // The launcher's box reaches below the bottom line: a coin that leaves the screen there is
    // lost, not caught as well.
    input.launcherY = 590.0f;
    const int coins = GetPlayerProfile().coins;
    Throw<CCoin>(400.0f, 615.0f, 0.0f, 60.0f, 0);
    Frames(3);
    EXPECT_EQ(GetPlayerProfile().coins, coins);
    EXPECT_TRUE(g_popups.empty());
}

TEST_F(Pickups, FramesStayInTheirStrip) {
    input.launcherY = 2000.0f;
    CSmallCrystal* c = Throw<CSmallCrystal>(100.0f, 50.0f, 10.0f, -100.0f, 6);
    EXPECT_EQ(c->type, TypeSmallCrystal);
    EXPECT_EQ(c->width, 18.0f);
    Frames(2);  // joins its layer, then its first update
    for (int i = 0; i < 50; ++i) {
        Frame();
        EXPECT_GE(c->state, 0);
        EXPECT_LE(c->state, 19);
        EXPECT_EQ(c->sourceX, 6.0f * 18.0f);
    }
}

TEST_F(Pickups, TrailsGoWithTheirPickups) {
    GetParticleManager()->ClearCache();
    input.launcherY = 2000.0f;
    const int before = LiveParticleSystems();
    Throw<CCoin>(200.0f, 590.0f, 0.0f, 100.0f, 0);
    Throw<CCrystal>(300.0f, 590.0f, 0.0f, 100.0f, 1);
    EXPECT_EQ(LiveParticleSystems(), before + 2);
    Frames(10);   // both lost below the screen
    Frames(600);  // the crystal's trail fades out and removes itself
    EXPECT_EQ(LiveParticleSystems(), before);
}

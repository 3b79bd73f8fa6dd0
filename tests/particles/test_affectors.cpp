// Affectors: the masks and the rule of each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "particles/affectors.h"

namespace {

// Only the state the affectors are tested on is set here. The starting weight goes into both
// weight and initialWeight, so weight loss begins from a consistent particle, and the lifetime of
// 10 holds unless a case replaces it.
Particle Moving(Vec2 velocity, float weight = 1.0f, int mask = 1) {
    Particle p;
    p.velocity = velocity;
    p.weight = weight;
    p.initialWeight = weight;
    p.mask = mask;
    p.alive = 1;
    p.lifetime = 10.0f;
    return p;
}

}  // namespace

// A particle is acted on when the bitwise AND of the two masks is nonzero. Apply reports this in
// its result, and the velocity confirms it: a particle at rest gains 1 * 10 * 1 s = 10, or stays
// at exactly 0.
TEST(Affectors, MasksMustShareABit) {
    struct Case {
        int particleMask, affectorMask;
        int acts;
    };
    // 3 shares a bit with 1, 2 and 3 but none with 4. A zero mask on either side matches nothing,
    // even against 7.
    const Case cases[] = {{3, 1, 1}, {3, 2, 1}, {3, 3, 1}, {3, 4, 0}, {0, 7, 0}, {7, 0, 0}};
    for (const Case& c : cases) {
        Particle p = Moving({0, 0}, 1.0f, c.particleMask);
        CWind wind(c.affectorMask, {1, 0}, 10);
        EXPECT_EQ(wind.Apply(&p, 1.0f), c.acts) << c.particleMask << " " << c.affectorMask;
        EXPECT_EQ(p.velocity.x, c.acts ? 10.0f : 0.0f);
    }
}

TEST(Affectors, RulesOfTheKinds) {
    struct Case {
        const char* what;
        std::unique_ptr<CBaseAffector> affector;
        Particle particle;
        float dt;
        // A pointer to member lets one loop check scale, phase, weight or velocity.
        float Particle::*field;  // the field checked, or velocity x when null
        float want;
    };
    // The particle is taken by value, so the change lands on a copy that is handed back to the
    // case.
    auto withAge = [](Particle p, float age, float lifetime) {
        p.age = age;
        p.lifetime = lifetime;
        return p;
    };
    auto withPhase = [](Particle p, float phase) {
        p.phase = phase;
        return p;
    };
    // The cases are pushed one by one because a unique_ptr can only be moved, and an initializer
    // list would have to copy it.
    std::vector<Case> cases;
    // 10 * 0.5 s gives 5 despite the weight of 3; the gravity case below multiplies by that weight
    // and gives 15.
    cases.push_back({"wind ignores weight", std::make_unique<CWind>(1, Vec2{1, 0}, 10),
                     Moving({0, 0}, 3), 0.5f, nullptr, 5});
    cases.push_back({"gravity is weighted", std::make_unique<CGravitator>(1, Vec2{1, 0}, 10),
                     Moving({0, 0}, 3), 0.5f, nullptr, 15});
    cases.push_back({"scaler at birth", std::make_unique<CScaler>(1, 100, 0),
                     withAge(Moving({}), 0, 4), 0.1f, &Particle::scale, 1});
    cases.push_back({"scaler half-way", std::make_unique<CScaler>(1, 100, 0),
                     withAge(Moving({}), 2, 4), 0.1f, &Particle::scale, 0.5f});
    cases.push_back({"scaler at the end", std::make_unique<CScaler>(1, 100, 0),
                     withAge(Moving({}), 4, 4), 0.1f, &Particle::scale, 0});
    // With a lifetime of 0 there is no age fraction to compute, so the end value applies: 20
    // percent, a scale of 0.2.
    cases.push_back({"scaler without lifetime", std::make_unique<CScaler>(1, 100, 20),
                     withAge(Moving({}), 0, 0), 0.1f, &Particle::scale, 0.2f});
    // 0 + 8 * 0.6 = 4.8 passes the count of 4 and wraps to 0.8.
    cases.push_back({"phase wraps once", std::make_unique<CChangerPhase>(1, 4, 8),
                     withPhase(Moving({}), 0), 0.6f, &Particle::phase, 0.8f});
    cases.push_back({"phase below the count", std::make_unique<CChangerPhase>(1, 4, 8),
                     withPhase(Moving({}), 1), 0.25f, &Particle::phase, 3});
    // Half the life takes half of the 50 percent loss: 2 * (1 - 0.25) = 1.5. The step of 9 must
    // not matter, since the loss follows age.
    cases.push_back({"weight loss by life", std::make_unique<CWeightLoser>(1, 50),
                     withAge(Moving({}, 2), 5, 10), 9.0f, &Particle::weight, 1.5f});
    cases.push_back({"weight loss without lifetime", std::make_unique<CWeightLoser>(1, 50),
                     withAge(Moving({}, 2), 0, 0), 1.0f, &Particle::weight, 1});
    // The gain is 4 * weight 2 * 0.5 s = 4, added to the speed of 3.
    cases.push_back({"accelerator along motion", std::make_unique<CAccelerator>(1, 4),
                     Moving({3, 0}, 2), 0.5f, nullptr, 7});
    for (Case& c : cases) {
        Particle p = c.particle;
        c.affector->Apply(&p, c.dt);
        const float got = c.field ? p.*(c.field) : p.velocity.x;
        EXPECT_NEAR(got, c.want, 1e-5f) << c.what;
        auto clone = c.affector->Clone();
        EXPECT_EQ(clone->Kind(), c.affector->Kind()) << c.what;
        // The clone gets a fresh copy, since p has already been changed; equal settings must then
        // give exactly the same result.
        Particle q = c.particle;
        clone->Apply(&q, c.dt);
        EXPECT_EQ(c.field ? q.*(c.field) : q.velocity.x, got) << c.what;
    }
}

TEST(Affectors, AcceleratorReversesAndFlipsOnce) {
    // At weight 1, each 0.4 s step changes the velocity by 0.4.
    CAccelerator brake(1, -1);
    Particle p = Moving({1, 0});
    std::vector<int> flips;
    for (int i = 0; i < 3; ++i) {
        brake.Apply(&p, 0.4f);
        flips.push_back(p.flip);
    }
    // 1 -> 0.6 -> 0.2 -> -0.2: flip toggles once, in the update in which the motion turns.
    EXPECT_NEAR(p.velocity.x, -0.2f, 1e-5f);
    EXPECT_EQ(flips, (std::vector<int>{0, 0, 1}));
    // The force always works against the motion, so the next step turns it back (and again
    // toggles once).
    brake.Apply(&p, 0.4f);
    EXPECT_NEAR(p.velocity.x, 0.2f, 1e-5f);
    EXPECT_EQ(p.flip, 0);
    // A standing particle toggles every update.
    Particle still = Moving({0, 0});
    brake.Apply(&still, 0.4f);
    EXPECT_EQ(still.flip, 1);
    brake.Apply(&still, 0.4f);
    EXPECT_EQ(still.flip, 0);
}

TEST(Affectors, FlasherSetsOnlyAlpha) {
    Particle p = Moving({});
    p.beginToMiddle = {ColorRGBA(0, 0, 0, 0), ColorRGBA(0, 0, 0, 1)};
    p.colour = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
    struct Case {
        float age, frequence, amplitude, alpha;
    };
    // At frequence 1 alpha peaks at age 0.5 and bottoms out at 1.5. Amplitude 4 still ends at 1,
    // and frequence 0 leaves alpha at 0.5 at any age.
    const Case cases[] = {{0, 1, 1, 0.5f},
                          {0.5f, 1, 1, 1.0f},
                          {1.5f, 1, 1, 0.0f},
                          {0.5f, 1, 4, 1.0f},
                          {3, 0, 1, 0.5f}};
    for (const Case& c : cases) {
        // Each case starts from an unchanged copy, so no alpha carries over to the next.
        Particle q = p;
        q.age = c.age;
        CFlasher f(1, c.amplitude, c.frequence);
        f.Apply(&q, 0.1f);
        EXPECT_NEAR(q.colour.a, c.alpha, 1e-5f) << c.age << " " << c.frequence;
        EXPECT_EQ(q.colour.r, 0.5f);
    }
}

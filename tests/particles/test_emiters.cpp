// Emitters: the count rule with its carry and cycles, and where and how each kind starts its
// particles.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/random.h"
#include "particle_test_util.h"
#include "particles/emiters.h"

TEST(ColorRecords, EveryOperationClamps) {
    struct Case {
        ColorRGBA got;
        ColorRGBA want;
    };
    // Results are held to 0..1 per channel: 0.8 * 2 = 1.6 becomes 1, -1 becomes 0, and NaN becomes
    // 0. Division by zero has its own rule: 1 / 0 would be infinity and clamp to 1, but the answer
    // wanted is 0. The first lerp, at t = 0.25, takes 0.75 of the first colour and 0.25 of the
    // second.
    const Case cases[] = {
        {ColorRGBA(2, -1, 0.5f, NAN), ColorRGBA(1, 0, 0.5f, 0)},
        {ColorRGBA(0.8f, 0.8f, 0.1f, 0.5f) * 2.0f, ColorRGBA(1, 1, 0.2f, 1)},
        {ColorRGBA(0.8f, 0.5f, 0, 0) + ColorRGBA(0.8f, 0.25f, 0, 0), ColorRGBA(1, 0.75f, 0, 0)},
        {ColorRGBA(1, 1, 1, 1) / 0.0f, ColorRGBA(0, 0, 0, 0)},
        {ColorRange{ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 0, 1, 0)}.Lerp(0.25f),
         ColorRGBA(0.75f, 0, 0.25f, 0.75f)},
        // The lerp clamps each product: a t above 1 saturates.
        {ColorRange{ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 0, 1, 1)}.Lerp(3.0f),
         ColorRGBA(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.got.r, c.want.r);
        EXPECT_FLOAT_EQ(c.got.g, c.want.g);
        EXPECT_FLOAT_EQ(c.got.b, c.want.b);
        EXPECT_FLOAT_EQ(c.got.a, c.want.a);
    }
}

namespace {

// One emitter setup and the values that successive CountDue calls must return, each call advancing
// by the same dt. A value of -1 means that the emitter has finished.
struct CountCase {
    const char* what;
    float starttime, duaration;
    int periodic;
    float rate, dt;
    std::vector<int> answers;
};

}  // namespace

TEST(Emiters, CountDueCarryAndCycles) {
    // CountDue advances the time first and then looks where it stands. Row one: 10 * 0.25 = 2.5
    // due per call, so 2 with 0.5 carried, then 3, and so on up to time 1.0; the call at 1.25
    // closes the cycle with 0 and later ones give -1. Row two: calls at 2.0, 2.5 and 3.0 emit 5
    // each, both ends included, the call at 3.5 closes the cycle, and periodic = 1 runs the whole
    // pattern, start time included, once more.
    const CountCase cases[] = {
        {"carry moves the fractions on", 0, 1, 0, 10, 0.25f, {2, 3, 2, 3, 0, -1, -1}},
        {"start time in each of two cycles",
         2,
         1,
         1,
         10,
         0.5f,
         {0, 0, 0, 5, 5, 5, 0, 0, 0, 0, 5, 5, 5, 0, -1}},
        {"rate 0 emits nothing, still finishes", 0, 1, 0, 0, 0.5f, {0, 0, 0, -1}},
        {"negative rate emits nothing", 0, 1, 0, -5, 0.5f, {0, 0, 0, -1}},
        {"zero step", 0, 1, 0, 10, 0.0f, {0, 0, 0}},
    };
    for (const CountCase& c : cases) {
        CPointEmiter e(SimpleParams(), {}, {0, 1}, 0, c.rate, c.starttime, c.duaration, c.periodic);
        std::vector<int> got;
        for (size_t i = 0; i < c.answers.size(); ++i) got.push_back(e.CountDue(c.dt));
        EXPECT_EQ(got, c.answers) << c.what;
        // A NaN in the carry would spoil every later count, so the zero and negative rates and the
        // zero step are checked for it too.
        EXPECT_FALSE(std::isnan(e.carry)) << c.what;
    }
}

// A duaration of 10 with periodic 0 does not end: 400 calls of 0.25 cover 100 seconds, ten times
// that length. At rate 4 exactly one particle is due per call, hence the total of 400.
TEST(Emiters, EndlessEmitterNeverFinishes) {
    CPointEmiter e(SimpleParams(), {}, {0, 1}, 0, 4, 0, 10, 0);
    int total = 0;
    for (int i = 0; i < 400; ++i) {
        const int n = e.CountDue(0.25f);
        ASSERT_GE(n, 0);
        total += n;
    }
    EXPECT_EQ(total, 400);
}

TEST(Emiters, CapacityDropsWhatIsDue) {
    CPointEmiter e(SimpleParams(), {}, {0, 1}, 0, 10, 0, 10, 0);
    Particle out[50];
    EXPECT_EQ(e.Emit(1.0f, out, 0), 0);   // ten due, all lost
    EXPECT_EQ(e.Emit(0.5f, out, 3), 3);   // five due, three fit
    EXPECT_EQ(e.Emit(0.5f, out, 50), 5);  // nothing was carried
    // The first call stays inside the duaration of 0.1, the second reaches 0.25 and closes the
    // cycle. The third must report -1 even though the buffer has room for nothing: a full particle
    // buffer may not hide that an emitter is done.
    CPointEmiter finished(SimpleParams(), {}, {0, 1}, 0, 10, 0, 0.1f, 0);
    finished.Emit(0.05f, out, 50);
    finished.Emit(0.2f, out, 50);
    EXPECT_EQ(finished.Emit(0.05f, out, 0), -1);
}

// The ranges set here have equal ends, so the random draw has one possible outcome and the results
// can be compared exactly.
TEST(Emiters, BaseCreationFillsTheTemplate) {
    ParticleParams p = SimpleParams(3.0f);
    p.begincolor = {ColorRGBA(1, 0, 0, 1), ColorRGBA(1, 0, 0, 1)};
    p.middlecolor = {ColorRGBA(0, 1, 0, 1), ColorRGBA(0, 1, 0, 1)};
    p.endcolor = {ColorRGBA(0, 0, 1, 0), ColorRGBA(0, 0, 1, 0)};
    p.weight = {2, 2};
    p.degsec = {90, 90};
    p.texOffset = 16;
    p.mask = 6;
    p.phase = 2.5f;
    p.rotate = 0;
    CPointEmiter e(p, {5, 6}, {0, 1}, 0, 10, 0, 10, 0);
    e.position = {100, 200};
    Particle q;
    // Starts from a dirty value to show that CreateParticle writes flip instead of leaving what a
    // reused particle held.
    q.flip = 1;
    e.CreateParticle(&q, e.position.x, e.position.y);
    // The place is the position passed in plus the emitter's coord: 100 + 5 and 200 + 6.
    EXPECT_EQ(q.position.x, 105);
    EXPECT_EQ(q.position.y, 206);
    EXPECT_EQ(q.beginToMiddle.first, ColorRGBA(1, 0, 0, 1));
    // The middle colour is stored twice, as the end of the first ramp and the start of the second,
    // so the colour does not jump where the ramps meet.
    EXPECT_EQ(q.beginToMiddle.second, ColorRGBA(0, 1, 0, 1));
    EXPECT_EQ(q.middleToEnd.first, ColorRGBA(0, 1, 0, 1));
    EXPECT_EQ(q.middleToEnd.second, ColorRGBA(0, 0, 1, 0));
    EXPECT_EQ(q.lifetime, 3.0f);
    EXPECT_EQ(q.weight, 2.0f);
    EXPECT_EQ(q.initialWeight, 2.0f);
    EXPECT_EQ(q.degsec, 90.0f);
    EXPECT_EQ(q.width, 10.0f);
    EXPECT_EQ(q.texOffset, 16);
    EXPECT_EQ(q.mask, 6);
    EXPECT_EQ(q.phase, 2.5f);
    EXPECT_EQ(q.rotate, 0);
    EXPECT_EQ(q.flip, 0);
    EXPECT_EQ(q.alive, 1);
    EXPECT_EQ(q.age, 0.0f);
    EXPECT_EQ(q.scale, 1.0f);
}

TEST(Emiters, PointDirectionAndSpread) {
    RandomSeed(7);
    // The stored direction is the file's negated: a file direction (0, -1) is stored (0, 1),
    // and with spread 0 the particles fly straight up.
    CPointEmiter up(SimpleParams(), {}, {0, 1}, 0, 10, 0, 10, 0);
    // Speed 3 along the stored (0, 1) must come out as velocity (0, -3): creation negates the
    // stored direction again.
    up.params.velocity = {3, 3};
    Particle q;
    for (int i = 0; i < 5; ++i) {
        up.CreateParticle(&q, 0, 0);
        EXPECT_NEAR(q.velocity.x, 0.0f, 1e-5f);
        EXPECT_NEAR(q.velocity.y, -3.0f, 1e-5f);
        EXPECT_NEAR(q.angle, 0.0f, 1e-6f);
    }
    // With a spread of 360 the particles must reach all four quadrants; the fixed seed keeps the
    // 200 draws the same in each run.
    CPointEmiter any(SimpleParams(), {}, {0, 1}, 360, 10, 0, 10, 0);
    bool quadrant[4] = {};
    for (int i = 0; i < 200; ++i) {
        any.CreateParticle(&q, 0, 0);
        EXPECT_NEAR(Vec2Length(q.velocity), 1.0f, 1e-5f);
        // Two bits form the index: x above 0 adds 1, y above 0 adds 2.
        quadrant[(q.velocity.x > 0 ? 1 : 0) + (q.velocity.y > 0 ? 2 : 0)] = true;
    }
    for (bool seen : quadrant) EXPECT_TRUE(seen);
}

TEST(Emiters, SpawnPlacesOfTheKinds) {
    RandomSeed(11);
    Particle q;
    // LINE at 90 degrees, 100 long: along +y from the position.
    CLineEmiter line(SimpleParams(), {}, 90, 100, 0, {0, 1}, 10, 0, 10, 0);
    line.position = {50, 50};
    Particle out[20];
    // 2.0 seconds at rate 10 make exactly 20 due, so the whole array is filled and the loop below
    // reads no untouched particle.
    ASSERT_EQ(line.Emit(2.0f, out, 20), 20);
    for (const Particle& p : out) {
        EXPECT_NEAR(p.position.x, 50.0f, 1e-3f);
        EXPECT_GE(p.position.y, 50.0f - 1e-3f);
        EXPECT_LE(p.position.y, 150.0f + 1e-3f);
    }
    // CIRCLE: on the circle; with no direction the particles fly to the centre.
    CCircleEmiter circle(SimpleParams(), {}, 30, {0, 0}, 10, 0, 10, 0);
    circle.position = {200, 100};
    ASSERT_EQ(circle.Emit(2.0f, out, 20), 20);
    for (const Particle& p : out) {
        const Vec2 off{p.position.x - 200, p.position.y - 100};
        EXPECT_NEAR(Vec2Length(off), 30.0f, 1e-3f);
        // Minus the offset divided by the radius is the unit vector to the centre, which equals
        // the velocity because the template speed is 1.
        EXPECT_NEAR(p.velocity.x, -off.x / 30.0f, 1e-4f);
        EXPECT_NEAR(p.velocity.y, -off.y / 30.0f, 1e-4f);
    }
    // FILLCIRCLE: inside the disc.
    CFillCircleEmiter disc(SimpleParams(), {}, 30, {0, 0}, 10, 0, 10, 0);
    ASSERT_EQ(disc.Emit(2.0f, out, 20), 20);
    // This emitter was given no position and stays at the origin, so a particle's position is
    // already its offset from the centre.
    for (const Particle& p : out) EXPECT_LE(Vec2Length(p.position), 30.0f + 1e-3f);
}

// Each knot's x equals its index, so the landing place tells which knot was drawn. 6000 draws over
// 6 knots average 1000 each, and the bounds allow 200 either way. The first and last knots are
// covered as well, where an index range off by one would show.
TEST(Emiters, PolyLinePicksEveryKnot) {
    RandomSeed(3);
    const std::vector<Vec2> knots = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    CPolyLineEmiter e(SimpleParams(), {}, "x.ase", knots, 10, 0, 10, 0);
    e.position = {100, 0};
    std::map<int, int> seen;
    Particle q;
    for (int i = 0; i < 6000; ++i) {
        e.CreateParticle(&q, e.position.x, e.position.y);
        // Subtracting the emitter's x of 100 leaves the knot number.
        seen[static_cast<int>(q.position.x) - 100] += 1;
        EXPECT_NEAR(q.angle, 1.5707964f, 1e-6f);
    }
    ASSERT_EQ(seen.size(), 6u);
    for (auto [knot, n] : seen) {
        EXPECT_GT(n, 800) << knot;
        EXPECT_LT(n, 1200) << knot;
    }
    // Without knots nothing is emitted, but the cycles still run out.
    CPolyLineEmiter empty(SimpleParams(), {}, "none.ase", {}, 10, 0, 0.5f, 0);
    Particle out[10];
    EXPECT_EQ(empty.Emit(0.25f, out, 10), 0);
    EXPECT_EQ(empty.Emit(0.5f, out, 10), 0);
    EXPECT_EQ(empty.Emit(0.25f, out, 10), -1);
}

TEST(Emiters, ClonesKeepSettingsAndStartAfresh) {
    CLineEmiter e(SimpleParams(), {1, 2}, 45, 30, 90, {0, 1}, 12, 0.5f, 3, 2);
    e.position = {9, 9};
    // Moves the original on before cloning: the first call leaves time and the second, at 6.0,
    // runs past the cycle's end at 3.5. A clone that copied the running state would therefore fail
    // the zero checks below.
    e.CountDue(1.0f);
    e.CountDue(5.0f);
    auto c = e.Clone();
    auto* line = dynamic_cast<CLineEmiter*>(c.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->angle, 45);
    EXPECT_EQ(line->length, 30);
    EXPECT_EQ(line->spread, 90);
    EXPECT_EQ(line->particlePerSecond, 12);
    EXPECT_EQ(line->starttime, 0.5f);
    EXPECT_EQ(line->duaration, 3);
    EXPECT_EQ(line->periodic, 2);
    EXPECT_EQ(line->coord.x, 1);
    // coord is a setting and survives the clone; position is placement and returns to 0, so
    // whoever uses a clone has to place it again.
    EXPECT_EQ(line->position.x, 0);
    EXPECT_EQ(line->cycle, 0);
    EXPECT_EQ(line->cycleTime, 0);
    EXPECT_EQ(line->carry, 0);
    // The list holds raw pointers, so each object is deleted at the end of its turn; the temporary
    // clone frees itself.
    for (const CBaseEmiter* k : std::initializer_list<const CBaseEmiter*>{
             new CPointEmiter(SimpleParams(), {}, {}, 0, 1, 0, 1, 0),
             new CCircleEmiter(SimpleParams(), {}, 1, {}, 1, 0, 1, 0),
             new CFillCircleEmiter(SimpleParams(), {}, 1, {}, 1, 0, 1, 0),
             new CPolyLineEmiter(SimpleParams(), {}, "a", {{1, 1}}, 1, 0, 1, 0)}) {
        EXPECT_EQ(k->Clone()->Kind(), k->Kind());
        delete k;
    }
}

// Fish schools: how many fish, their pauses, frames, mirroring and trails.
#include <cmath>

#include "engine/random.h"
#include "level/fish.h"
#include "particles/particle_system.h"
#include "scenery_fixture.h"
#include "support/loose_file.h"

namespace {

using Lines = std::vector<std::vector<PathSegment>>;

PathSegment Straight(Vec2 a, Vec2 b, float value = 0.0f) {
    PathSegment s;
    s.P0 = a;
    s.P1 = a;
    s.P2 = b;
    s.P3 = b;
    s.value = value;
    return s;
}

FishSchoolDesc School(float count, float speed = 100.0f) {
    FishSchoolDesc d;
    d.texture = "Graphics\\fishes.png";
    d.particleFile = kNoFishTrail;
    d.count = {count, count};
    d.speed = {speed, speed};
    d.scale = {100, 100};
    d.width = 64;
    d.height = 64;
    return d;
}

}  // namespace

class FishFixture : public SceneryFixture {
protected:
    CFish* NewSchool(const FishSchoolDesc& desc, Lines lines) {
        CFish* f = Make<CFish>(TypeFish);
        EXPECT_EQ(f->InitWithLines(desc, std::move(lines)), 1);
        Pass(0.0f);  // joins its layer
        Pass(0.0f);  // first update: step 0
        return f;
    }
};

TEST_F(FishFixture, CountIsLimitedToTheLines) {
    const Lines three = {{Straight({0, 0}, {100, 0})},
                         {Straight({0, 50}, {100, 50})},
                         {Straight({0, 90}, {100, 90})}};
    struct Case {
        float count;
        Lines lines;
        size_t fish;
    };
    const Case cases[] = {
        {5, three, 3}, {2, three, 2}, {0, three, 0}, {-3, three, 0}, {5, {{}, {}}, 0}};
    for (const Case& c : cases) {
        CFish* f = NewSchool(School(c.count), c.lines);
        EXPECT_EQ(f->fish.size(), c.fish) << c.count;
        EXPECT_EQ(f->count, static_cast<int>(c.fish));
    }
}

TEST_F(FishFixture, NegativeSegmentValueIsAPause) {
    // The second segment starts at a knot of depth 20: its value -20 is a 2-second wait.
    CFish* f =
        NewSchool(School(1), {{Straight({0, 0}, {100, 0}), Straight({100, 0}, {200, 0}, -20.0f)}});
    ASSERT_EQ(f->fish.size(), 1u);
    float waited = 0.0f;
    float last = f->fish[0].distance;
    for (int i = 0; i < 36; ++i) {  // 1 s to the knot, 2 s waiting, then on
        Pass(0.1f);
        if (f->fish[0].distance == last && f->fish[0].distance > 50.0f) waited += 0.1f;
        last = f->fish[0].distance;
    }
    EXPECT_NEAR(waited, 2.0f, 0.25f);
    EXPECT_GT(f->fish[0].distance, 140.0f);  // then it swims on
}

TEST_F(FishFixture, RandomStartTakesNoPauseForItsSegment) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        RandomSeed(seed);
        FishSchoolDesc d = School(1);
        d.randomStart = 1;
        CFish* f = NewSchool(
            d, {{Straight({0, 0}, {100, 0}, -20.0f), Straight({100, 0}, {200, 0}, -20.0f)}});
        ASSERT_EQ(f->fish.size(), 1u);
        const float start = f->fish[0].distance;
        EXPECT_EQ(f->fish[0].segment, static_cast<int>(f->fish[0].path->ParamAt(start)));
        Pass(0.05f);
        if (start < 90.0f || start > 110.0f) {
            EXPECT_GT(f->fish[0].distance, start) << seed;
        }
    }
}

TEST_F(FishFixture, FramesRunAtThirtyASecond) {
    CFish* f = NewSchool(School(1, 1.0f), {{Straight({0, 0}, {500, 0})}});
    EXPECT_EQ(f->FrameCount(), 4);  // 256 / 64
    Pass(0.25f);
    Pass(0.25f);
    ASSERT_FLOAT_EQ(f->age, 0.5f);
    EXPECT_EQ(f->fish[0].frame, 3);  // 15 modulo 4
    // A sheet shorter than one frame shows frame 0.
    FishSchoolDesc tall = School(1, 1.0f);
    tall.height = 300;
    CFish* g = NewSchool(tall, {{Straight({0, 0}, {500, 0})}});
    EXPECT_EQ(g->FrameCount(), 0);
    Pass(0.25f);
    EXPECT_EQ(g->fish[0].frame, 0);
    // Frame sizes a file can give that no int holds show no frames either.
    for (float height : {std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), 3.0e9f}) {
        FishSchoolDesc odd = School(1, 1.0f);
        odd.height = height;
        CFish* h = NewSchool(odd, {{Straight({0, 0}, {500, 0})}});
        EXPECT_EQ(h->FrameCount(), 0) << height;
    }
}

TEST_F(FishFixture, TurningAndMirroring) {
    struct Case {
        int type;
        Vec2 from, to;
        float sx, sy;  // signs of the world scaling
        bool turned;
    };
    const Case cases[] = {
        {0, {0, 0}, {500, 0}, 1, -1, true},  // type 0 swimming right: mirrored vertically
        {0, {500, 0}, {0, 0}, 1, 1, true},
        {1, {0, 0}, {500, 0}, -1, 1, false},  // type 1: never turns, mirrored horizontally
        {1, {500, 0}, {0, 0}, 1, 1, false},
        {2, {0, 0}, {500, 0}, 1, 1, true},  // others turn and never mirror
    };
    for (const Case& c : cases) {
        FishSchoolDesc d = School(1, 10.0f);
        d.type = c.type;
        CFish* f = NewSchool(d, {{Straight(c.from, c.to)}});
        Pass(0.1f);
        device.draws.clear();
        f->Render();
        ASSERT_EQ(device.draws.size(), 1u);
        const Matrix4& w = device.draws[0].state.Transform(TransformKind::World);
        // The world is scaling x rotation x translation: the first row's length is |sx| and
        // the handedness (determinant of the 2 x 2 part) tells the mirror.
        const float det = w.m[0][0] * w.m[1][1] - w.m[0][1] * w.m[1][0];
        EXPECT_EQ(det < 0, c.sx * c.sy < 0) << c.type << " " << c.to.x;
        if (!c.turned) {
            EXPECT_NEAR(w.m[0][0], c.sx, 1e-5f) << c.type;
            EXPECT_NEAR(w.m[1][1], c.sy, 1e-5f) << c.type;
        }
        EXPECT_NEAR(w.m[3][0], f->fish[0].position.x, 1e-3f);
        EXPECT_NEAR(w.m[3][1], -f->fish[0].position.y, 1e-3f);
    }
}

TEST_F(FishFixture, NewRunAtTheEndOfTheLine) {
    CFish* f = NewSchool(School(1, 100.0f), {{Straight({0, 0}, {50, 0})}});
    bool offScreenOnce = false;
    for (int i = 0; i < 20; ++i) {
        Pass(0.1f);
        if (f->fish[0].position.x == kOffPath) offScreenOnce = true;
    }
    EXPECT_TRUE(offScreenOnce);
    EXPECT_LE(f->fish[0].distance, 50.0f);
}

TEST_F(FishFixture, TrailsAreHeldWeakly) {
    const std::string trail = WriteLooseFile(
        "fish_trail.prs",
        "<r><Parameter texture=\"spark.png\" render=\"BLEND\"/><Emiters>"
        "<e type=\"POINT\" particlePerSecond=\"2\" duaration=\"20\"></e></Emiters>"
        "<Affectors><a type=\"SCALER\" min=\"100\" max=\"0\" mask=\"1\"/></Affectors></r>");
    FishSchoolDesc d = School(2, 50.0f);
    d.particleFile = trail;
    CFish* f = NewSchool(d, {{Straight({0, 0}, {500, 0})}, {Straight({0, 100}, {500, 100})}});
    ASSERT_EQ(f->fish.size(), 2u);
    auto* t = dynamic_cast<CParticleSystem*>(f->fish[0].trail.Get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->dieWhenFinished, 1);
    EXPECT_EQ(t->layer, f->layer);
    Pass(0.1f);
    EXPECT_EQ(t->origin.x, f->fish[0].position.x);
    t->Kill();
    Pass(0.1f);  // the scene deletes the trail
    EXPECT_EQ(f->fish[0].trail.Get(), nullptr);
    Pass(0.1f);  // and the school goes on without it
    // "0" in the file gives no trails at all.
    CFish* g = NewSchool(School(1), {{Straight({0, 0}, {500, 0})}});
    EXPECT_EQ(g->fish[0].trail.Get(), nullptr);
}

TEST_F(FishFixture, MissingShapeFileGivesNoFish) {
    CFish* f = Make<CFish>(TypeFish);
    FishSchoolDesc d = School(3);
    d.aseFile = "Levels\\no_such_fish.ase";
    EXPECT_EQ(f->Init(d), 0);
    Pass(0.0f);
    Pass(0.1f);
    EXPECT_TRUE(f->fish.empty());
    device.draws.clear();
    f->Render();
    EXPECT_TRUE(device.draws.empty());
}

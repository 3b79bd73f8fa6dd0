// The particle system object: the new-particle limit, the refill and high-water rules, the
// self-kill, the particle pass and the quads it writes and draws.
#include <cmath>

#include "particle_fixture.h"

namespace {

constexpr float kFrame = 0.05f;  // object seconds: 0.25 particle seconds

/// A never-acting affector, so that the particle pass runs without changing anything.
std::unique_ptr<CBaseAffector> Idle() {
    // Most tests here need one: with no affector in the list, particles do not age and Render
    // draws nothing, as WithoutAffectorsNothingMovesOrIsDrawn pins down.
    return std::make_unique<CWind>(0, Vec2{}, 0);
}

// A kFrame update makes a quarter of perSecond due: Rate(8) gives two particles, Rate(4) one, and
// Rate(0.01f) 0.0025, so none for a long time. The default lifetime of 100 outlasts the few
// particle seconds these tests run.
std::unique_ptr<CBaseEmiter> Rate(float perSecond, float lifetime = 100.0f,
                                  float duaration = 10.0f) {
    return std::make_unique<CPointEmiter>(SimpleParams(lifetime), Vec2{}, Vec2{0, 1}, 0, perSecond,
                                          0, duaration, 0);
}

}  // namespace

TEST_F(ParticleFixture, AtMostFiftyNewParticlesPerUpdate) {
    CParticleSystem* s = Bare();
    s->emitters.push_back(Rate(320));  // 80 due in a quarter particle second
    s->affectors.push_back(Idle());
    s->Update(clock.Next(0));
    // The first update passes no time, so nothing is due yet. The tests here open with such an
    // update and count their steps from the one after it.
    EXPECT_EQ(s->liveCount, 0);
    s->Update(clock.Next(kFrame));
    EXPECT_EQ(s->liveCount, 50);
    // Two emitters share the fifty slots in order.
    CParticleSystem* t = Bare();
    t->emitters.push_back(Rate(120));  // 30 due
    t->emitters.push_back(Rate(120));  // 30 due, 20 fit
    t->affectors.push_back(Idle());
    // The clock has already moved on for s, so t gets its input as it stands, without Next, as its
    // first update. The kFrame after it is then the first time that passes for t.
    t->Update(&clock.input);
    t->Update(clock.Next(kFrame));
    // The first emitter takes 30 of the fifty and leaves 20 for the second. A limit kept per
    // emitter would give 60 here.
    EXPECT_EQ(t->liveCount, 50);
}

TEST_F(ParticleFixture, FullSlotsDrawFourHundredNinetyNineQuads) {
    CParticleSystem* s = Bare();
    s->emitters.push_back(Rate(200));  // 50 an update
    s->affectors.push_back(Idle());
    s->Update(clock.Next(0));
    // Twelve updates make 600 due; the 500 slots are full after ten, and the last two find no free
    // slot because nothing has died within 3 particle seconds.
    for (int i = 0; i < 12; ++i) s->Update(clock.Next(kFrame));
    EXPECT_EQ(s->liveCount, 500);
    device.draws.clear();
    s->Render();
    ASSERT_EQ(device.draws.size(), 1u);
    // 998 triangles are 499 quads of two, one quad fewer than liveCount. Code that draws the full
    // 500 fails here.
    EXPECT_EQ(device.draws[0].triangleCount, 998);
    EXPECT_TRUE(device.draws[0].fromBuffer);
}

// Particles whose picture is missing (or named nowhere) draw nothing rather than solid
// squares of their colour.
TEST_F(ParticleFixture, AMissingPictureDrawsNothing) {
    const struct {
        const char* name;
        const char* picture;  // nullptr: none named
        std::size_t draws;
    } cases[] = {
        {"picture present", "Graphics\\spark.png", 1},
        {"picture missing", "Graphics\\no_such_spark.png", 0},
        {"no picture named", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CParticleSystem* s = Bare();
        // Replaces whatever Bare() set, so the picture named in the row decides the outcome.
        s->particleTexture = c.picture ? GetTextureManager()->GetTexture(c.picture, 0, 1) : nullptr;
        s->emitters.push_back(Rate(8));
        s->affectors.push_back(Idle());
        s->Update(clock.Next(0));
        s->Update(clock.Next(kFrame));
        // Without a live particle, no draws would be the right answer for another reason and the
        // two empty rows would prove nothing.
        ASSERT_GT(s->liveCount, 0);
        device.draws.clear();
        s->Render();
        EXPECT_EQ(device.draws.size(), c.draws);
    }
}

TEST_F(ParticleFixture, SpentParticlesAreParkedAndKeepTheirSlot) {
    CParticleSystem* s = Bare();
    // At 4 a second one particle falls due in the first quarter second. The second quarter brings
    // the emitter to 0.5, past its duration of 0.3, so no other particle takes the slot.
    s->emitters.push_back(Rate(4, 0.6f, 0.3f));  // one particle, then the cycle ends
    s->affectors.push_back(Idle());
    s->Update(clock.Next(0));
    s->Update(clock.Next(kFrame));
    ASSERT_EQ(s->liveCount, 1);
    s->Update(clock.Next(kFrame));
    // A particle is born with age 0 and first ages in the following update, so here it is 0.25 old
    // and still shown.
    EXPECT_EQ(s->particles[0].alive, 1);
    EXPECT_GT(Quad(s, 0)[0].x, -1000.0f);
    s->Update(clock.Next(kFrame));
    s->Update(clock.Next(kFrame));  // age 0.75 > 0.6
    EXPECT_EQ(s->particles[0].alive, 0);
    // liveCount is a high-water mark and not a count of the living: the spent particle still lies
    // below it.
    EXPECT_EQ(s->liveCount, 1);
    // The quad stays in the buffer with its four corners at one point far to the side, so it has
    // no area, and the quads after it need not move up.
    for (const VertexColorTex& v : Quad(s, 0)) {
        EXPECT_EQ(v.x, -1000.0f);
        EXPECT_EQ(v.y, -1000.0f);
        EXPECT_EQ(v.z, -100.0f);
    }
}

TEST_F(ParticleFixture, SpentSlotsAreRefilledInSlotOrder) {
    CParticleSystem* s = Bare();
    s->affectors.push_back(Idle());
    for (int j = 0; j < 3; ++j) {
        Particle p;
        p.alive = 1;
        // 0.1 is less than one step of 0.25, so slot 1 runs out in the first update that passes
        // time, while slots 0 and 2 live on.
        p.lifetime = j == 1 ? 0.1f : 100.0f;  // slot 1 runs out
        p.position = {static_cast<float>(j), 0};
        s->particles[static_cast<size_t>(j)] = p;
    }
    // Records written by hand count once liveCount reaches past them, so it is set to one above
    // the last slot used.
    s->liveCount = 3;
    s->emitters.push_back(Rate(8));  // two an update
    s->Update(clock.Next(0));
    s->Update(clock.Next(kFrame));
    // Slot 1 takes the first new particle, the second goes above the high-water mark.
    EXPECT_EQ(s->liveCount, 4);
    // The old particle would be 0.25 old by now. Age 0 shows that the slot ran out and was filled
    // again within the same update.
    EXPECT_EQ(s->particles[1].age, 0.0f);
    EXPECT_EQ(s->particles[1].alive, 1);
    EXPECT_EQ(s->particles[3].alive, 1);
}

TEST_F(ParticleFixture, SelfKillRules) {
    enum Setup {
        NoEmitter,
        NoEmitterStarted0,
        StoppedFinished,
        FinishedWithLiveParticle,
        EndlessEmitter
    };
    struct Case {
        const char* what;
        Setup setup;
        int killedOnUpdate;  // 1-based; 0 = never within the updates run
    };
    // The update without time counts as number 1. In the fourth row the particle is 0.75 old, past
    // 0.6, after three timed steps, which is update 4; the system goes one update later, on 5.
    const Case cases[] = {
        {"no emitter kills itself on its second update", NoEmitter, 2},
        {"start(0) makes it stay", NoEmitterStarted0, 0},
        {"after StopEmitting it never kills itself", StoppedFinished, 0},
        {"FinishEmitters waits for the particles to die", FinishedWithLiveParticle, 5},
        {"an endless emitter keeps it", EndlessEmitter, 0},
    };
    for (const Case& c : cases) {
        CParticleSystem* s = Bare();
        s->affectors.push_back(Idle());
        switch (c.setup) {
            case NoEmitter:
                break;
            case NoEmitterStarted0:
                s->Start(0);
                break;
            case StoppedFinished:
                // The duration of 0.1 ends within the first step, so the emitter is finished early
                // and the system still has to stay through the updates that follow.
                s->emitters.push_back(Rate(4, 100, 0.1f));
                s->StopEmitting();
                break;
            case FinishedWithLiveParticle: {
                Particle p;
                p.alive = 1;
                p.lifetime = 0.6f;  // dies in the third update of 0.25
                s->particles[0] = p;
                s->liveCount = 1;
                s->emitters.push_back(Rate(4));
                s->FinishEmitters();
                break;
            }
            case EndlessEmitter:
                // At 0.0025 due an update no particle is born in the seven timed steps, so it is
                // the emitter itself, still within its duration, that keeps the system.
                s->emitters.push_back(Rate(0.01f));
                break;
        }
        int killedOn = 0;
        s->Update(clock.Next(0));
        // A negative state is how a system shows that it has killed itself.
        if (s->state < 0) killedOn = 1;
        // The loop ends at the first kill, so killedOn holds that update and a killed system is
        // not updated again.
        for (int i = 2; i <= 8 && !killedOn; ++i) {
            s->Update(clock.Next(kFrame));
            if (s->state < 0) killedOn = i;
        }
        EXPECT_EQ(killedOn, c.killedOnUpdate) << c.what;
    }
}

TEST_F(ParticleFixture, FacingOfNonSpinningParticles) {
    struct Case {
        int rotate, flip;
        float degsec;
        float angle;
    };
    // A facing particle takes its angle from its velocity with x as the first argument of atan2,
    // so 0 points along y, and flip turns it the other way. The last row reaches the same
    // 1.5707964 by another road: a quarter of a full turn, added up from degsec.
    const Case cases[] = {
        {0, 0, 0, 1.5707964f},                // atan2(1, 0)
        {0, 1, 0, -1.5707964f},               // atan2(-1, 0)
        {1, 0, 360, kParticleTwoPi * 0.25f},  // a turn per particle second, for 0.25 s
    };
    for (const Case& c : cases) {
        CParticleSystem* s = Bare();
        s->affectors.push_back(Idle());
        Particle p;
        p.alive = 1;
        p.lifetime = 100;
        p.velocity = {1, 0};
        p.rotate = c.rotate;
        p.flip = c.flip;
        p.degsec = c.degsec;
        s->particles[0] = p;
        s->liveCount = 1;
        s->Start(0);
        s->Update(clock.Next(0));
        s->Update(clock.Next(kFrame));
        EXPECT_NEAR(s->particles[0].angle, c.angle, 1e-5f) << c.rotate << c.flip;
    }
}

TEST_F(ParticleFixture, ColorWords) {
    struct Case {
        float c;
        uint32_t byte;
    };
    // Channels are rounded to the nearest byte and not cut off: 0.999 * 255 is 254.7 and gives
    // 255, and 0.5 * 255 is 127.5 and gives 128. Cutting off would give 254 and 127.
    const Case cases[] = {{0.999f, 255}, {0.001f, 0}, {0.5f, 128},
                          {1.0f, 255},   {0.0f, 0},   {0.2f, 51}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParticleColorWord(ColorRGBA(c.c, 0, 0, 1)), MakeArgb(255, c.byte, 0, 0)) << c.c;
        // Alpha sits in the top byte, so the shift leaves it alone.
        EXPECT_EQ(ParticleColorWord(ColorRGBA(0, 0, 0, c.c)) >> 24, c.byte) << c.c;
    }
}

TEST_F(ParticleFixture, QuadCornersColorAndPictureCell) {
    CParticleSystem* s = Bare();
    TextureRecord sheet;
    sheet.imageWidth = 64;
    sheet.imageHeight = 32;
    sheet.textureWidth = 64;
    sheet.textureHeight = 32;
    s->particleTexture = &sheet;
    s->affectors.push_back(Idle());
    Particle p;
    p.alive = 1;
    p.lifetime = 100;
    p.position = {100, 50};
    p.width = 16;
    p.height = 8;
    p.scale = 1;
    p.texOffset = 16;
    p.phase = 2.7f;
    p.rotate = 1;
    p.beginToMiddle = {ColorRGBA(1, 0, 0, 1), ColorRGBA(1, 0, 0, 1)};
    s->particles[0] = p;
    s->liveCount = 1;
    s->Start(0);
    s->Update(clock.Next(0));
    const std::vector<VertexColorTex> q = Quad(s, 0);
    // The x values are 100 plus and minus half of 16. The y values are 50 with its sign turned,
    // plus and minus half of 8, so y runs upwards in the buffer.
    const float xs[4] = {92, 108, 108, 92}, ys[4] = {-54, -54, -46, -46};
    // texOffset 16 of 64 pixels puts the left edge at 0.25, and a width of 16 ends it at 0.5.
    // Phase 2.7 counts as row 2, and rows of 8 in 32 pixels span 0.5 to 0.75. The lower corners
    // come first and take the larger v.
    const float us[4] = {0.25f, 0.5f, 0.5f, 0.25f}, vs[4] = {0.75f, 0.75f, 0.5f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q[static_cast<size_t>(i)].x, xs[i], 1e-4f) << i;
        EXPECT_NEAR(q[static_cast<size_t>(i)].y, ys[i], 1e-4f) << i;
        EXPECT_EQ(q[static_cast<size_t>(i)].z, -100.0f);
        EXPECT_FLOAT_EQ(q[static_cast<size_t>(i)].u, us[i]) << i;
        EXPECT_FLOAT_EQ(q[static_cast<size_t>(i)].v, vs[i]) << i;
        EXPECT_EQ(q[static_cast<size_t>(i)].color, 0xFFFF0000u);
    }
    // The sheet is a local of this test, so the system must let go of it before it goes out of
    // scope.
    s->particleTexture = nullptr;
}

TEST_F(ParticleFixture, ColorFollowsTheTwoRangesOverLife) {
    CParticleSystem* s = Bare();
    s->affectors.push_back(Idle());
    Particle p;
    p.alive = 1;
    p.lifetime = 1.0f;
    p.beginToMiddle = {ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 1, 0, 1)};
    p.middleToEnd = {ColorRGBA(0, 1, 0, 1), ColorRGBA(0, 0, 1, 0)};
    s->particles[0] = p;
    s->liveCount = 1;
    s->Start(0);
    s->Update(clock.Next(0));
    // Half of the lifetime belongs to each range. At 0.25 the particle is midway from red to
    // green, at 0.5 it is green, at 0.75 midway from green to blue, and at 1 it is blue.
    const float want[][3] = {{0.5f, 0.5f, 0}, {0, 1, 0}, {0, 0.5f, 0.5f}, {0, 0, 1}};
    for (const auto& w : want) {
        s->Update(clock.Next(kFrame));  // t = 0.25, 0.5, 0.75, 1
        EXPECT_NEAR(s->particles[0].colour.r, w[0], 1e-5f);
        EXPECT_NEAR(s->particles[0].colour.g, w[1], 1e-5f);
        EXPECT_NEAR(s->particles[0].colour.b, w[2], 1e-5f);
    }
}

TEST_F(ParticleFixture, ZeroLifetimeGivesNoNaN) {
    CParticleSystem* s = Bare();
    s->emitters.push_back(Rate(8, 0.0f));
    s->affectors.push_back(std::make_unique<CScaler>(1, 100, 0));
    s->affectors.push_back(std::make_unique<CWeightLoser>(1, 50));
    s->Start(0);
    s->Update(clock.Next(0));
    // One more update without time, then three of a quarter second. Both the zero and the non-zero
    // age are thus met with a lifetime of 0, where 0 / 0 would give NaN and spread into colour,
    // scale and weight.
    for (int i = 0; i < 4; ++i) s->Update(clock.Next(i == 0 ? 0.0f : kFrame));
    for (int j = 0; j < s->liveCount; ++j) {
        const Particle& p = s->particles[static_cast<size_t>(j)];
        EXPECT_FALSE(std::isnan(p.colour.r));
        EXPECT_FALSE(std::isnan(p.scale));
        EXPECT_FALSE(std::isnan(p.weight));
        for (const VertexColorTex& v : Quad(s, j)) EXPECT_FALSE(std::isnan(v.x));
    }
}

TEST_F(ParticleFixture, WithoutAffectorsNothingMovesOrIsDrawn) {
    CParticleSystem* s = Bare();
    s->emitters.push_back(Rate(8));
    s->Start(0);
    s->Update(clock.Next(0));
    s->Update(clock.Next(kFrame));
    s->Update(clock.Next(kFrame));
    ASSERT_GT(s->liveCount, 0);
    // Particles are still born, but the second timed update would have made this one 0.25 old if
    // the particle pass had run.
    EXPECT_EQ(s->particles[0].age, 0.0f);
    // The flag reads 1 although liveCount is above zero, so neither can be worked out from the
    // other.
    EXPECT_EQ(s->noLiveParticle, 1);
    device.draws.clear();
    s->Render();
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(ParticleFixture, DrawStatesFollowTheBlendMode) {
    for (int mode : {ParticleBlendNormal, ParticleBlendAdd}) {
        CParticleSystem* s = Bare();
        s->blendMode = mode;
        s->emitters.push_back(Rate(8));
        s->affectors.push_back(Idle());
        s->Update(clock.Next(0));
        s->Update(clock.Next(kFrame));
        device.draws.clear();
        s->Render();
        ASSERT_EQ(device.draws.size(), 1u);
        const DeviceState& st = device.draws[0].state;
        EXPECT_EQ(st.Render(RenderState::BlendEnable), 1u);
        EXPECT_EQ(st.Render(RenderState::SrcBlend), BlendSrcAlpha);
        // Both modes scale the particle by its own alpha; the factor for what is already on the
        // screen is what tells them apart.
        EXPECT_EQ(st.Render(RenderState::DestBlend),
                  mode == ParticleBlendNormal ? BlendInvSrcAlpha : BlendDestAlpha);
        EXPECT_EQ(st.Stage(0, StageState::ColorOp), OpModulate);
        EXPECT_EQ(st.Stage(0, StageState::ColorArg1), ArgTexture);
        EXPECT_EQ(st.Stage(0, StageState::TransformFlags), TransformCount2);
        // Rate(8) gave two particles in the one timed step: two quads of two triangles.
        EXPECT_EQ(device.draws[0].triangleCount, 4);
    }
}

TEST_F(ParticleFixture, OriginMovesNewParticlesOnly) {
    CParticleSystem* s = Bare();
    s->emitters.push_back(Rate(4));
    s->affectors.push_back(Idle());
    s->SetOrigin(10, 20);
    s->Update(clock.Next(0));
    s->Update(clock.Next(kFrame));
    ASSERT_EQ(s->liveCount, 1);
    const Vec2 first = s->particles[0].position;
    s->SetOrigin(300, 400);
    // Emitters already in the list are moved at once, without waiting for an update.
    EXPECT_EQ(s->emitters[0]->position.x, 300);
    s->Update(clock.Next(kFrame));
    ASSERT_EQ(s->liveCount, 2);
    // A tolerance of 1 lets the first particle drift by its own velocity, while a jump to the new
    // origin would miss by hundreds.
    EXPECT_NEAR(s->particles[0].position.x, first.x, 1.0f);
    EXPECT_NEAR(s->particles[1].position.x, 300.0f, 1e-4f);
    EXPECT_NEAR(s->particles[1].position.y, 400.0f, 1e-4f);
}

TEST_F(ParticleFixture, NoDeviceNoBuffersNoCrash) {
    // Taken away before Bare(), so that the system is built with no device and gets no vertex
    // buffer.
    SetGraphicsDevice(nullptr);
    CParticleSystem* s = Bare();
    EXPECT_EQ(s->vertexBuffer, nullptr);
    s->emitters.push_back(Rate(8));
    s->affectors.push_back(Idle());
    s->Update(clock.Next(0));
    s->Update(clock.Next(kFrame));
    EXPECT_EQ(s->Draw(), 1);
    // The checks above are EXPECTs, which do not leave the test when they fail, so the fixture's
    // device is put back either way.
    SetGraphicsDevice(&device);
}

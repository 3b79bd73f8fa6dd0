// The particle pass over many frames, pinned down to the byte: a table of varied systems
// (every emitter and affector kind, spinning and facing particles, flips, phases, picture
// offsets, refilled, parked and high-water slots, clamped colours) is run frame by frame and
// each frame's vertex bytes and particle records are hashed. The hashes were taken from the
// pass as it was before it was made faster, so any change to a written number shows here.
#include <cstring>
#include <functional>
#include <string>

#include "particle_fixture.h"

namespace {

// Running digest: each Add carries on from h, so the order of the calls counts as much as the
// bytes themselves.
struct Hash {
    uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
    void Add(const void* bytes, size_t n) {
        const auto* b = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the int's own bytes in memory order, so the recorded values hold for one byte order
    // and one size of int.
    void Add(int v) { Add(&v, sizeof v); }
};

// Base parameters that the cases adjust on a copy. With lifetime0 equal to lifetime1 the lifetime
// range has no width, and with both at 0 it asks for particles of no lifetime.
ParticleParams Template(float lifetime0, float lifetime1, int mask, int rotate) {
    ParticleParams p;
    p.velocity = {5, 20};
    p.weight = {0.5f, 1.5f};
    p.lifetime = {lifetime0, lifetime1};
    p.begincolor = {ColorRGBA(1, 1, 0, 1), ColorRGBA(1, 0.5f, 0, 1)};
    p.middlecolor = {ColorRGBA(1, 0, 0, 1), ColorRGBA(0.2f, 0.7f, 0.1f, 0.6f)};
    p.endcolor = {ColorRGBA(0, 0, 1, 0), ColorRGBA(0.3f, 0.3f, 1, 0.1f)};
    p.size = {32, 16};
    p.degsec = {-90, 90};
    p.mask = mask;
    p.rotate = rotate;
    return p;
}

// One row of the table. The flag goes to Bare(), then setUp fills the emitters and affectors of
// that bare system before it is started.
struct Case {
    const char* name;
    bool picture;
    std::function<void(CParticleSystem*)> setUp;
};

}  // namespace

TEST_F(ParticleFixture, FramesWriteTheSameBytesAsBefore) {
    const Case cases[] = {
        {"spinning sparks, wind, scaler and flasher", true,
         [](CParticleSystem* s) {
             s->emitters.push_back(std::make_unique<CPointEmiter>(
                 Template(0.8f, 0.8f, 3, 1), Vec2{}, Vec2{0, 1}, 360, 600, 0, 10, 0));
             s->affectors.push_back(std::make_unique<CWind>(1, Vec2{1, 0}, 2));
             s->affectors.push_back(std::make_unique<CScaler>(1, 100, 20));
             s->affectors.push_back(std::make_unique<CFlasher>(2, 1, 1));
         }},
        {"facing particles, flips, a phase and a picture offset", true,
         [](CParticleSystem* s) {
             // Mask 5 is bits 1 and 4. The affectors below carry 1 and 4, which share a bit with
             // it, and 8, which shares none.
             ParticleParams p = Template(0.4f, 2.5f, 5, 0);
             p.texOffset = 16;
             p.phase = 1.5f;
             p.size = {16, 8};
             s->emitters.push_back(std::make_unique<CLineEmiter>(p, Vec2{3, -4}, 30, 40, 90,
                                                                 Vec2{1, 1}, 150, 0, 10, 0));
             // The first affector passes refilled slots by; others act on them.
             s->affectors.push_back(std::make_unique<CGravitator>(1, Vec2{0.3f, 1}, 4));
             s->affectors.push_back(std::make_unique<CAccelerator>(4, -6));
             s->affectors.push_back(std::make_unique<CChangerPhase>(1, 3, 2.5f));
             s->affectors.push_back(std::make_unique<CWeightLoser>(4, 30));
             s->affectors.push_back(std::make_unique<CFlasher>(8, 2, 0.7f));  // never acts
         }},
        {"circles, a flasher past the range and without frequence, no picture", false,
         [](CParticleSystem* s) {
             ParticleParams p = Template(0.3f, 1.2f, 3, 1);
             p.phase = 0.25f;
             s->emitters.push_back(
                 std::make_unique<CCircleEmiter>(p, Vec2{}, 20, Vec2{0, -1}, 90, 0.5f, 10, 0));
             // The same p serves the second emitter, so it keeps the phase of 0.25 and the
             // lifetimes set above; rotate and mask are what differ.
             p.rotate = 0;
             p.mask = 2;
             s->emitters.push_back(
                 std::make_unique<CFillCircleEmiter>(p, Vec2{5, 5}, 30, Vec2{1, 0}, 70, 0, 10, 0));
             s->affectors.push_back(std::make_unique<CFlasher>(1, 2.5f, 0.3f));
             s->affectors.push_back(std::make_unique<CFlasher>(2, 1, 0));
             s->affectors.push_back(std::make_unique<CScaler>(3, 20, 300));
             s->affectors.push_back(std::make_unique<CAccelerator>(1, 3));
             s->affectors.push_back(std::make_unique<CChangerPhase>(2, 1.5f, 4));
         }},
        {"bursts that stop and start again: parked slots", true,
         [](CParticleSystem* s) {
             ParticleParams p = Template(0.5f, 1.5f, 1, 1);
             p.texOffset = 32;
             s->emitters.push_back(
                 std::make_unique<CPointEmiter>(p, Vec2{}, Vec2{1, 0}, 120, 400, 0.5f, 0.8f, 20));
             // The texOffset of 32 and the lifetimes carry over from the first emitter; from here
             // p stands for facing particles of another size.
             p.rotate = 0;
             p.size = {8, 8};
             s->emitters.push_back(std::make_unique<CPolyLineEmiter>(
                 p, Vec2{}, "shape", std::vector<Vec2>{{0, 0}, {10, 5}, {-7, 3}}, 60, 0, 2.0f, 1));
             s->affectors.push_back(std::make_unique<CWeightLoser>(1, 80));
             s->affectors.push_back(std::make_unique<CGravitator>(1, Vec2{0, 1}, 9));
             s->affectors.push_back(std::make_unique<CWind>(1, Vec2{-1, 0.5f}, 3));
         }},
        {"full slots with more due than fit, zero lifetimes", true,
         [](CParticleSystem* s) {
             // At five particle seconds to an object second, a 1/60 step is 1/12 particle second,
             // so 900 a second makes 75 due, above the fifty that one update lets in.
             s->emitters.push_back(std::make_unique<CPointEmiter>(
                 Template(1.0f, 4.0f, 1, 1), Vec2{}, Vec2{0, 1}, 360, 900, 0, 10, 0));
             // Both ends of the lifetime range are 0, the case where a share of life worked out as
             // age over lifetime would divide by zero.
             ParticleParams z = Template(0, 0, 1, 0);
             s->emitters.push_back(
                 std::make_unique<CPointEmiter>(z, Vec2{}, Vec2{0, -1}, 30, 40, 0, 10, 0));
             s->affectors.push_back(std::make_unique<CScaler>(1, 100, 0));
             s->affectors.push_back(std::make_unique<CFlasher>(1, 1, 2));
         }},
    };
    // Steps of varied length, a pause among them.
    const float steps[] = {1.0f / 60, 1.0f / 30, 0.0f, 0.05f, 1.0f / 60, 0.011f, 1.0f / 60};
    // One hash for each case, in table order; index ties the two together. A case put in the
    // middle shifts the hashes after it and their seeds too, so new cases belong at the end.
    const uint64_t recorded[] = {0x14efbf39defe5b77ull, 0x65e395b7b05d0318ull,
                                 0xb1fa498f2c9077bdull, 0x7651c65744f156cdull,
                                 0xfa1f850bc5f25e9bull};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded before the system is made and set up, so a case gets the same random sequence
        // however many numbers the cases before it drew.
        RandomSeed(1234u + static_cast<uint32_t>(index));
        CParticleSystem* s = Bare(c.picture);
        c.setUp(s);
        s->SetOrigin(200, 300);
        s->Start(0);
        Hash hash;
        // This update passes no time and is not hashed; the hashed frames begin with the next one.
        s->Update(clock.Next(0));
        // The seven steps add up to about 0.144 seconds, so 240 frames cover nearly 5 object
        // seconds, or some 25 particle seconds.
        for (int f = 0; f < 240; ++f) {
            s->Update(clock.Next(steps[f % 7]));
            auto* v = static_cast<const uint8_t*>(s->vertexBuffer->Lock(false));
            ASSERT_NE(v, nullptr);
            // The byte count is fixed, whatever liveCount is, so a stray write above the
            // high-water mark changes the hash as well.
            hash.Add(v, kParticleVertexBytes);
            s->vertexBuffer->Unlock();
            // Records are hashed raw up to the high-water mark, parked slots included. Adding,
            // moving or resizing a field of Particle changes the hashes even if the pass computes
            // the same numbers.
            hash.Add(s->particles.data(), sizeof(Particle) * static_cast<size_t>(s->liveCount));
            hash.Add(s->liveCount);
            hash.Add(s->noLiveParticle);
        }
        // The message gives the computed hash in hex, the form used in recorded[].
        EXPECT_EQ(hash.h, recorded[index]) << "0x" << std::hex << hash.h;
        ++index;
    }
}

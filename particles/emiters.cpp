/*
 * Turns elapsed time into new particles, written into a buffer the caller provides. An Emit first
 * asks CountDue how many are due, cuts that to the buffer's capacity, fills the slots from the
 * front and returns the number made, or -1 once the emiter's cycles are over. CreateBase sets what
 * the shapes share, and the shape's own code then gives facing and velocity; that order matters
 * because CreateBase zeroes the velocity. The shapes differ mainly in the start point: a point, a
 * line, a ring, a disc or the knots of a shape file. The clock and the carry live in the emiter,
 * so a second CountDue in one update would count the time twice.
 */
#include "particles/emiters.h"

#include <cmath>

#include "level/shape_converter.h"

ColorRGBA ColorRange::Random() const {
    // One random factor serves the whole colour, so the channels move together between the two
    // ends instead of varying separately.
    return Lerp(Random01());
}

// Resets only the three colour ranges, the size and the rotate flag; the other parameters keep the
// values they had.
void ParticleParams::SetDefaults() {
    begincolor = ColorRange();
    middlecolor = ColorRange();
    endcolor = ColorRange();
    size = Vec2{};
    rotate = 1;
}

// The result is in radians and starts at -180 degrees whatever the spread: draws of 0 to 32767
// give -180 to 180 degrees for a spread of 360, and -180 to -90 for a spread of 90.
float SpreadAngle(float spread) {
    const float s = static_cast<float>(RandomNext()) * spread / 32767.0f;
    return (s - 180.0f) * kParticleTwoPi / 360.0f;
}

namespace {

// The point and line emitters' motion: faces `direction`, moves along it turned by a random
// spread angle, at a speed from `velocity`.
// `facing` is atan2 of the normalized direction d, which an emission works out once.
inline void AimAlong(Particle* p, Vec2 d, float facing, float spread, const FloatRange& velocity) {
    // The facing is that of the unturned direction; the spread below changes only the motion.
    p->angle = facing;
    const Vec2 v = RotateVector(d, SpreadAngle(spread));
    const float speed = RandomInRange(velocity);
    p->velocity = Vec2{v.x * speed, v.y * speed};
}

void AimWithSpread(Particle* p, Vec2 direction, float spread, const FloatRange& velocity) {
    const Vec2 d = Vec2Normalize(direction);
    // With x as the first argument the angle is measured from the y axis: (0, 1) gives 0 and (1,
    // 0) gives a quarter turn.
    AimAlong(p, d, std::atan2(d.x, d.y), spread, velocity);
}

/// How many of the n particles due fit in capacity.
inline int Fitting(int n, int capacity) {
    return n < capacity ? n : (capacity > 0 ? capacity : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CBaseEmiter::CBaseEmiter(const ParticleParams& params_, Vec2 coord_, float particlePerSecond_,
                         float starttime_, float duaration_, int periodic_)
    : coord(coord_),
      params(params_),
      starttime(starttime_),
      duaration(duaration_),
      periodic(periodic_),
      particlePerSecond(particlePerSecond_) {}

// Advances the cycle clock by dt and returns the number of particles due, 0 while there are none,
// or -1 when no cycle is left. Callers must test for -1 before they use the count.
int CBaseEmiter::CountDue(float dt) {
    cycleTime += dt;
    // Finished cycles counted from 0 are compared with periodic, so 0 runs one cycle and 2 runs
    // three.
    if (cycle > periodic) return -1;
    if (starttime > cycleTime) return 0;
    // A duaration of 10 or more never ends. Otherwise, with a start of 1 and a duaration of 2,
    // emission runs from 1 to 3; the update that passes 3 emits nothing, and the next cycle waits
    // out the start time again.
    if (duaration < 10.0f && cycleTime > starttime + duaration) {
        cycleTime = 0.0f;
        cycle += 1;
        return 0;
    }
    // A rate of 0 (or less, or no number) would divide by zero in the carry: no particles.
    if (!(particlePerSecond > 0.0f)) return 0;
    // The carry holds time not yet turned into particles, so the rate holds at any frame length.
    // At 20 a second, a step of 0.08 from an empty carry gives 1.6, so 1 particle and 0.03
    // carried; the next 0.08 makes 0.11, so 2 particles and 0.01 carried.
    const float due = carry + dt;
    const float product = due * particlePerSecond;
    // Limit before the conversion: absurd rates in a file must not overflow an int.
    const int n = product >= 1.0e6f ? 1000000 : (product > 0.0f ? static_cast<int>(product) : 0);
    carry = carry + dt - static_cast<float>(n) / particlePerSecond;
    // A value that is not finite would otherwise stay in the carry and spoil each later count.
    if (!std::isfinite(carry)) carry = 0.0f;
    return n;
}

int CBaseEmiter::Emit(float dt, Particle* out, int capacity) {
    const int n = CountDue(dt);
    if (n < 0) return -1;
    // CountDue has already taken the time for all n from the carry, so particles that do not fit
    // are dropped, not made later.
    const int made = Fitting(n, capacity);
    for (int i = 0; i < made; ++i) CreateParticle(&out[i], position.x, position.y);
    return made;
}

void CBaseEmiter::CreateBase(Particle* p, float x, float y) {
    p->position = Vec2{};
    p->velocity = Vec2{};
    p->beginToMiddle = ColorRange();
    p->middleToEnd = ColorRange();
    p->colour = ColorRGBA();
    p->width = 0.0f;
    p->height = 0.0f;
    p->age = 0.0f;
    // The middle colour is drawn once and used in both ranges, so the colour does not jump where
    // the first range hands over to the second.
    const ColorRGBA m = params.middlecolor.Random();
    const ColorRGBA b = params.begincolor.Random();
    p->beginToMiddle = ColorRange{b, m};
    const ColorRGBA e = params.endcolor.Random();
    p->middleToEnd = ColorRange{m, e};
    // The emiter's coord is an offset added to the point passed in.
    p->position = Vec2{coord.x + x, coord.y + y};
    p->mask = params.mask;
    p->lifetime = RandomInRange(params.lifetime);
    p->weight = RandomInRange(params.weight);
    // CWeightLoser takes its percentage from this starting weight while the weight itself shrinks.
    p->initialWeight = p->weight;
    p->alive = 1;
    p->phase = params.phase;
    p->width = params.size.x;
    p->height = params.size.y;
    p->texOffset = params.texOffset;
    p->scale = 1.0f;
    p->degsec = RandomInRange(params.degsec);
    p->flip = 0;
    p->rotate = params.rotate;
}

void CBaseEmiter::CreateParticle(Particle* out, float x, float y) {
    CreateBase(out, x, y);
}

// ---------------------------------------------------------------------------------------------

CPointEmiter::CPointEmiter(const ParticleParams& params_, Vec2 coord_, Vec2 direction_,
                           float spread_, float pps, float start, float dur, int periodic_)
    : CBaseEmiter(params_, coord_, pps, start, dur, periodic_),
      direction(direction_),
      spread(spread_) {}

std::unique_ptr<CBaseEmiter> CPointEmiter::Clone() const {
    return FreshCopy(*this);
}

void CPointEmiter::CreateParticle(Particle* p, float x, float y) {
    CreateBase(p, x, y);
    AimWithSpread(p, direction, spread, params.velocity);
}

// This does not call CreateParticle, so a change to how one particle is made has to go into both.
int CPointEmiter::Emit(float dt, Particle* out, int capacity) {
    // CreateParticle at the position for each, with the direction's facing taken once.
    const int n = CountDue(dt);
    if (n < 0) return -1;
    const int made = Fitting(n, capacity);
    if (made == 0) return 0;
    const Vec2 d = Vec2Normalize(direction);
    const float facing = std::atan2(d.x, d.y);
    for (int i = 0; i < made; ++i) {
        CreateBase(&out[i], position.x, position.y);
        AimAlong(&out[i], d, facing, spread, params.velocity);
    }
    return made;
}

// ---------------------------------------------------------------------------------------------

CLineEmiter::CLineEmiter(const ParticleParams& params_, Vec2 coord_, float angle_, float length_,
                         float spread_, Vec2 direction_, float pps, float start, float dur,
                         int periodic_)
    : CBaseEmiter(params_, coord_, pps, start, dur, periodic_),
      angle(angle_),
      length(length_),
      spread(spread_),
      direction(direction_) {}

std::unique_ptr<CBaseEmiter> CLineEmiter::Clone() const {
    return FreshCopy(*this);
}

// The line runs from the given point outward, not to both sides of it: with an angle of 90 and a
// length of 100, a draw near 16384 starts the particle about 50 along y.
void CLineEmiter::CreateParticle(Particle* p, float x, float y) {
    const float r = static_cast<float>(RandomNext()) * length / 32767.0f;
    const float theta = angle * kParticleTwoPi / 360.0f;
    CreateBase(p, x + std::cos(theta) * r, y + std::sin(theta) * r);
    AimWithSpread(p, direction, spread, params.velocity);
}

int CLineEmiter::Emit(float dt, Particle* out, int capacity) {
    // CreateParticle at the position for each, with the line's turn and the direction's
    // facing taken once.
    const int n = CountDue(dt);
    if (n < 0) return -1;
    const int made = Fitting(n, capacity);
    if (made == 0) return 0;
    const float theta = angle * kParticleTwoPi / 360.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    const Vec2 d = Vec2Normalize(direction);
    const float facing = std::atan2(d.x, d.y);
    for (int i = 0; i < made; ++i) {
        const float r = static_cast<float>(RandomNext()) * length / 32767.0f;
        CreateBase(&out[i], position.x + c * r, position.y + s * r);
        AimAlong(&out[i], d, facing, spread, params.velocity);
    }
    return made;
}

// ---------------------------------------------------------------------------------------------

CCircleEmiter::CCircleEmiter(const ParticleParams& params_, Vec2 coord_, float radius_,
                             Vec2 direction_, float pps, float start, float dur, int periodic_)
    : CBaseEmiter(params_, coord_, pps, start, dur, periodic_),
      radius(radius_),
      direction(direction_) {}

std::unique_ptr<CBaseEmiter> CCircleEmiter::Clone() const {
    return FreshCopy(*this);
}

// The velocity follows the unit direction minus the unit offset, and that difference is not
// normalized again. A particle on the side the direction points to gets about no speed, one on the
// opposite side twice the drawn speed; with direction (0, 1) and offset (radius, 0) it moves along
// (-1, 1).
void CCircleEmiter::Spawn(Particle* p, Vec2 offset) {
    CreateBase(p, position.x + offset.x, position.y + offset.y);
    const Vec2 a = Vec2Normalize(direction);
    const Vec2 b = Vec2Normalize(offset);
    const Vec2 v{a.x - b.x, a.y - b.y};
    p->angle = std::atan2(v.x, v.y);
    const float speed = RandomInRange(params.velocity);
    p->velocity = Vec2{v.x * speed, v.y * speed};
}

int CCircleEmiter::Emit(float dt, Particle* out, int capacity) {
    const int n = CountDue(dt);
    if (n < 0) return -1;
    const int made = n < capacity ? n : (capacity > 0 ? capacity : 0);
    for (int i = 0; i < made; ++i) {
        const float phi = static_cast<float>(RandomNext()) * kParticleTwoPi / 32767.0f;
        Spawn(&out[i], Vec2{std::cos(phi) * radius, std::sin(phi) * radius});
    }
    return made;
}

CFillCircleEmiter::CFillCircleEmiter(const ParticleParams& params_, Vec2 coord_, float radius_,
                                     Vec2 direction_, float pps, float start, float dur,
                                     int periodic_)
    : CCircleEmiter(params_, coord_, radius_, direction_, pps, start, dur, periodic_) {}

// The inherited Clone would hand FreshCopy a CCircleEmiter, whose Emit places particles on the
// ring only.
std::unique_ptr<CBaseEmiter> CFillCircleEmiter::Clone() const {
    return FreshCopy(*this);
}

int CFillCircleEmiter::Emit(float dt, Particle* out, int capacity) {
    const int n = CountDue(dt);
    if (n < 0) return -1;
    const int made = n < capacity ? n : (capacity > 0 ? capacity : 0);
    for (int i = 0; i < made; ++i) {
        const float phi = static_cast<float>(RandomNext()) * kParticleTwoPi / 32767.0f;
        // The distance is drawn evenly along the radius, not over the area, so about half the
        // particles land in the inner quarter of the disc.
        const float rho = static_cast<float>(RandomNext()) * radius / 32767.0f;
        Spawn(&out[i], Vec2{std::cos(phi) * rho, std::sin(phi) * rho});
    }
    return made;
}

// ---------------------------------------------------------------------------------------------

namespace {

std::vector<Vec2> ReadKnots(const std::string& fileName) {
    std::vector<Vec2> knots;
    CKeywordReader reader("Levels\\" + fileName);
    // A file that does not open leaves the list empty, and the emiter then makes no particles.
    if (reader.open) CollectShapeKnots(reader, &knots);
    return knots;
}

}  // namespace

CPolyLineEmiter::CPolyLineEmiter(const ParticleParams& params_, Vec2 coord_,
                                 const std::string& fileName_, float pps, float start, float dur,
                                 int periodic_)
    : CPolyLineEmiter(params_, coord_, fileName_, ReadKnots(fileName_), pps, start, dur,
                      periodic_) {}

CPolyLineEmiter::CPolyLineEmiter(const ParticleParams& params_, Vec2 coord_,
                                 const std::string& fileName_, std::vector<Vec2> knots_, float pps,
                                 float start, float dur, int periodic_)
    : CBaseEmiter(params_, coord_, pps, start, dur, periodic_),
      fileName(fileName_),
      knots(std::move(knots_)) {}

std::unique_ptr<CBaseEmiter> CPolyLineEmiter::Clone() const {
    // The knots come from the read-only archive, so a copy is what reading the file again
    // would give, without a file read for every effect made from a cached description.
    return FreshCopy(*this);
}

int CPolyLineEmiter::Emit(float dt, Particle* out, int capacity) {
    const int n = CountDue(dt);
    if (n < 0) return -1;
    // Tested after CountDue, so the clock still runs and -1 is still returned at the end of the
    // cycles.
    if (knots.empty()) return 0;
    const int made = Fitting(n, capacity);
    for (int i = 0; i < made; ++i) CreateParticle(&out[i], position.x, position.y);
    return made;
}

void CPolyLineEmiter::CreateParticle(Particle* p, float x, float y) {
    if (knots.empty()) {
        CreateBase(p, x, y);
        return;
    }
    // Particles start on the knots themselves, not between them. The empty case has to be handled
    // before this, as the remainder would divide by zero.
    const Vec2 k = knots[static_cast<size_t>(RandomNext()) % knots.size()];
    CreateBase(p, x + k.x, y + k.y);
    // The facing is a fixed quarter turn, while the motion below may go any way round the full
    // circle.
    p->angle = std::atan2(1.0f, 0.0f);
    const Vec2 v = RotateVector(Vec2{1.0f, 0.0f}, SpreadAngle(360.0f));
    const float speed = RandomInRange(params.velocity);
    p->velocity = Vec2{v.x * speed, v.y * speed};
}

// Emitters: how many particles a particle system gets each update and how each one starts.
// Five kinds, named by the particle file's type word: POINT, LINE, CIRCLE, FILLCIRCLE and
// POLYLINE. They share the emission count rule (start time, duration, repeated cycles, a rate
// with a carried remainder) and the particle template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/vec2.h"
#include "particles/particle.h"

/// The particle template of an emitter (its PEP element).
struct ParticleParams {
    FloatRange velocity;
    FloatRange weight;
    ColorRange begincolor;
    ColorRange middlecolor;
    ColorRange endcolor;
    FloatRange lifetime;
    FloatRange degsec;
    Vec2 size;
    int texOffset = 0;
    int mask = 0;
    int rotate = 1;
    float phase = 0.0f;

    /// Colour ranges 0, size (0, 0), rotate 1; the other fields stay as they are.
    void SetDefaults();
};

/// The emitter kinds by the file's type word.
enum class EmiterKind : int { Point, Line, Circle, FillCircle, PolyLine };

class CBaseEmiter {
public:
    CBaseEmiter(const ParticleParams& params, Vec2 coord, float particlePerSecond, float starttime,
                float duaration, int periodic);
    virtual ~CBaseEmiter() = default;

    /// Writes at most capacity new particles into out; the number written, or -1 once every
    /// cycle has run. Particles due beyond the capacity are dropped.
    virtual int Emit(float dt, Particle* out, int capacity);
    /// A new emitter of the same kind and settings; position, carry, cycle and cycle time 0.
    virtual std::unique_ptr<CBaseEmiter> Clone() const = 0;
    /// Fills one particle from the template at (x, y) plus coord.
    virtual void CreateParticle(Particle* out, float x, float y);
    virtual EmiterKind Kind() const = 0;

    /// The emission count rule: -1 after the last cycle, 0 before the start time and at the
    /// end of a cycle, else the particles due (a rate of 0 or less gives none).
    int CountDue(float dt);

    Vec2 coord;
    Vec2 position;
    ParticleParams params;
    float starttime = 0.0f;
    float duaration = 0.0f;  ///< 10 or more: endless
    int periodic = 0;        ///< further cycles after the first
    float particlePerSecond = 0.0f;
    float carry = 0.0f;
    int cycle = 0;
    float cycleTime = 0.0f;

protected:
    /// The base particle creation (colours, lifetime, weight, size, spin); velocity and angle
    /// are the kind's.
    void CreateBase(Particle* out, float x, float y);
    /// What every Clone gives: a copy of `self` with position, carry, cycle and cycle time 0.
    template <class T>
    static std::unique_ptr<CBaseEmiter> FreshCopy(const T& self) {
        auto e = std::make_unique<T>(self);
        e->position = Vec2{};
        e->carry = 0.0f;
        e->cycle = 0;
        e->cycleTime = 0.0f;
        return e;
    }
};

/// A random spread angle in radians: -180 degrees to spread - 180 degrees.
float SpreadAngle(float spread);

class CPointEmiter : public CBaseEmiter {
public:
    CPointEmiter(const ParticleParams& params, Vec2 coord, Vec2 direction, float spread,
                 float particlePerSecond, float starttime, float duaration, int periodic);
    int Emit(float dt, Particle* out, int capacity) override;
    std::unique_ptr<CBaseEmiter> Clone() const override;
    void CreateParticle(Particle* out, float x, float y) override;
    EmiterKind Kind() const override { return EmiterKind::Point; }

    Vec2 direction;  ///< the file's direction negated
    float spread = 0.0f;
};

class CLineEmiter : public CBaseEmiter {
public:
    CLineEmiter(const ParticleParams& params, Vec2 coord, float angle, float length, float spread,
                Vec2 direction, float particlePerSecond, float starttime, float duaration,
                int periodic);
    int Emit(float dt, Particle* out, int capacity) override;
    std::unique_ptr<CBaseEmiter> Clone() const override;
    void CreateParticle(Particle* out, float x, float y) override;
    EmiterKind Kind() const override { return EmiterKind::Line; }

    float angle = 0.0f;  ///< degrees
    float length = 0.0f;
    float spread = 0.0f;
    Vec2 direction;
};

class CCircleEmiter : public CBaseEmiter {
public:
    CCircleEmiter(const ParticleParams& params, Vec2 coord, float radius, Vec2 direction,
                  float particlePerSecond, float starttime, float duaration, int periodic);
    int Emit(float dt, Particle* out, int capacity) override;
    std::unique_ptr<CBaseEmiter> Clone() const override;
    EmiterKind Kind() const override { return EmiterKind::Circle; }

    float radius = 0.0f;
    Vec2 direction;

protected:
    /// Base creation at position + offset, then the velocity away from the offset.
    void Spawn(Particle* out, Vec2 offset);
};

class CFillCircleEmiter : public CCircleEmiter {
public:
    CFillCircleEmiter(const ParticleParams& params, Vec2 coord, float radius, Vec2 direction,
                      float particlePerSecond, float starttime, float duaration, int periodic);
    int Emit(float dt, Particle* out, int capacity) override;
    std::unique_ptr<CBaseEmiter> Clone() const override;
    EmiterKind Kind() const override { return EmiterKind::FillCircle; }
};

class CPolyLineEmiter : public CBaseEmiter {
public:
    /// Reads the knots of the shape file "Levels\" + fileName (none when it is missing).
    CPolyLineEmiter(const ParticleParams& params, Vec2 coord, const std::string& fileName,
                    float particlePerSecond, float starttime, float duaration, int periodic);
    /// The same with the knots given (clones and tests).
    CPolyLineEmiter(const ParticleParams& params, Vec2 coord, const std::string& fileName,
                    std::vector<Vec2> knots, float particlePerSecond, float starttime,
                    float duaration, int periodic);
    /// Without knots it emits nothing (but still runs its cycles).
    int Emit(float dt, Particle* out, int capacity) override;
    std::unique_ptr<CBaseEmiter> Clone() const override;
    void CreateParticle(Particle* out, float x, float y) override;
    EmiterKind Kind() const override { return EmiterKind::PolyLine; }

    std::string fileName;
    std::vector<Vec2> knots;
    Vec2 direction{1.0f, 0.0f};
};

// Affectors: what changes living particles every update. Seven kinds, named by the particle
// file's type word; each acts only on particles whose mask shares a bit with its own.
#pragma once

#include <memory>

#include "engine/vec2.h"
#include "particles/particle.h"
#include "particles/particle_trig.h"

enum class AffectorKind : int {
    Gravitator,
    Wind,
    Flasher,
    ChangePhaser,
    Accelerator,
    WeightLoser,
    Scaler
};

class CBaseAffector {
public:
    explicit CBaseAffector(int mask_) : mask(mask_) {}
    virtual ~CBaseAffector() = default;
    /// 0 and no change when the masks share no bit; else the kind's rule and 1.
    int Apply(Particle* particle, float dt) {
        if ((particle->mask & mask) == 0) return 0;
        Act(particle, dt);
        return 1;
    }
    virtual std::unique_ptr<CBaseAffector> Clone() const = 0;
    virtual AffectorKind Kind() const = 0;

    int mask = 0;

protected:
    virtual void Act(Particle* particle, float dt) = 0;
};

/// Weighted acceleration along a direction (taken from the file unchanged).
class CGravitator : public CBaseAffector {
public:
    CGravitator(int mask_, Vec2 direction_, float force_)
        : CBaseAffector(mask_), direction(direction_), force(force_) {}
    std::unique_ptr<CBaseAffector> Clone() const override {
        return std::make_unique<CGravitator>(*this);
    }
    AffectorKind Kind() const override { return AffectorKind::Gravitator; }
    Vec2 direction;
    float force = 0.0f;

    /// The rule itself (the masks not looked at).
    void Rule(Particle* p, float dt) const {
        p->velocity.x += force * direction.x * p->weight * dt;
        p->velocity.y += force * direction.y * p->weight * dt;
    }

protected:
    void Act(Particle* p, float dt) override { Rule(p, dt); }
};

/// The same acceleration for every particle, whatever its weight.
class CWind : public CBaseAffector {
public:
    CWind(int mask_, Vec2 direction_, float force_)
        : CBaseAffector(mask_), direction(direction_), force(force_) {}
    std::unique_ptr<CBaseAffector> Clone() const override { return std::make_unique<CWind>(*this); }
    AffectorKind Kind() const override { return AffectorKind::Wind; }
    Vec2 direction;
    float force = 0.0f;

    void Rule(Particle* p, float dt) const {
        p->velocity.x += direction.x * force * dt;
        p->velocity.y += direction.y * force * dt;
    }

protected:
    void Act(Particle* p, float dt) override { Rule(p, dt); }
};

/// Alpha from the begin-to-middle range along a sine of the age.
class CFlasher : public CBaseAffector {
public:
    CFlasher(int mask_, float amplitude_, float frequence_)
        : CBaseAffector(mask_), amplitude(amplitude_), frequence(frequence_) {}
    std::unique_ptr<CBaseAffector> Clone() const override {
        return std::make_unique<CFlasher>(*this);
    }
    AffectorKind Kind() const override { return AffectorKind::Flasher; }
    float amplitude = 0.0f;
    float frequence = 0.0f;

    void Rule(Particle* p, float) const {
        // A frequence of 0 would divide by zero: such a particle keeps the phase of age 0.
        const float arg = frequence != 0.0f ? p->age / frequence * 3.1415927f : 0.0f;
        const float s = std::isfinite(arg) ? ParticleSin(arg) : 0.0f;
        p->colour.a = p->beginToMiddle.LerpAlpha((s + 1.0f) * 0.5f * amplitude);
    }

protected:
    void Act(Particle* p, float dt) override { Rule(p, dt); }
};

/// Steps the phase (picture row), wrapping once per update past countchange.
class CChangerPhase : public CBaseAffector {
public:
    CChangerPhase(int mask_, float countchange_, float changepersecond_)
        : CBaseAffector(mask_), countchange(countchange_), changepersecond(changepersecond_) {}
    std::unique_ptr<CBaseAffector> Clone() const override {
        return std::make_unique<CChangerPhase>(*this);
    }
    AffectorKind Kind() const override { return AffectorKind::ChangePhaser; }
    float countchange = 0.0f;
    float changepersecond = 0.0f;

    void Rule(Particle* p, float dt) const {
        p->phase = p->phase + changepersecond * dt;
        if (p->phase > countchange) p->phase = p->phase - countchange;
    }

protected:
    void Act(Particle* p, float dt) override { Rule(p, dt); }
};

/// Speeds a particle up along its motion (a negative force slows, reverses and flips it).
class CAccelerator : public CBaseAffector {
public:
    CAccelerator(int mask_, float force_) : CBaseAffector(mask_), force(force_) {}
    std::unique_ptr<CBaseAffector> Clone() const override {
        return std::make_unique<CAccelerator>(*this);
    }
    AffectorKind Kind() const override { return AffectorKind::Accelerator; }
    float force = 0.0f;

    void Rule(Particle* p, float dt) const {
        const Vec2 u = Vec2Normalize(p->velocity);
        p->velocity.x += u.x * force * dt * p->weight;
        p->velocity.y += u.y * force * dt * p->weight;
        const Vec2 w = Vec2Normalize(p->velocity);
        if (w.x * u.x + w.y * u.y < 0.01f) p->flip = !p->flip;
    }

protected:
    void Act(Particle* p, float dt) override { Rule(p, dt); }
};

/// Takes weight off over the particle's life (once per update, not scaled by the step).
class CWeightLoser : public CBaseAffector {
public:
    CWeightLoser(int mask_, float procent_) : CBaseAffector(mask_), procent(procent_) {}
    std::unique_ptr<CBaseAffector> Clone() const override {
        return std::make_unique<CWeightLoser>(*this);
    }
    AffectorKind Kind() const override { return AffectorKind::WeightLoser; }
    float procent = 0.0f;

    void Rule(Particle* p, float) const {
        p->weight = p->weight - LifeFraction(*p) * p->initialWeight * procent / 100.0f;
    }

protected:
    void Act(Particle* p, float dt) override { Rule(p, dt); }
};

/// Scales from min to max percent over the particle's life.
class CScaler : public CBaseAffector {
public:
    CScaler(int mask_, float min_, float max_) : CBaseAffector(mask_), min(min_), max(max_) {}
    std::unique_ptr<CBaseAffector> Clone() const override {
        return std::make_unique<CScaler>(*this);
    }
    AffectorKind Kind() const override { return AffectorKind::Scaler; }
    float min = 0.0f;
    float max = 0.0f;

    void Rule(Particle* p, float) const {
        const float t = LifeFraction(*p);
        p->scale = (min * (1.0f - t) + max * t) / 100.0f;
    }

protected:
    void Act(Particle* p, float dt) override { Rule(p, dt); }
};

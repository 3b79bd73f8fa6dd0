#include "particles/affectors.h"

#include <cmath>

int CBaseAffector::Apply(Particle* particle, float dt) {
    if ((particle->mask & mask) == 0) return 0;
    Act(particle, dt);
    return 1;
}

void CGravitator::Act(Particle* p, float dt) {
    p->velocity.x += force * direction.x * p->weight * dt;
    p->velocity.y += force * direction.y * p->weight * dt;
}

void CWind::Act(Particle* p, float dt) {
    p->velocity.x += direction.x * force * dt;
    p->velocity.y += direction.y * force * dt;
}

void CFlasher::Act(Particle* p, float) {
    // A frequence of 0 would divide by zero: such a particle keeps the phase of age 0.
    const float arg = frequence != 0.0f ? p->age / frequence * 3.1415927f : 0.0f;
    const float s = std::isfinite(arg) ? std::sin(arg) : 0.0f;
    p->colour.a = p->beginToMiddle.Lerp((s + 1.0f) * 0.5f * amplitude).a;
}

void CChangerPhase::Act(Particle* p, float dt) {
    p->phase = p->phase + changepersecond * dt;
    if (p->phase > countchange) p->phase = p->phase - countchange;
}

void CAccelerator::Act(Particle* p, float dt) {
    const Vec2 u = Vec2Normalize(p->velocity);
    p->velocity.x += u.x * force * dt * p->weight;
    p->velocity.y += u.y * force * dt * p->weight;
    const Vec2 w = Vec2Normalize(p->velocity);
    if (w.x * u.x + w.y * u.y < 0.01f) p->flip = !p->flip;
}

void CWeightLoser::Act(Particle* p, float) {
    p->weight = p->weight - LifeFraction(*p) * p->initialWeight * procent / 100.0f;
}

void CScaler::Act(Particle* p, float) {
    const float t = LifeFraction(*p);
    p->scale = (min * (1.0f - t) + max * t) / 100.0f;
}

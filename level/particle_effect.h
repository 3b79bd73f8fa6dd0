// What the scenery needs of a particle effect. Level-element files and fish schools place effects
// in the scene, but the particle effects sit in the layer above the level data: the scene's
// factory builds them by TypeParticleSystem once the particle effects have registered their class
// (CParticleSystem, particles/particle_system.h, derives from this), and the scenery reaches them
// only through these calls. Without that registration the scenery simply shows no effects.
#pragma once

#include <string>

#include "engine/drawed_object.h"

class CParticleEffect : public CDrawedObject {
public:
    explicit CParticleEffect(CScene* scene) : CDrawedObject(scene) {}

    /// Sets the effect up from a particle file at origin (x, y). Returns 1 (a file that cannot
    /// be read gives an effect without emitters, which finishes at once).
    virtual int LoadFile(float x, float y, const std::string& fileName) = 0;
    /// Restarts every emitter's cycles; with dieWhenFinished 1 the effect ends itself once its
    /// emitters are done and no particle lives.
    virtual void Start(int dieWhenFinished) = 0;
    /// Where new particles start; live particles do not move.
    virtual void SetOrigin(float x, float y) = 0;
};

// A projectile the boss fires at the launcher: a torn-out ball of the boss chain, shown as its
// particle trail, whose flight depends on the ball's colour. While it is inside the launcher's
// catch box it posts BossShotHit; below y = 580 it is gone.
#pragma once

#include "engine/vec2.h"
#include "engine/weak_handle.h"
#include "game/effect.h"

class CParticleSystem;

/// Projectiles, their trails and their explosions fly on this layer.
constexpr int kBossShotLayer = 13;

/// The trail file of a projectile of colourBit (by its lowest colour bit).
const char* FireBallTrailName(int colourBit);

class CFireBall : public CEffect {
public:
    explicit CFireBall(CScene* scene);
    /// The trail goes with the projectile.
    ~CFireBall() override;

    /// Starts at (x, y), invisible itself, with the trail of colourBit. variant 0, 1 or 2 is
    /// the start direction of a fan (down-left, down, down-right).
    void Launch(float x, float y, int colourBit, int variant);
    ObjectMessage* Update(FrameInput* input) override;
    void Kill(int mode = 0) override;

    bool launched = false;
    Vec2 velocity;
    int colourBit = 0;
    int variant = 0;
    CWeakHandle<CParticleSystem> trail;

private:
    void AimAt(Vec2 target, float speed);
    void Home(Vec2 target, float turn, float dt);
    void PostHit();
};

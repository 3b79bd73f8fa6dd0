// A coin flying out of a chain: thrown by a coin ball, at the end of a long combo and by a
// beaten boss. It falls under gravity, bounces off the sides of the screen, is lost below the
// bottom edge and is caught by the launcher's box, which adds a coin and 500 points.
#pragma once

#include "engine/vec2.h"
#include "engine/weak_handle.h"
#include "game/pickup.h"

class CParticleSystem;

class CCoin : public CPickup {
public:
    explicit CCoin(CScene* scene);
    /// Its trail goes with it.
    ~CCoin() override;

    /// "Graphics\Moneta.tga" at 29 x 29, its falling trail one layer below it, and the sound
    /// "MONETA" when withSound is not 0.
    void Init(float x, float y, float vx, float vy, int withSound) override;
    /// Flight, bounce, loss and catch (see the .cpp).
    ObjectMessage* Update(FrameInput* input) override;
    /// Kills the trail too, then the coin.
    void Kill(int mode = 0) override;

    CWeakHandle<CParticleSystem> trail;
    Vec2 velocity;
    Vec2 acceleration{0.0f, 100.8f};
};

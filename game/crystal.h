// A crystal flying out of the play field: big crystals of the level's rewards and the small
// ones a crystal carrier throws (CSmallCrystal). It falls under gravity, bounces off the sides,
// is lost below the bottom edge and is caught by the launcher's box, which adds a crystal and
// 500 points.
#pragma once

#include "engine/vec2.h"
#include "engine/weak_handle.h"
#include "game/pickup.h"

class CParticleSystem;

class CCrystal : public CPickup {
public:
    explicit CCrystal(CScene* scene);
    /// A trail that still lives is told to stop emitting, so it fades out and goes.
    ~CCrystal() override;

    /// "Graphics\AllKristals.tga" at 32 x 32, colour index colour (the atlas column).
    void Init(float x, float y, float vx, float vy, int colour) override;
    /// Flight, bounce, loss and catch (see the .cpp).
    ObjectMessage* Update(FrameInput* input) override;

    CWeakHandle<CParticleSystem> trail;
    Vec2 velocity;
    int colour = 0;  ///< colour index 0..6
    Vec2 acceleration{0.0f, 100.8f};

protected:
    /// The common start of both crystal sizes.
    void Start(const char* picture, float size, float x, float y, float vx, float vy, int colour);
};

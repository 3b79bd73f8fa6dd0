// The runner of the LAVA super-bonus: each chain keeps one, hidden, and moves it along its path
// while the lava runs. It crawls in step with the speed the chain gives it and drags a trail.
#pragma once

#include "engine/drawed_object.h"
#include "engine/weak_handle.h"

class CParticleSystem;

class CScorpion : public CDrawedObject {
public:
    explicit CScorpion(CScene* scene);
    ~CScorpion() override;

    /// Picture "Graphics\sb_Skorpion.jpg" at 34 x 34 and the trail, not emitting.
    void Setup();
    ObjectMessage* Update(FrameInput* input) override;

    float speed = 0.0f;  ///< units per second along the path
    float phase = 0.0f;  ///< radians 0..2 pi
    CWeakHandle<CParticleSystem> trail;
};

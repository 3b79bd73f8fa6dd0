#include "game/scorpion.h"

#include "engine/object_type.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kSize = 34.0f;
constexpr int kFrames = 30;
}  // namespace

CScorpion::CScorpion(CScene* owner) : CDrawedObject(owner) {
    type = TypeScorpion;
}

CScorpion::~CScorpion() {
    if (CParticleSystem* t = trail.Get()) t->Kill();
}

void CScorpion::Setup() {
    Create("Graphics\\sb_Skorpion.jpg", kSize, kSize, 0);
    SetPosition(0.0f, 0.0f);
    CParticleSystem* t =
        GetParticleManager()->CreateParticleSystem("Particles\\SbonusLavaRun.prs", layer, 0, 0);
    if (t) {
        t->dieWhenFinished = 0;  // it lives as long as its runner
        t->StopEmitting();
    }
    trail = t;
    sourceX = sourceY = 0.0f;
    state = 0;
}

ObjectMessage* CScorpion::Update(FrameInput* in) {
    // Its state is its frame: a runner that was killed must not take a frame (and life) again.
    if (state < 0) return CGameObject::Update(in);
    CDrawedObject::Update(in);
    if (CParticleSystem* t = trail.Get()) {
        t->SetPosition(x, y);
        if (visible) {
            t->Start(0);
        } else {
            t->StopEmitting();
        }
        t->angle = angle + 1.5707964f;
    }
    phase += step * 2.0f * speed / kSize;
    if (phase > kTwoPi) phase = 0.0f;
    if (phase < 0.0f) phase = kTwoPi;
    int f = static_cast<int>(phase * kFrames / kTwoPi);
    if (f >= kFrames) f = kFrames - 1;  // phase 2 pi itself shows the last frame, not the 31st
    state = f;
    sourceY = height * static_cast<float>(f);
    return &message;
}

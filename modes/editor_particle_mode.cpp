#include "modes/editor_particle_mode.h"

#include "engine/frame_input.h"
#include "engine/scene.h"

CEditorParticleMode::CEditorParticleMode(CScene* scene, CGraphicsDevice* device)
    : CBaseMode(scene, device) {}

CEditorParticleMode::~CEditorParticleMode() = default;

int CEditorParticleMode::Enter() {
    CBaseMode::Enter();
    return 1;
}

int CEditorParticleMode::Update(FrameInput* in) {
    CBaseMode::Update(in);
    nextMode = -1;
    if (scene) scene->Update(in, 0);
    return nextMode;
}

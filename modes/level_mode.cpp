#include "modes/level_mode.h"

#include "engine/frame_input.h"
#include "engine/scene.h"

CLevelMode::CLevelMode(CScene* scene, CGraphicsDevice* device) : CBaseMode(scene, device) {}

CLevelMode::~CLevelMode() = default;

int CLevelMode::Enter() {
    CBaseMode::Enter();
    return 1;
}

int CLevelMode::Update(FrameInput* in) {
    CBaseMode::Update(in);
    nextMode = -1;
    if (scene) scene->Update(in, 0);
    return nextMode;
}

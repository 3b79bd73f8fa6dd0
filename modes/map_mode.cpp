#include "modes/map_mode.h"

#include "engine/frame_input.h"
#include "engine/scene.h"

CMapMode::CMapMode(CScene* scene, CGraphicsDevice* device) : CDialogMode(scene, device) {}

CMapMode::~CMapMode() = default;

int CMapMode::Enter() {
    CBaseMode::Enter();
    return 1;
}

int CMapMode::Update(FrameInput* in) {
    CBaseMode::Update(in);
    nextMode = -1;
    if (scene) scene->Update(in, 0);
    return nextMode;
}

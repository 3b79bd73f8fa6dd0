#include "modes/menu_mode.h"

#include "engine/application_window.h"
#include "engine/frame_input.h"
#include "engine/scene.h"

CMenuMode::CMenuMode(CScene* scene, CGraphicsDevice* device) : CDialogMode(scene, device) {}

CMenuMode::~CMenuMode() = default;

int CMenuMode::Enter() {
    CBaseMode::Enter();
    return 1;
}

int CMenuMode::Update(FrameInput* in) {
    CBaseMode::Update(in);
    nextMode = -1;
    if (scene) scene->Update(in, 0);
    return nextMode;
}

int CMenuMode::OnCloseRequest() {
    PostDestroyMessage();
    return 1;
}

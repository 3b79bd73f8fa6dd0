#include "modes/splash_mode.h"

#include "engine/frame_input.h"
#include "engine/scene.h"

CSplashMode::CSplashMode(CScene* scene, CGraphicsDevice* device) : CBaseMode(scene, device) {}

CSplashMode::~CSplashMode() = default;

int CSplashMode::Enter() {
    CBaseMode::Enter();
    return 1;
}

int CSplashMode::Update(FrameInput* in) {
    CBaseMode::Update(in);
    nextMode = -1;
    if (scene) scene->Update(in, 0);
    // No pictures yet: the menu mode follows at once.
    nextMode = ModeMenu;
    return nextMode;
}

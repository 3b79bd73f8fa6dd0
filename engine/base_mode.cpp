// The base of the game's modes.
#include "engine/base_mode.h"

#include "engine/application.h"
#include "engine/frame_input.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"

namespace {
LevelElementLoader& Loader() {
    static LevelElementLoader* loader = new LevelElementLoader;
    return *loader;
}
}  // namespace

void SetLevelElementLoader(LevelElementLoader loader) {
    Loader() = std::move(loader);
}

void CBaseMode::LoadLevelElements(const std::string& fileName) {
    if (Loader()) Loader()(scene, fileName, &sceneryList);
}

CBaseMode::CBaseMode(CScene* scene_, CGraphicsDevice* device_) : device(device_), scene(scene_) {
    levelWon = 0;
}

CBaseMode::~CBaseMode() = default;

int CBaseMode::Update(FrameInput* in) {
    float step = in->time - lastTime;
    // A step above one second (a stall, or the first Update after a long pause) or below zero
    // counts as nothing; exactly 0 and 1 count as they are.
    if (step > 1.0f || step < 0.0f) step = 0.0f;
    modeStep = step;
    lastTime = in->time;
    input = in;
    if (soundManager) soundManager->Update(modeStep);
    stateChanged = state != previousState ? 1 : 0;
    previousState = state;
    return nextMode;
}

int CBaseMode::Enter() {
    levelWon = 0;
    if (scene) scene->ResetLayerOffsets();
    soundManager = GetSoundManager();
    soundManager->Init(GetApplication()->WindowHandle());
    cursor = scene ? CreatePointer(scene) : nullptr;
    dialogMusic = nullptr;
    return 1;
}

int CBaseMode::Leave() {
    sceneryList.clear();
    sceneryList2.clear();
    if (scene) scene->Clear();
    return 1;
}

int CBaseMode::OnCloseRequest() {
    returnState = state;
    state = 0;
    return 1;
}

/*
 * Keeps one particle system on screen and swaps it for a fresh read of its file on request. Enter
 * makes the first system, SetParticleFile only notes a name and raises the reload flag, and the
 * next Update does the swap through MakeSystem. The weak handle is empty while no system is shown.
 */
#include "modes/editor_particle_mode.h"

#include "engine/drawed_object.h"
#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "particles/particle_system.h"

namespace {
constexpr int kSystemLayer = 12;
constexpr int kBackdropLayer = 3;
constexpr int kSpaceKey = 0x39;
}  // namespace

CEditorParticleMode::CEditorParticleMode(CScene* scene, CGraphicsDevice* device)
    : CBaseMode(scene, device) {}

CEditorParticleMode::~CEditorParticleMode() = default;

void CEditorParticleMode::SetParticleFile(const std::string& name) {
    fileName = name;
    reload = 1;
}

CParticleSystem* CEditorParticleMode::MakeSystem() {
    // Read straight from the file, not through the particle manager's cache: the file may
    // have changed since it was last shown.
    auto* s =
        dynamic_cast<CParticleSystem*>(scene->CreateObject(kSystemLayer, TypeParticleSystem, 0));
    if (s) s->LoadFile(400.0f, 300.0f, fileName);
    return s;
}

int CEditorParticleMode::Enter() {
    CBaseMode::Enter();
    fileName = "edit.prs";
    system = MakeSystem();
    if (auto* backdrop = dynamic_cast<CDrawedObject*>(
            scene->CreateObject(kBackdropLayer, TypeDrawedObject, 0))) {
        backdrop->Create("temp.jpg", 800.0f, 600.0f, 0);
        backdrop->SetPosition(400.0f, 300.0f);
    }
    // A name set before Enter is dropped, since fileName was just overwritten and the flag is
    // cleared here.
    reload = 0;
    return 1;
}

int CEditorParticleMode::Update(FrameInput* in) {
    nextMode = -1;
    CBaseMode::Update(in);
    // The high bit means the key is down now, so holding SPACE reloads in every frame.
    const bool space = in->keys && (in->keys[kSpaceKey] & 0x80) != 0;
    if (space || reload == 1) {
        if (CParticleSystem* s = system.Get()) s->Kill();
        system = nullptr;
        reload = 0;
        scene->Update(in, 0);  // the killed system goes
        if (CParticleSystem* s = MakeSystem()) {
            s->Start(1);
            system = s;
        }
    }
    scene->Update(in, 0);
    // Once the state is negative the handle is emptied, and a later reload has nothing to Kill.
    if (CParticleSystem* s = system.Get(); s && s->state < 0) system = nullptr;
    return -1;
}

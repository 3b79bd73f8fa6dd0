#include "game/pickup.h"

#include <cmath>

#include "engine/scene.h"
#include "particles/particle_system.h"

CPickup* ThrowPickup(CScene* scene, int type, float x, float y, float vx, float vy, int arg) {
    if (!scene) return nullptr;
    CGameObject* object = scene->CreateObject(kPickupLayer, type, 0);
    auto* pickup = dynamic_cast<CPickup*>(object);
    if (!pickup) {
        if (object) object->state = -1;  // some other class: it goes at the end of the pass
        return nullptr;
    }
    pickup->Init(x, y, vx, vy, arg);
    return pickup;
}

bool InCatchBox(float x, float y, float launcherX, float launcherY) {
    return std::fabs(x - launcherX) < 78.0f && std::fabs(y - launcherY) < 33.0f;
}

void FadeOutTrail(CParticleSystem* trail) {
    if (!trail) return;
    // A system that merely stops emitting would stay in the scene for good; finishing its
    // emitters lets it end itself once its last particle is gone.
    trail->FinishEmitters();
    trail->dieWhenFinished = 1;
    trail->emitting = 1;
}

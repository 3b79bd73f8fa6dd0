#include "game/pickup.h"

#include "engine/scene.h"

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

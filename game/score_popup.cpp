#include "game/score_popup.h"

#include "engine/object_type.h"
#include "engine/scene.h"

CScorePopup* ShowScorePopup(CScene* scene, float x, float y, int value, CDrawedObject* parent) {
    if (!scene) return nullptr;
    CGameObject* object = scene->CreateObject(kScorePopupLayer, TypeHint, 0);
    auto* popup = dynamic_cast<CScorePopup*>(object);
    if (!popup) {
        if (object) object->state = -1;  // some other class: it goes at the end of the pass
        return nullptr;
    }
    popup->Init(x, y, value, parent);
    return popup;
}

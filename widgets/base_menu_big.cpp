/*
 * Drives a window's life through one smoothed value, the fade. Open sends it up from 0, Close
 * sends it back down, and Update copies it to the alphas of the window, its children and the
 * dimming quad, then kills them once a closed window has faded out. Removal happens in Update, so
 * the window must still be updated after Close. Children and quad are held by weak handles, so the
 * passes over them skip objects that have already died.
 */
#include "widgets/base_menu_big.h"

#include "engine/object_type.h"
#include "engine/scene.h"
#include "level/scenery.h"
#include "particles/particle_manager.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"
#include "widgets/widget_support.h"

namespace {

/// Below this fade a closed window is gone.
constexpr float kRemoveBelow = 0.05f;

}  // namespace

CBaseMenuBig::CBaseMenuBig(CScene* owner) : CDrawedObject(owner) {}

CBaseMenuBig::~CBaseMenuBig() = default;

int CBaseMenuBig::Open() {
    PlayWidgetSound("DIALOG_INTRO");
    dim_.Reset();
    if (scene) {
        auto* back = dynamic_cast<CBackGround*>(scene->CreateObject(layer - 1, TypeBackGround, 0));
        if (back) {
            back->SetImage("");
            back->SetColor(0);
            dim_ = back;
        }
    }
    fade.value = fade.target = 0.0f;
    fade.Start();
    fade.speed = 0.1f;
    // Applied while the fade is still 0, so the new quad starts out invisible instead of darkening
    // the scene at once.
    ApplyFade();
    fade.target = 0.99f;
    fade.Start();
    isOpen = 1;
    return 1;
}

void CBaseMenuBig::Close() {
    PlayWidgetSound("DIALOG_EXTRO");
    isOpen = 0;
    fade.target = 0.0f;
    fade.Start();
    // A window on its way out takes no more clicks: a click there would reach the handler of
    // whatever opened next.
    for (CGameObject* child : Children())
        if (auto* button = dynamic_cast<CItemMenu*>(child)) button->pointerBlocked = 1;
}

ObjectMessage* CBaseMenuBig::Update(FrameInput* in) {
    CDrawedObject::Update(in);
    if (state < 0) return &message;
    // The isOpen test matters: a window just opened also has a fade below 0.05 and would otherwise
    // be removed on its first frame.
    if (!isOpen && fade.value < kRemoveBelow) {
        Kill();
        KillChildren();
    }
    ApplyFade();
    return &message;
}

void CBaseMenuBig::KillChildren() {
    if (CBackGround* back = dim_.Get()) back->Kill();
    dim_.Reset();
    for (CGameObject* child : Children()) child->Kill();
    children_.clear();
}

void CBaseMenuBig::ApplyFade() {
    const float a = fade.value;
    SetAlpha(a);
    for (CGameObject* child : Children())
        if (auto* drawable = dynamic_cast<CDrawedObject*>(child)) drawable->SetAlpha(a);
    // At a fade of 0.8 the quad gets 0.4; fully open, 0.99 gives 0.495.
    if (CBackGround* back = dim_.Get()) back->SetAlpha(dimOn == 1 ? a * 0.5f : 0.0f);
}

void CBaseMenuBig::EnableButtons() {
    for (CGameObject* child : Children())
        if (auto* button = dynamic_cast<CItemMenu*>(child)) button->inputEnabled = 1;
}

void CBaseMenuBig::DisableButtons() {
    for (CGameObject* child : Children())
        if (auto* button = dynamic_cast<CItemMenu*>(child)) button->inputEnabled = 0;
}

void CBaseMenuBig::OnButtonHover(const ObjectMessage* event) {
    // The sender must not be null here, because a dead child's handle also yields null and would
    // match it.
    if (!event || event->code != ItemMouseEnter || !event->sender) return;
    for (const CWeakHandle<CGameObject>& child : children_) {
        if (child.Get() == event->sender) {
            StartEffect();
            return;
        }
    }
}

void CBaseMenuBig::StartEffect() {
    if (effectName.empty()) return;
    GetParticleManager()->CreateParticleSystem(effectName, layer + 3, 400.0f, 300.0f);
}

CGameObject* CBaseMenuBig::CreateChild(int childLayer, int type, int childParam) {
    if (!scene) return nullptr;
    CGameObject* child = scene->CreateObject(childLayer, type, childParam);
    AddChild(child);
    return child;
}

// Null is ignored, so CreateChild can pass on whatever the factory returned without a check.
void CBaseMenuBig::AddChild(CGameObject* child) {
    if (child) children_.emplace_back(child);
}

std::vector<CGameObject*> CBaseMenuBig::Children() const {
    std::vector<CGameObject*> alive;
    alive.reserve(children_.size());
    for (const CWeakHandle<CGameObject>& child : children_)
        if (CGameObject* o = child.Get()) alive.push_back(o);
    return alive;
}

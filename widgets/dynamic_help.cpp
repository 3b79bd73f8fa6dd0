// CDynamicHelp (ObjectType 48): one picture at a given point, the level's in-game help.
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "widgets/base_menu_big.h"
#include "widgets/message_windows.h"

namespace {

class CDynamicHelp final : public CBaseMenuBig {
public:
    explicit CDynamicHelp(CScene* scene) : CBaseMenuBig(scene) {}
    ~CDynamicHelp() override = default;

    int Show(const std::string& picture, float px, float py) {
        SetPosition(px, py);
        CDrawedObject::Create(picture, 0.0f, 0.0f, 1);
        // Opened last, so that the picture and position are in place before the fade starts from
        // 0.
        Open();
        return 1;
    }
};

}  // namespace

CBaseMenuBig* OpenDynamicHelp(CScene* scene, int layer, const std::string& picture, float x,
                              float y) {
    if (!scene) return nullptr;
    // The cast gives null when the factory makes nothing or another class, and the caller then
    // gets that null.
    auto* window = dynamic_cast<CDynamicHelp*>(scene->CreateObject(layer, TypeDynamicHelp, 0));
    if (window) window->Show(picture, x, y);
    return window;
}

// The class is local to this file, so the factory learns of it here; this must run before
// OpenDynamicHelp can create a window.
void RegisterDynamicHelp() {
    (void)RegisterObjectClass<CDynamicHelp>(TypeDynamicHelp);
}

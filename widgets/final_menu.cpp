// CFinalMenu (ObjectType 49): the full-screen final picture with its "THE END" button.
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"
#include "widgets/message_windows.h"

namespace {

class CFinalMenu final : public CBaseMenuBig {
public:
    explicit CFinalMenu(CScene* scene) : CBaseMenuBig(scene) {}
    ~CFinalMenu() override = default;

    // The picture is placed by its centre, so 800 x 600 at (400, 300) covers 0 to 800 and 0 to
    // 600.
    int Build() {
        CDrawedObject::Create("Graphics\\Final_image.jpg", 800.0f, 600.0f, 0);
        SetPosition(400.0f, 300.0f);
        Open();
        // Emptied after Open, so no effect name set before this point stays.
        effectName.clear();
        // No handle is kept: the click reaches the reader of the scene's messages with ButtonOk as
        // senderParam, the same id the name window's button uses.
        if (CItemMenu* end = CreateChildAs<CItemMenu>(layer + 1, TypeItemMenu, ButtonOk)) {
            ItemDesc desc;
            desc.textureFile = "Graphics\\bn_long.tga";
            desc.width = 307.0f;
            desc.height = 30.0f;
            desc.left = 246.0f;
            desc.top = 567.0f;
            desc.caption = L"THE END";
            // Centres the caption on 246 + 307 / 2 = 399.5.
            desc.captionDx = -1.0f;
            desc.captionDy = 8.0f;
            end->Setup(desc);
        }
        ApplyFade();
        return 1;
    }
};

}  // namespace

// Null when there is no scene or the created object is not a CFinalMenu.
CBaseMenuBig* OpenFinalMenu(CScene* scene, int layer) {
    if (!scene) return nullptr;
    auto* window = dynamic_cast<CFinalMenu*>(scene->CreateObject(layer, TypeFinalMenu, 0));
    if (window) window->Build();
    return window;
}

void RegisterFinalMenu() {
    (void)RegisterObjectClass<CFinalMenu>(TypeFinalMenu);
}

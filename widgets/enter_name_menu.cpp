// CEnterNameMenu (ObjectType 34): the first start's window that asks for the player's name.
#include "engine/font.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/edit.h"
#include "widgets/item_menu.h"
#include "widgets/message_windows.h"

namespace {

// The object factory can only construct the window; Build fills it afterwards, so until then its
// handles are empty. The children belong to the scene, so the window keeps weak handles and
// callers must expect null from them.
class CEnterNameMenu final : public CBaseMenuBig {
public:
    explicit CEnterNameMenu(CScene* scene) : CBaseMenuBig(scene) {}
    ~CEnterNameMenu() override = default;

    // Children go one layer above the window, and ApplyFade comes last, once they exist. A child
    // that cannot be created is skipped and its handle stays empty.
    int Build() {
        CDrawedObject::Create("Graphics\\Enter_name.jpg", 410.0f, 213.0f, 0);
        SetPosition(400.0f, 300.0f);
        Open();
        effectName = "Particles\\Menu_enter_name.prs";

        promptLine1 = Prompt(L"PLEASE ENTER", 237.0f);
        promptLine2 = Prompt(L"YOUR NAME", 260.0f);

        if (CEdit* edit = CreateChildAs<CEdit>(layer + 1, TypeEdit, 0)) {
            edit->Setup(400.0f, 290.0f, 160.0f, 40.0f);
            // This is a text key: a translated entry replaces it, and without one the key itself
            // is shown.
            edit->SetText(L"PLAYER1");
            edit->active = 1;  // typing starts at once
            nameEdit = edit;
        }

        if (CItemMenu* ok = CreateChildAs<CItemMenu>(layer + 1, TypeItemMenu, ButtonOk)) {
            ItemDesc desc;
            desc.textureFile = "Graphics\\bn_normal.tga";
            desc.width = 113.0f;
            desc.height = 29.0f;
            desc.left = 342.0f;
            desc.top = 351.0f;
            desc.caption = L"OK";
            // Below 0 means centred, here on 342 + 113 / 2 = 398.5.
            desc.captionDx = -1.0f;
            desc.captionDy = 6.0f;
            ok->Setup(desc);
            okButton = ok;
        }
        ApplyFade();
        return 1;
    }

    CWeakHandle<CEdit> nameEdit;
    CWeakHandle<CItemMenu> okButton;
    CWeakHandle<CFont> promptLine1;
    CWeakHandle<CFont> promptLine2;

private:
    // The width is known only after SetText, so the line is placed a second time: a text 120
    // pixels wide starts at 400 - 60 = 340.
    CFont* Prompt(const std::wstring& key, float py) {
        CFont* line = CreateChildAs<CFont>(layer + 1, TypeFont, 0);
        if (!line) return nullptr;
        line->Init(400.0f, py, 0, 0);
        line->SetText(key);
        line->SetPosition(400.0f - line->GetTextWidth() / 2.0f, py);
        line->SetAltRow(1);
        return line;
    }
};

}  // namespace

CBaseMenuBig* OpenEnterNameMenu(CScene* scene, int layer) {
    if (!scene) return nullptr;
    auto* window = dynamic_cast<CEnterNameMenu*>(scene->CreateObject(layer, TypeEnterNameMenu, 0));
    if (window) window->Build();
    return window;
}

// Takes any window: null, or a window of another class, gives null.
CEdit* NameEditOf(CBaseMenuBig* window) {
    auto* menu = dynamic_cast<CEnterNameMenu*>(window);
    return menu ? menu->nameEdit.Get() : nullptr;
}

// An empty result can mean a missing edit as well as an empty text.
std::wstring EnteredName(CBaseMenuBig* window) {
    CEdit* edit = NameEditOf(window);
    return edit ? edit->GetText() : std::wstring();
}

void RegisterEnterNameMenu() {
    (void)RegisterObjectClass<CEnterNameMenu>(TypeEnterNameMenu);
}

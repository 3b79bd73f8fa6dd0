// CNoButtonMenu (ObjectType 31): a panel with up to three centred text lines and no button.
#include "engine/font.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "widgets/base_menu_big.h"
#include "widgets/message_windows.h"

namespace {

// Only the texts are stored on request. The layout is worked out again in each Update from the
// lines that are non-empty at that moment, so SetLines never has to move anything.
class CNoButtonMenu final : public CBaseMenuBig {
public:
    explicit CNoButtonMenu(CScene* scene) : CBaseMenuBig(scene) {}
    ~CNoButtonMenu() override = default;

    int Build() {
        CDrawedObject::Create("Graphics\\NoButton_menu.jpg", 376.0f, 141.0f, 0);
        SetPosition(400.0f, 300.0f);
        Open();
        const float rows[3] = {270.0f, 290.0f, 310.0f};
        for (int i = 0; i < 3; ++i) {
            CFont* line = CreateChildAs<CFont>(layer + 1, TypeFont, 0);
            // A line that could not be created leaves its handle empty, and SetLines and Update
            // test for that before using it.
            if (!line) continue;
            line->Init(400.0f, rows[i], 0, 0);
            line->SetText(L"CAPTION");
            line->SetAltRow(i == 0 ? 0 : 1);
            lines_[i] = line;
        }
        // The lines start at the window's fade, so they do not show at full strength for the
        // frame before the window's first update.
        ApplyFade();
        return 1;
    }

    void SetLines(const std::wstring& l1, const std::wstring& l2, const std::wstring& l3) {
        const std::wstring* keys[3] = {&l1, &l2, &l3};
        for (int i = 0; i < 3; ++i)
            if (CFont* line = lines_[i].Get()) line->SetText(*keys[i]);
    }

    ObjectMessage* Update(FrameInput* in) override {
        ObjectMessage* m = CBaseMenuBig::Update(in);
        // The base update runs first because it may change state. With a negative state the layout
        // is skipped, but the base's message is still returned.
        if (state < 0) return m;
        CFont* line[3] = {lines_[0].Get(), lines_[1].Get(), lines_[2].Get()};
        auto used = [](CFont* f) { return f && !f->GetText().empty(); };
        auto place = [](CFont* f, float y) {
            // Half the text's width is taken off the screen centre: a text 100 wide starts at x
            // 350 and ends at 450. The width depends on the current text, so x cannot be fixed
            // once in Build.
            if (f) f->SetPosition(400.0f - f->GetTextWidth() / 2.0f, y);
        };
        // The last line is tested first, so a set third line with an empty second still gets the
        // three-row layout, with a gap at 290.
        if (used(line[2])) {
            place(line[0], 270.0f);
            place(line[1], 290.0f);
            place(line[2], 310.0f);
        } else if (used(line[1])) {
            place(line[0], 275.0f);
            place(line[1], 305.0f);
        } else {
            // The other two lines are empty or gone here, so they keep their old positions.
            place(line[0], 290.0f);
        }
        return m;
    }

private:
    CWeakHandle<CFont> lines_[3];
};

}  // namespace

CBaseMenuBig* OpenNoButtonMenu(CScene* scene, int layer) {
    if (!scene) return nullptr;
    auto* window = dynamic_cast<CNoButtonMenu*>(scene->CreateObject(layer, TypeNoButtonMenu, 0));
    if (window) window->Build();
    return window;
}

void SetNoButtonLines(CBaseMenuBig* window, const std::wstring& line1, const std::wstring& line2,
                      const std::wstring& line3) {
    if (auto* menu = dynamic_cast<CNoButtonMenu*>(window)) menu->SetLines(line1, line2, line3);
}

void RegisterNoButtonMenu() {
    (void)RegisterObjectClass<CNoButtonMenu>(TypeNoButtonMenu);
}

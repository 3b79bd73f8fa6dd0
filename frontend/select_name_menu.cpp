// CSelectNameMenu (ObjectType 32): the players of "data.usr" in five rows with two scroll
// arrows, an edit box for a new name and SELECT, DELETE, CANCEL and CREATE. The window lists,
// scrolls, selects, deletes a player's stream and writes the chosen name into "COMMON.USR";
// the menu mode creates players, asks before deleting and closes the window.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/frame_input.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "frontend/windows.h"
#include "platform/compound_file.h"
#include "platform/text_codec.h"
#include "player/profile_manager.h"
#include "player/profile_stream.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/edit.h"
#include "widgets/item_menu.h"

namespace {

// Sizes the row array and sets the scroll limits. The click area in Update is written in pixels
// for five rows of 27, so it must change along with this.
constexpr int kVisibleRows = 5;
// Limits the elements read from the storage, before the common stream is filtered out. If that
// stream is among the 100, 99 players are listed.
constexpr std::size_t kMaxListed = 100;
const std::u16string kCommonStream = u"COMMON.USR";

// Works on names, a copy of the storage's player list made in Build. Both firstRow and selection
// are indexes into that list, not screen rows, so scrolling does not move the selection.
class CSelectNameMenu final : public CBaseMenuBig {
public:
    explicit CSelectNameMenu(CScene* scene) : CBaseMenuBig(scene) {}
    ~CSelectNameMenu() override = default;

    int Build() {
        firstRow = 0;
        {
            // The inner block ends the file object's life as soon as the names are copied;
            // deleting and selecting open the storage again for themselves.
            CCompoundFile file;
            if (!Succeeded(file.Open(ProfileStoragePath(), CompoundMode::Read)))
                FatalStorageError("Can't create storage");
            // The common stream lies beside the players' streams but is no player, so it is left
            // out by the storage's own name comparison.
            for (const CompoundElement& e : file.Root().Enumerate(kMaxListed))
                if (!CompoundNamesEqual(e.name, kCommonStream))
                    names.push_back(Utf16ToWide(e.name));
        }

        CDrawedObject::Create("Graphics\\menu_select_name.jpg", 490.0f, 334.0f, 0);
        SetPosition(269.0f, 348.0f);
        Open();
        effectName = "Particles\\menu_select_name.prs";

        if (auto* edit = CreateChildAs<CEdit>(layer + 1, TypeEdit, 0)) {
            edit->Setup(187.0f, 452.0f, 160.0f, 30.0f);
            edit->SetText(L"PLAYER1");
            nameEdit = edit;
        }
        title = Centred(205.0f, L"PLAYERS");
        prompt = Centred(229.0f, L"Select a player or create a new one");
        // The rows start blank at y 280, 307, 334, 361 and 388. Update fills them, so Build need
        // not know which names are in view.
        for (int i = 0; i < kVisibleRows; ++i) {
            auto* row = CreateChildAs<CFont>(layer + 1, TypeFont, 0);
            if (row) {
                row->Init(78.0f, 280.0f + 27.0f * static_cast<float>(i), 0, 0);
                row->SetText(L"");
                row->SetAltRow(0);
            }
            rows[static_cast<size_t>(i)] = row;
        }
        selectButton = TextButton(ButtonSelect, 276.0f, L"SELECT");
        deleteButton = TextButton(ButtonDelete, 320.0f, L"DELETE");
        cancelButton = TextButton(ButtonCancel, 382.0f, L"CANCEL");
        createButton = TextButton(ButtonCreate, 445.0f, L"CREATE");
        upButton = Arrow(279.0f, 32.0f, L"+");
        downButton = Arrow(373.0f, 33.0f, L"-");

        // With an empty list this index has no name behind it, so each method that uses it checks
        // the range first.
        selection = 0;
        ApplyFade();
        return 1;
    }

    ObjectMessage* Update(FrameInput* in) override {
        CBaseMenuBig::Update(in);
        if (state < 0) return &message;
        const int count = static_cast<int>(names.size());
        // The bounds are exclusive, so y runs from 281 to 403 and the division below gives 0 to 4,
        // never a sixth row.
        if (in && in->leftClick && in->mouseX > 78 && in->mouseX < 270 && in->mouseY > 280 &&
            in->mouseY < 404) {
            // A click at y 350 gives 70 / 27 = 2; with firstRow at 3 that selects name 5. A click
            // below the last name keeps the old selection.
            const int r = (in->mouseY - 280) / 27;
            if (firstRow + r < count) selection = firstRow + r;
        }
        // Every row is written again on each frame, so scrolling, adding and deleting only have to
        // change firstRow, selection or names.
        for (int i = 0; i < kVisibleRows; ++i) {
            CFont* row = rows[static_cast<size_t>(i)].Get();
            if (!row) continue;
            const int index = firstRow + i;
            if (index < count) {
                row->SetText(names[static_cast<size_t>(index)]);
                row->SetAltRow(index == selection ? 1 : 0);
            } else {
                // Rows past the end are blanked and lose the highlight, or they would keep the
                // name they showed before a deletion.
                row->SetText(L" ");
                row->SetAltRow(0);
            }
        }
        // While the mode has the window's buttons disabled (a question or a message is up),
        // they stay so.
        CItemMenu* select = selectButton.Get();
        // SELECT's flag can stand for the others because this method never writes it. The three
        // flags below are set on each frame and would undo the mode's setting without this return.
        if (select && !select->inputEnabled) return &message;
        if (CItemMenu* del = deleteButton.Get())
            del->inputEnabled = SelectedIsCurrentPlayer() ? 0 : 1;
        if (CItemMenu* up = upButton.Get()) up->inputEnabled = firstRow > 0 ? 1 : 0;
        // With seven names the arrow works at firstRow 0 and 1 and stops at 2, where names 2 to 6
        // are in view.
        if (CItemMenu* down = downButton.Get())
            down->inputEnabled = count > kVisibleRows && firstRow < count - kVisibleRows ? 1 : 0;
        return &message;
    }

    // Tells the buttons apart by sender. DELETE has no branch here; its work is done by
    // DeletePlayer, which is called from outside.
    void OnClick(const ObjectMessage* event) {
        if (!event || event->code != ItemClick || !event->sender) return;
        const CGameObject* sender = event->sender;
        const int count = static_cast<int>(names.size());
        if (sender == createButton.Get()) {
            selection = 0;
        } else if (sender == downButton.Get()) {
            // The same limit as in Update, tested again so that a click cannot scroll past the
            // last full page.
            if (firstRow < count - kVisibleRows) ++firstRow;
        } else if (sender == upButton.Get()) {
            if (firstRow > 0) --firstRow;
        } else if (sender == cancelButton.Get()) {
            const std::wstring typed = GetEnteredName();
            // Only a player that is really made joins the list: a refused or taken name would
            // show a row without a player behind it.
            if (!typed.empty() && IsAcceptedPlayerName(typed) &&
                GetProfileManager().CreatePlayer(typed))
                names.push_back(typed);
        } else if (sender == selectButton.Get()) {
            SelectPlayer();
        }
    }

    // Removes the selected player's stream first and then the name, and afterwards brings
    // selection and firstRow back into the shorter list.
    void DeletePlayer() {
        if (selection < 0 || selection >= static_cast<int>(names.size())) return;
        // The current player's stream stays: "COMMON.USR" names it.
        if (SelectedIsCurrentPlayer(true)) return;
        const std::wstring name = names[static_cast<size_t>(selection)];
        {
            CCompoundFile file;
            if (Succeeded(file.Open(ProfileStoragePath(), CompoundMode::ReadWrite))) {
                // Commit makes the removal lasting and runs only if the stream was destroyed;
                // Revert then drops whatever is left uncommitted.
                if (Succeeded(file.Root().DestroyElement(WideToUtf16(name)))) (void)file.Commit();
                file.Revert();
            }
        }
        names.erase(names.begin() + selection);
        // After the last entry goes, the one before it is selected: six names with 5 selected
        // become five with 4. Deleting the sole name gives -1, which the range checks refuse.
        if (selection >= static_cast<int>(names.size())) --selection;
        const int count = static_cast<int>(names.size());
        // Keeps the page full: with seven names scrolled to 2, one deletion leaves six and moves
        // firstRow to 1. With five names or fewer it returns to 0.
        if (firstRow > 0 && firstRow > count - kVisibleRows)
            firstRow = std::max(0, count - kVisibleRows);
    }

    // Changes the list only and appends at the end, without looking for duplicates; the player's
    // stream is the caller's concern.
    void AddName(const std::wstring& name) { names.push_back(name); }

    std::wstring GetEnteredName() const {
        CEdit* edit = nameEdit.Get();
        return edit ? edit->GetText() : std::wstring();
    }

    int firstRow = 0;
    int selection = 0;
    CWeakHandle<CFont> title, prompt;
    std::array<CWeakHandle<CFont>, kVisibleRows> rows;
    CWeakHandle<CItemMenu> selectButton, createButton, deleteButton, cancelButton, upButton,
        downButton;
    CWeakHandle<CEdit> nameEdit;
    std::vector<std::wstring> names;

private:
    // False when nothing valid is selected. By default the spelling must match exactly; anyCase
    // also accepts names the storage treats as equal, because DeletePlayer must not remove the
    // current stream under another spelling.
    bool SelectedIsCurrentPlayer(bool anyCase = false) const {
        if (selection < 0 || selection >= static_cast<int>(names.size())) return false;
        const std::wstring& name = names[static_cast<size_t>(selection)];
        const std::wstring& current = GetPlayerProfile().name;
        if (name == current) return true;
        return anyCase && !current.empty() &&
               CompoundNamesEqual(WideToUtf16(name), WideToUtf16(current));
    }

    // Records the selected name as the current player and then loads that profile. An index
    // outside the list does nothing.
    void SelectPlayer() {
        if (selection < 0 || selection >= static_cast<int>(names.size())) return;
        {
            CCompoundFile file;
            if (Succeeded(file.Open(ProfileStoragePath(), CompoundMode::ReadWrite))) {
                CCompoundStream common;
                if (!Succeeded(
                        file.Root().OpenStream(kCommonStream, CompoundMode::ReadWrite, common)))
                    FatalStorageError("Can't create stream");
                const std::vector<std::uint8_t> bytes =
                    EncodeCommonRecord(WideToUtf16(names[static_cast<size_t>(selection)]));
                common.Write(bytes.data(), bytes.size());
                // The stream is released before the commit, so it is no longer open when the
                // file's changes are made lasting.
                common.Release();
                (void)file.Commit();
                file.Revert();
            }
        }
        // Comes after the block, when the file object is gone and the new name has been committed.
        GetProfileManager().LoadCurrentProfile();
    }

    // The text is set before measuring, as the width depends on it. A text 100 pixels wide starts
    // at x 219.
    CFont* Centred(float py, const std::wstring& key) {
        auto* font = CreateChildAs<CFont>(layer + 1, TypeFont, 0);
        if (!font) return nullptr;
        font->Init(269.0f, py, 0, 0);
        font->SetText(key);
        font->SetPosition(269.0f - font->GetTextWidth() / 2.0f, py);
        font->SetAltRow(0);
        return font;
    }

    CItemMenu* TextButton(int id, float top, const std::wstring& caption) {
        auto* b = CreateChildAs<CItemMenu>(layer + 1, TypeItemMenu, id);
        if (!b) return nullptr;
        ItemDesc desc;
        desc.textureFile = "Graphics\\bn_normal.tga";
        desc.width = 114.0f;
        desc.height = 29.0f;
        desc.left = 329.0f;
        desc.top = top;
        desc.caption = caption;
        desc.captionDx = -1.0f;
        desc.captionDy = 6.0f;
        b->Setup(desc);
        return b;
    }

    // Both arrows carry the id 1, so only the sender tells them apart. Their left edge, 270, is
    // where the click area of the rows ends.
    CItemMenu* Arrow(float top, float h, const std::wstring& caption) {
        auto* b = CreateChildAs<CItemMenu>(layer + 1, TypeItemMenu, 1);
        if (!b) return nullptr;
        ItemDesc desc;
        desc.textureFile = "Graphics\\Strelki_up_down.tga";
        desc.width = 25.0f;
        desc.height = h;
        desc.left = 270.0f;
        desc.top = top;
        desc.caption = caption;
        desc.captionDx = 15.0f;
        desc.captionDy = 6.0f;
        b->Setup(desc);
        return b;
    }
};

}  // namespace

// Gives null without a scene or when no window of this class could be created; otherwise the names
// are already read on return.
CBaseMenuBig* OpenSelectNameMenu(CScene* scene, int layer) {
    if (!scene) return nullptr;
    auto* window =
        dynamic_cast<CSelectNameMenu*>(scene->CreateObject(layer, TypeSelectNameMenu, 0));
    if (window) window->Build();
    return window;
}

void SelectNameClick(CBaseMenuBig* window, const ObjectMessage* event) {
    if (auto* w = dynamic_cast<CSelectNameMenu*>(window)) w->OnClick(event);
}

void DeleteSelectedPlayer(CBaseMenuBig* window) {
    if (auto* w = dynamic_cast<CSelectNameMenu*>(window)) w->DeletePlayer();
}

void AddPlayerName(CBaseMenuBig* window, const std::wstring& name) {
    if (auto* w = dynamic_cast<CSelectNameMenu*>(window)) w->AddName(name);
}

// Counts the listed names, not the visible rows. A null window or one of another class gives 0.
int SelectedNameCount(CBaseMenuBig* window) {
    auto* w = dynamic_cast<CSelectNameMenu*>(window);
    return w ? static_cast<int>(w->names.size()) : 0;
}

std::wstring SelectNameEnteredName(CBaseMenuBig* window) {
    auto* w = dynamic_cast<CSelectNameMenu*>(window);
    return w ? w->GetEnteredName() : std::wstring();
}

void RegisterSelectNameMenu() {
    (void)RegisterObjectClass<CSelectNameMenu>(TypeSelectNameMenu);
}

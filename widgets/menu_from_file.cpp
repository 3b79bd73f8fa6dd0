/*
 * Builds a window from a text file of keyword records and later tells which event name a clicked
 * button stands for. Load reads the file record by record and passes each SCREEN block to
 * BuildScreen, which turns its items into child buttons and keeps each one paired with its event
 * text. GetClickedEvent looks a message's sender up in those pairs. Item positions are relative to
 * a base point that BASE and FON records move, so the order of records in the file matters.
 */
#include "widgets/menu_from_file.h"

#include "engine/font.h"
#include "engine/keyword_reader.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/streams.h"
#include "player/player_profile.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"
#include "widgets/widget_support.h"

namespace {

constexpr wchar_t kByteOrderMark = 0xFEFF;

/// The values of one item block as the file gives them.
struct ItemRecord {
    std::string picture;
    int coordX = 0, coordY = 0;
    int sizeW = 0, sizeH = 0;
    int textDx = 0, textDy = 0;
    std::string event;
    std::wstring text;
};

// A missing number reads as 0: a COORD with a single value gives y = 0.
int IntValue(const KeywordNode& node, std::size_t index) {
    return index < node.values.size() ? node.values[index].intValue : 0;
}

// The pointer leads into the node, so it is valid only as long as the node is.
const KeywordValue* FirstValue(const KeywordNode& node) {
    return node.values.empty() ? nullptr : &node.values.front();
}

// Records may come in any order, and unknown names are ignored. A missing record leaves zeros or
// empty text, and of two with the same name the later one wins.
ItemRecord ReadItem(const KeywordNode& block) {
    ItemRecord item;
    for (const KeywordValue& value : block.values) {
        if (value.type != 0) continue;
        const KeywordNode& record = value.Child();
        const KeywordValue* first = FirstValue(record);
        if (record.name == "FILENAME") {
            // An item without FILENAME keeps an empty picture name and becomes a text-only button;
            // a FILENAME without a value gives the bare folder name, which matches no style and
            // ends as StylePlain.
            item.picture = "Graphics\\" + (first ? first->text : std::string());
        } else if (record.name == "COORD") {
            item.coordX = IntValue(record, 0);
            item.coordY = IntValue(record, 1);
        } else if (record.name == "SIZE") {
            item.sizeW = IntValue(record, 0);
            item.sizeH = IntValue(record, 1);
        } else if (record.name == "POS_TEXT") {
            item.textDx = IntValue(record, 0);
            item.textDy = IntValue(record, 1);
        } else if (record.name == "EVENT") {
            item.event = first ? first->text : std::string();
        } else if (record.name == "TEXT") {
            item.text = first ? first->wideText : std::wstring();
        }
    }
    return item;
}

}  // namespace

// Only the keys tested here are live; for others the result is false and *caption is untouched.
// With LEVEL, world 2 and level 3, the text entry is followed by " 2-3". A difficulty outside 0 to
// 2 leaves the part after the colon empty.
bool ComposeLiveCaption(const std::wstring& key, std::wstring* caption) {
    const CPlayerProfile& profile = GetPlayerProfile();
    if (key == L"LEVEL" || key == L"Уровень" || key == L"Level" || key == L"Niveau" ||
        key == L"Nivel") {
        *caption = TextEntryOrEmpty(key) + L" " + std::to_wstring(profile.currentLevel.world) +
                   L"-" + std::to_wstring(profile.currentLevel.level);
        return true;
    }
    if (key == L"DIFFICULTY") {
        static const wchar_t* const kNames[] = {L"EASY", L"NORMAL", L"HARD"};
        const int d = profile.difficulty;
        *caption = TextEntryOrEmpty(L"DIFFICULTY") + L": " +
                   (d >= 0 && d <= 2 ? TextEntryOrEmpty(kNames[d]) : std::wstring());
        return true;
    }
    if (key == L"SCORE") {
        *caption = TextEntryOrEmpty(L"SCORE") + L": " +
                   std::to_wstring(static_cast<long long>(profile.score.value));
        return true;
    }
    return false;
}

CMenuFromFile::CMenuFromFile(CScene* owner) : CBaseMenuBig(owner) {}

CMenuFromFile::~CMenuFromFile() = default;

void CMenuFromFile::Load(const std::string& fileName, float px, float py) {
    // The intro sound starts here and once more in Open: a file-built window has always
    // opened with it twice.
    PlayWidgetSound("DIALOG_INTRO");
    CDrawedObject::Create("", px, py, 0);
    Open();
    // The origin for items that come before a BASE or FON record.
    basePointX = px;
    basePointY = py;

    CWStrStream stream;
    std::wstring text;
    // When the file cannot be opened the text stays empty, so there are no records to build from.
    if (stream.Open(fileName.c_str())) text = stream.str();
    // Some editors save UTF-16 with a byte-order mark; it is no part of the first record.
    if (!text.empty() && text.front() == kByteOrderMark) text.erase(0, 1);

    CWideKeywordReader reader(KeywordSource::Text, text);
    for (;;) {
        const KeywordNode node = reader.ReadNode();
        if (node.endOfFile) break;
        if (node.name == "PS") {
            const KeywordValue* first = FirstValue(node);
            effectName = first ? first->text : std::string();
        } else if (node.name == "SCREEN") {
            BuildScreen(node);
        }
    }
    // Comes after the loop, when the buttons of all the blocks exist.
    ApplyFade();
}

// SHIFT_DOWN_TEXT and SHIFT_SYMBOL act on the items after them in the block, so they have to stand
// before the items they are meant for.
void CMenuFromFile::BuildScreen(const KeywordNode& screen) {
    int pressShift = 0;
    int letterSpacing = 0;
    std::vector<MenuFileItem> built;
    // The first value is skipped whatever it holds: a SCREEN written without one loses the
    // first record of its block.
    for (std::size_t i = 1; i < screen.values.size(); ++i) {
        const KeywordValue& value = screen.values[i];
        if (value.type != 0) continue;
        const KeywordNode& record = value.Child();
        if (record.name == "SHIFT_DOWN_TEXT") {
            pressShift = IntValue(record, 0);
            continue;
        }
        if (record.name == "SHIFT_SYMBOL") {
            letterSpacing = IntValue(record, 0);
            continue;
        }

        const ItemRecord item = ReadItem(record);
        float left = 0.0f, top = 0.0f;
        int itemLayer = layer + 2;
        // The record sets the base point for the items after it: with BASE at (100, 50), an item
        // at COORD 20, 30 lands on (120, 80). FON goes on the window's own layer, BASE one above
        // and the other items two above.
        if (record.name == "BASE" || record.name == "FON") {
            left = static_cast<float>(item.coordX);
            top = static_cast<float>(item.coordY);
            basePointX = left;
            basePointY = top;
            itemLayer = record.name == "BASE" ? layer + 1 : layer;
        } else {
            left = basePointX + static_cast<float>(item.coordX);
            top = basePointY + static_cast<float>(item.coordY);
        }

        CItemMenu* button = CreateChildAs<CItemMenu>(itemLayer, TypeItemMenu, ButtonFileItem);
        if (!button) continue;

        std::wstring caption = item.text;
        std::wstring live;
        if (ComposeLiveCaption(item.text, &live)) {
            caption = live;
            // The composed text has its own width, so the file's x is dropped and left is chosen
            // to centre the text on 400: a width of 100 gives 350. The font is needed just for
            // measuring and goes away with this block.
            CFont measure(scene);
            measure.Init(0.0f, 0.0f, 0, 0);
            measure.SetText(caption);
            left = 400.0f - measure.GetTextWidth() / 2.0f;
        }

        ItemDesc desc;
        desc.textureFile = item.picture;
        desc.width = static_cast<float>(item.sizeW);
        desc.height = static_cast<float>(item.sizeH);
        desc.left = left;
        desc.top = top;
        desc.caption = caption;
        desc.captionDx = static_cast<float>(item.textDx);
        desc.captionDy = static_cast<float>(item.textDy);
        desc.pressShift = pressShift;
        desc.letterSpacing = letterSpacing;
        button->Setup(desc);
        button->enabled = 1;
        // The handle is weak, so a button deleted later yields null and is passed over in
        // GetClickedEvent.
        built.push_back(MenuFileItem{CWeakHandle<CItemMenu>(button), item.event});
    }
    // Replaces the list rather than adding to it, so it holds the items of the SCREEN block read
    // last.
    items_ = std::move(built);
}

// There are three outcomes: "-" when the message is null or no click, an empty string when the
// click came from a button not in the list, and otherwise the item's event text, which is empty
// too if the file gave none.
std::string CMenuFromFile::GetClickedEvent(const ObjectMessage* event) const {
    if (!event || event->code != ItemClick) return "-";
    for (const MenuFileItem& item : items_)
        if (item.button.Get() && item.button.Get() == event->sender) return item.event;
    return std::string();
}

CMenuFromFile* OpenMenuFromFile(CScene* scene, int layer, const std::string& fileName) {
    if (!scene) return nullptr;
    auto* window = dynamic_cast<CMenuFromFile*>(scene->CreateObject(layer, TypeMenuFromFile, 0));
    // The base point starts at (0, 0), so coordinates before the first BASE or FON are plain
    // screen positions.
    if (window) window->Load(fileName, 0.0f, 0.0f);
    return window;
}

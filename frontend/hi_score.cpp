// CHiScore (ObjectType 25): the best ten scores of the built-in entries and the stored records,
// the current player's row lit, and the player's own line below the table.
#include <array>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "player/hi_score_storage.h"
#include "player/player_profile.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"

namespace {

// Number of table lines on screen; the list of entries may be shorter or longer, and WriteRows
// stops at whichever ends first.
constexpr int kRows = 10;
constexpr float kRankX = 81.0f;
constexpr float kNameX = 201.0f;
constexpr float kScoreX = 398.0f;
constexpr float kLevelX = 540.0f;
constexpr float kDifficultyX = 638.0f;
constexpr float kPlayerLineY = 480.0f;

// World 2, level 5 gives "2-5".
std::wstring LevelText(int world, int level) {
    return std::to_wstring(world) + L"-" + std::to_wstring(level);
}

// Build makes the text objects once; Fill gathers the records and WriteRows copies them into those
// texts. Refill repeats only the last two steps, so the table can change without any object being
// created again.
class CHiScore final : public CBaseMenuBig {
public:
    explicit CHiScore(CScene* scene) : CBaseMenuBig(scene) {}
    ~CHiScore() override = default;

    int Build() {
        SetPosition(400.0f, 300.0f);
        CDrawedObject::Create("Graphics\\menu_hiscore.jpg", 788.0f, 572.0f, 0);
        SetPosition(400.0f, 300.0f);
        Open();
        effectName = "Particles\\Menu_hiscore.prs";

        Fill();
        for (int h = 0; h < kRows; ++h) {
            // Lines are 34 pixels apart: the first is at y = 97 and the tenth at 403, clear of the
            // player's line at 480.
            const float rowY = 97.0f + 34.0f * static_cast<float>(h);
            Row& row = rows[static_cast<size_t>(h)];
            // The rank is written at once while the other cells start blank, so a line without an
            // entry still shows its number.
            row.rank = Text(kRankX, rowY, std::to_wstring(h + 1), 0);
            row.name = Text(kNameX, rowY, L"", 0);
            row.score = Text(kScoreX, rowY, L"", 0);
            row.difficulty = Text(kDifficultyX, rowY, L"", 0);
            row.level = Text(kLevelX, rowY, L"", 0);
        }
        WriteRows();

        backButton = Button(ButtonBack, 559.0f, L"OK", 39.0f);

        // The player's own line is written here and not by Refill, so it shows the profile as it
        // was when the window was built.
        const CPlayerProfile& p = GetPlayerProfile();
        playerName = Text(kNameX, kPlayerLineY, p.name, 1);
        // The score is cut to a whole number first, as std::to_wstring on a floating-point value
        // would add six decimals.
        playerScore =
            Text(kScoreX, kPlayerLineY, std::to_wstring(static_cast<long long>(p.score.value)), 1);
        playerDifficulty = Text(kDifficultyX, kPlayerLineY, DifficultyKey(p.difficulty), 1);
        playerLevel =
            Text(kLevelX, kPlayerLineY, LevelText(p.currentLevel.world, p.currentLevel.level), 1);

        clearButton = Button(ButtonClear, 130.0f, L"CLEAR", -1.0f);

        ApplyFade();
        sourceX = sourceY = 0.0f;
        state = 0;
        return 1;
    }

    // Reads the stored records again and rewrites the table in place; call it after those records
    // have changed.
    void Refill() {
        Fill();
        WriteRows();
    }

    struct Row {
        CWeakHandle<CFont> rank, name, score, level, difficulty;
    };

    std::vector<HiScoreRecord> entries;
    std::array<Row, kRows> rows;
    CWeakHandle<CFont> playerName, playerScore, playerLevel, playerDifficulty;
    CWeakHandle<CItemMenu> clearButton, backButton;

private:
    // Replaces the whole list, so nothing from an earlier reading stays in entries.
    void Fill() { entries = MergeHighScores(ReadHighScores()); }

    void WriteRows() {
        const CPlayerProfile& p = GetPlayerProfile();
        // With seven entries the loop ends after the seventh line and leaves the last three as
        // they were.
        for (int h = 0; h < kRows && h < static_cast<int>(entries.size()); ++h) {
            const HiScoreRecord& e = entries[static_cast<size_t>(h)];
            // Lit only when it is this player's row at the present score exactly.
            const int lit = (e.name == p.name && static_cast<float>(e.score) == p.score.value);
            Row& row = rows[static_cast<size_t>(h)];
            Set(row.rank.Get(), std::to_wstring(h + 1), lit);
            Set(row.name.Get(), e.name, lit);
            Set(row.score.Get(), std::to_wstring(e.score), lit);
            Set(row.difficulty.Get(), DifficultyKey(e.difficulty), lit);
            Set(row.level.Get(), LevelText(e.world, e.level), lit);
        }
    }

    // The alternate row is set on every call, 0 as well as 1, so a line that was lit goes dark
    // again when its entry is no longer the player's.
    static void Set(CFont* font, const std::wstring& text, int alt) {
        if (!font) return;
        font->SetText(text);
        font->SetAltRow(alt);
    }

    // Returns null when the font object cannot be made; the row's handle is then empty and Set
    // passes over it.
    CFont* Text(float px, float py, const std::wstring& text, int alt) {
        CFont* font = CreateChildAs<CFont>(layer + 1, TypeFont, 0);
        if (!font) return nullptr;
        font->Init(px, py, 0, 0);
        font->SetText(text);
        font->SetAltRow(alt);
        return font;
    }

    // The caption offset is a parameter because the two captions differ in length: "OK" is moved
    // 39 pixels and "CLEAR" -1.
    CItemMenu* Button(int id, float left, const std::wstring& caption, float captionDx) {
        auto* button = CreateChildAs<CItemMenu>(layer + 1, TypeItemMenu, id);
        if (!button) return nullptr;
        ItemDesc desc;
        desc.textureFile = "Graphics\\bn_normal.tga";
        desc.width = 113.0f;
        desc.height = 29.0f;
        desc.left = left;
        desc.top = 533.0f;
        desc.caption = caption;
        desc.captionDx = captionDx;
        desc.captionDy = 6.0f;
        button->Setup(desc);
        return button;
    }
};

}  // namespace

// Returns null without a scene or when the created object is not a CHiScore; otherwise the window
// comes back already built and filled.
CBaseMenuBig* OpenHiScore(CScene* scene, int layer) {
    if (!scene) return nullptr;
    auto* window = dynamic_cast<CHiScore*>(scene->CreateObject(layer, TypeHiScore, 0));
    if (window) window->Build();
    return window;
}

// Does nothing for null or for another kind of window.
void RefillHiScore(CBaseMenuBig* window) {
    if (auto* w = dynamic_cast<CHiScore*>(window)) w->Refill();
}

void RegisterHiScore() {
    (void)RegisterObjectClass<CHiScore>(TypeHiScore);
}

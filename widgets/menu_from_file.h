// CMenuFromFile (ObjectType 46): a window built from a menu file, a UTF-16 star-keyword file
// of the data archive under "Gonfig\". The file places the window's pictures and buttons,
// gives each button a caption key and an EVENT text, and may name a particle effect for the
// window. Every item becomes a CItemMenu with the ButtonId ButtonFileItem; the modes tell the
// items apart by their EVENT texts (GetClickedEvent).
//
// The format, top level (names compared exactly, letter case included):
//   *PS "Particles\file.prs"          the window's hover effect
//   *SCREEN 0 {                        the first value is skipped, whatever it is; the block
//     *SHIFT_DOWN_TEXT 2               press shift of the items that follow (0 at the start)
//     *SHIFT_SYMBOL 1                  letter spacing of the items that follow (0 at the start)
//     *FON { ... }                     an item at its absolute COORD, on the window's layer;
//                                      its COORD becomes the base point
//     *BASE { ... }                    the same on the window's layer + 1
//     *ANY_OTHER_NAME { ... }          an item at base point + COORD on the window's layer + 2
//   }
// Inside an item block: *FILENAME "name" (the picture "Graphics\" + name; none: a text-only
// item), *COORD x y (top-left corner), *SIZE w h, *POS_TEXT dx dy (caption offset; dx below 0
// centres it), *EVENT "text", *TEXT "key". Numbers are integers. A second SCREEN adds its items
// to the window, but only the last one's items report EVENT texts.
//
// Live captions: TEXT "LEVEL" (also "Уровень", "Level", "Niveau", "Nivel") shows that key's
// text and the current world-level, "DIFFICULTY" the player's difficulty, "SCORE" the score;
// such an item is centred on the screen.
#pragma once

#include <string>
#include <vector>

#include "engine/weak_handle.h"
#include "widgets/base_menu_big.h"

class CItemMenu;
struct KeywordNode;

/// One item of the last SCREEN read: its button and its EVENT text.
struct MenuFileItem {
    CWeakHandle<CItemMenu> button;
    std::string event;
};

class CMenuFromFile : public CBaseMenuBig {
public:
    explicit CMenuFromFile(CScene* scene);
    ~CMenuFromFile() override;

    /// Builds and opens the whole window from the archive file; (x, y) starts the base point
    /// (the game always passes 0, 0). A missing file gives an open window with no items. A
    /// byte-order mark at the start of the file is skipped.
    void Load(const std::string& fileName, float x, float y);

    /// For a click (code ItemClick): the EVENT text of the clicked item, or an empty text when
    /// the sender is no item of this window. For any other event "-".
    std::string GetClickedEvent(const ObjectMessage* event) const;

    /// The items of the last SCREEN, in file order.
    const std::vector<MenuFileItem>& Items() const { return items_; }

    float basePointX = 0.0f;
    float basePointY = 0.0f;

private:
    void BuildScreen(const KeywordNode& screen);

    std::vector<MenuFileItem> items_;
};

/// The caption an item with TEXT key shows when key is one of the live captions (level,
/// difficulty, score of the current player); false for every other key.
bool ComposeLiveCaption(const std::wstring& key, std::wstring* caption);

/// Creates a CMenuFromFile on layer through the scene's factory (param 0) and loads it from
/// fileName at (0, 0). Null when the factory makes none.
CMenuFromFile* OpenMenuFromFile(CScene* scene, int layer, const std::string& fileName);

// The front end's windows beyond the widget kit: the high scores, player selection, the help
// pages, the upgrade shop, the statistics wall with its wallpaper thumbnail, the wallpaper
// gallery with its full view, and the story. Each opening function creates its window through
// the scene's factory on the given layer, builds it and returns it (null when the factory made
// nothing). The parts a window makes lie on layer + 1 and above and are its children, so they
// fade and die with it. The owning mode hands every event of the frame to OnButtonHover and
// then to the window's own click function below, closes the window with CBaseMenuBig::Close
// (CloseHelp for the help pages) and forgets it; it keeps windows only through CWeakHandle.
// Every function below does nothing (or answers 0 / empty) for a null window or a window of
// another class.
#pragma once

#include <string>

class CBaseMenuBig;
class CDrawedObject;
class CPlayerProfile;
class CScene;
struct ObjectMessage;

// ---- High scores ---------------------------------------------------------------------------

/// The best ten of the built-in entries and the stored records of "data.hi", the current
/// player's row lit and the player's own line below. OK is ButtonBack, CLEAR is ButtonClear.
CBaseMenuBig* OpenHiScore(CScene* scene, int layer);
/// Reads the list again and rewrites the ten rows (after CLEAR has emptied the storage).
void RefillHiScore(CBaseMenuBig* window);

// ---- Player selection ----------------------------------------------------------------------

/// The players of "data.usr" in five rows with scroll arrows, the new-name edit box and SELECT
/// (ButtonSelect), DELETE (ButtonDelete), CANCEL (ButtonCancel), CREATE (ButtonCreate).
CBaseMenuBig* OpenSelectNameMenu(CScene* scene, int layer);
/// The window's own share of a click: the arrows, CREATE's selection, CANCEL's player, SELECT's
/// choice of the current player. Call it for every posted, enabled ItemClick before handling
/// the ids.
void SelectNameClick(CBaseMenuBig* window, const ObjectMessage* event);
/// Removes the selected player from the storage and from the list (after YES in the question).
void DeleteSelectedPlayer(CBaseMenuBig* window);
/// Appends a name to the list (after CREATE made that player).
void AddPlayerName(CBaseMenuBig* window, const std::wstring& name);
/// The number of names in the list.
int SelectedNameCount(CBaseMenuBig* window);
/// The text of the new-name edit box.
std::wstring SelectNameEnteredName(CBaseMenuBig* window);

// ---- Help pages ----------------------------------------------------------------------------

/// The two help pages ("HOW TO PLAY"); type is TypeHelpMenu1 or TypeHelpMenu1b (0: the first).
/// CONTINUE is ButtonHelpContinue.
CBaseMenuBig* OpenHelpMenu(CScene* scene, int layer, int type = 0);
/// Flips the page when event is a click of the page button; call it for every event.
void HelpToggleClick(CBaseMenuBig* window, const ObjectMessage* event);
/// Closes the help pages; their glitter ends at once.
void CloseHelp(CBaseMenuBig* window);

// ---- Upgrade shop --------------------------------------------------------------------------

/// The shop of the eight bonuses and lives at the prices of "Gonfig\costUpg.txt". MENU is
/// ButtonShopMenu, CONTINUE ButtonShopContinue.
CBaseMenuBig* OpenMenuUpgrade(CScene* scene, int layer);
/// Buys or sells when event is a click of one of the rows' buttons; a purchase of a bonus
/// level clears the event's enabled word. Call it for every posted, enabled ItemClick.
void ShopClick(CBaseMenuBig* window, ObjectMessage* event);

// ---- Statistics wall -----------------------------------------------------------------------

/// Where the wall's wallpaper thumbnail stands: the full view zooms from this rectangle.
constexpr float kWallThumbCenterX = 246.0f;
constexpr float kWallThumbCenterY = 333.0f;
constexpr float kWallThumbWidth = 266.0f;
constexpr float kWallThumbHeight = 200.0f;

/// The board of a won level counting up from the values of snapshot (the profile as the level
/// began) to the current player's. Its OK button posts ButtonFileItem; on a boss level the
/// wall posts one WallpaperReward message when its reveal ends. The wall is no CBaseMenuBig:
/// it keeps its own children and fade.
CDrawedObject* OpenWallStatistica(CScene* scene, int layer, const CPlayerProfile& snapshot);
/// The wall fades out (1 s) and removes itself and its children.
void StartWallHiding(CDrawedObject* wall);

// ---- Wallpapers ----------------------------------------------------------------------------

/// The gallery of the twelve wallpapers; CLOSE is ButtonCloseGallery. Every frame the window
/// posts its message; a click on an unlocked thumbnail makes it a GalleryPick.
CBaseMenuBig* OpenWallpapers(CScene* scene, int layer);
/// The slot (0 to 11) a gallery's message picks, or -1 when the message is no pick.
int GalleryPickSlot(const ObjectMessage* message);
/// The centre of a gallery slot's thumbnail (115 x 86), where its full view starts.
float GallerySlotCenterX(int slot);
float GallerySlotCenterY(int slot);
constexpr float kGalleryThumbWidth = 115.0f;
constexpr float kGalleryThumbHeight = 86.0f;

/// The full view of wallpaper index (0-based), zooming from the rectangle centred on (x, y)
/// of w x h to the whole screen. "Set as desktop wallpaper" is ButtonSetWallpaper, "Close"
/// ButtonCloseWallpaper; its buttons lie on layer + 1 and belong to no child list.
CDrawedObject* OpenSetWallpaper(CScene* scene, int layer, int index, float x, float y, float w,
                                float h);
/// Saves the picture and makes it the desktop's background when event is a click of the
/// view's set button. Call it for every event while the view is up.
void SetDesktopWallpaper(CDrawedObject* view, const ObjectMessage* event);
/// Kills the view's two buttons; call it before killing the view.
void KillWallpaperButtons(CDrawedObject* view);

// ---- Story ---------------------------------------------------------------------------------

/// The scrolling story: the intro (victory 0) or the victory story (1). SKIP is ButtonSkip.
CBaseMenuBig* OpenStoryMenu(CScene* scene, int layer, int victory);
/// Every event of the window restarts the scroll where it stands; call it for every event.
void ResumeStoryScroll(CBaseMenuBig* window, const ObjectMessage* event);
/// True for the victory story.
bool IsVictoryStory(CBaseMenuBig* window);

// ---- Factory registrations (called by RegisterFrontendObjects) -----------------------------

void RegisterHiScore();
void RegisterSelectNameMenu();
void RegisterHelpMenu1();
void RegisterMenuUpgrade();
void RegisterWallStatistica();
void RegisterSmallWall();
void RegisterWallpapers();
void RegisterSetWallpaper();
void RegisterStoryMenu();

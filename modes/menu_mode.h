// The menu mode (mode 0): the main menu and everything reached from it before a game starts.
// The first entry shows the loading screen (one preparation step a frame: the pictures that
// stay loaded, the sound list, then the level table and the menu's scenery, with a growing
// bar and a blinking "CLICK HERE TO PLAY" at the end); afterwards, and on every later entry,
// the menu's scenery (sky, a drifting sea, the ground, the player's name, the optional logo
// link) and the state machine that opens the main menu and its dialogs.
#pragma once

#include <array>
#include <string>

#include "engine/smooth_value.h"
#include "engine/weak_handle.h"
#include "modes/dialog_mode.h"

class CBackGround;
class CBaseMenuBig;
class CDrawedObject;
class CFont;
class CUrlButton;
struct TextureRecord;

/// The values of the state word in the menu.
enum MenuState : int {
    MenuExitDialog = 0,
    MenuCredits = 3,
    MenuHelp = 4,
    MenuStory = 6,
    MainMenu = 8,
    MenuHighScores = 9,
    MenuWallpaperView = 11,
    MenuGoToMap = 12,
    MenuOptions = 13,
    MenuEnterName = 16,
    MenuSelectPlayer = 17,
    MenuDeletePlayerDialog = 18,
    MenuNameExistsDialog = 19,
    MenuNoPlayerDialog = 20,
    MenuStartGame = 21,
    MenuSelectDifficulty = 22,
    MenuContinueOrNew = 23,
    MenuWallpaperGallery = 24,
};

/// The loading screen's steps: 36 pictures, the sound list up to step 54, the last step 55;
/// 56 waits for the click.
constexpr int kPreloadCount = 36;
constexpr int kLoadingDone = 56;

/// The pictures the loading screen loads and the menu keeps loaded, in loading order.
const std::array<std::string, kPreloadCount>& PreloadPictureNames();

class CMenuMode : public CDialogMode {
public:
    CMenuMode(CScene* scene, CGraphicsDevice* device);
    ~CMenuMode() override;
    int Update(FrameInput* input) override;
    int Enter() override;
    int Leave() override;

    /// The handlers of the menu's own windows (each reads the frame's events).
    void HandleMainMenu(const MessageList& events);
    void HandleOptions(const MessageList& events);
    void HandleDifficultyDialog(const MessageList& events);
    void HandleContinueDialog(const MessageList& events);
    void HandleEnterName(const MessageList& events);
    void HandleSelectPlayer(const MessageList& events);
    void HandleDeletePlayerDialog(const MessageList& events);
    void HandleNameExistsDialog(const MessageList& events);
    void HandleNoPlayerDialog(const MessageList& events);
    void HandleGalleryEvents(const MessageList& events);
    void HandleWallpaperViewEvents(const MessageList& events);

    int mainMenuPending = 0;
    int pickedWallpaper = 0;
    int hoverLatch = 0;
    CWeakHandle<CBackGround> cover;
    CWeakHandle<CBaseMenuBig> enterNameWindow;
    CWeakHandle<CDrawedObject> sea, sky, ground;
    CWeakHandle<CBaseMenuBig> mainMenuWindow, difficultyWindow, deleteWindow, nameExistsWindow,
        noPlayerWindow, continueWindow;
    CWeakHandle<CBaseMenuBig> galleryWindow;
    int loading = 1;  ///< 1 until the first loading screen ends; never set again
    CWeakHandle<CBaseMenuBig> selectPlayerWindow;
    CWeakHandle<CUrlButton> logoButton;
    CWeakHandle<CFont> playerCaption;
    CSmoothValue coverFade;
    CWeakHandle<CDrawedObject> loadingPicture, barEmpty, barFull;
    std::array<TextureRecord*, kPreloadCount> preloadTextures{};
    int loadingStep = 0;
    std::array<std::string, kPreloadCount> preloadNames;
    CWeakHandle<SoundInstance> menuMusic;
    CSmoothValue clickDelay;
    CWeakHandle<CFont> loadingCaption;

private:
    void RunLoadingScreen();
    void LoadingStep();
    void PlaceBar(int step);
    void RunStateMachine(const MessageList& events);
    void BuildMainMenu();
    void ShowLoadingScreen(bool show);
    void HideScenery();
    void ShowScenery();
    void DisableMainMenu();
    void SyncPlayerName();
};

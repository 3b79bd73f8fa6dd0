/*
 * Shows the loading screen, then runs the main menu and the windows opened from it. Enter creates
 * the pictures of both and picks the first state from the profile storage. While loading is 1,
 * Update advances RunLoadingScreen; once it is 0, the scene's messages go to RunStateMachine
 * instead. That method opens a state's window when the state is new and calls its handler, which
 * answers clicks by writing state and closing its window. Several handlers share returnState,
 * which has to be written before the state that reads it is entered.
 */
#include "modes/menu_mode.h"

#include <cmath>

#include "engine/application.h"
#include "engine/application_window.h"
#include "engine/drawed_object.h"
#include "engine/font.h"
#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "engine/texture_manager.h"
#include "frontend/url_button.h"
#include "frontend/windows.h"
#include "level/level_table.h"
#include "level/scenery.h"
#include "modes/dialog_events.h"
#include "particles/particle_manager.h"
#include "platform/compound_file.h"
#include "platform/system.h"
#include "player/player_profile.h"
#include "player/profile_manager.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/menu_from_file.h"
#include "widgets/message_windows.h"

// The dialogs the menu shares with the map and the level keep their numbers in every mode.
static_assert(int{MenuExitDialog} == int{StateExitDialog} &&
              int{MenuCredits} == int{StateCredits} && int{MenuHelp} == int{StateHelp} &&
              int{MenuStory} == int{StateStory} && int{MenuGoToMap} == int{StateGoToMap} &&
              int{MenuOptions} == int{StateOptionsAfterCredits});

namespace {

// Gives null both when no object was made and when it is of another class; the callers test for
// it.
template <class T>
T* Make(CScene* scene, int layer, int type) {
    return dynamic_cast<T*>(scene->CreateObject(layer, type, 0));
}

// The position is the picture's centre: an 800 by 600 picture at 400, 300 fills the screen.
// Returns null when the object could not be made, which Show accepts.
CDrawedObject* MakePicture(CScene* scene, int layer, const std::string& picture, float w, float h,
                           float x, float y, int scaleFlag = 0) {
    auto* object = Make<CDrawedObject>(scene, layer, TypeDrawedObject);
    if (!object) return nullptr;
    object->scaleFlag = scaleFlag;
    object->Create(picture, w, h, 0);
    object->SetPosition(x, y);
    return object;
}

void Show(CDrawedObject* object, int on) {
    if (object) object->SetVisible(on);
}

void Enable(const CWeakHandle<CBaseMenuBig>& window) {
    if (CBaseMenuBig* w = window.Get()) w->EnableButtons();
}

void Disable(const CWeakHandle<CBaseMenuBig>& window) {
    if (CBaseMenuBig* w = window.Get()) w->DisableButtons();
}

/// The profile storage exists but cannot be opened: the player's file is reported, never
/// taken for absent (which would ask for a new player and build a new storage over it).
enum class StorageCheck { Opens, Absent, Unreadable };

// The path is looked up only after opening has failed, since that is the one case in which a
// missing file and a damaged or locked one have to be told apart.
StorageCheck CheckProfileStorage() {
    const std::string path = ProfileStoragePath();
    CCompoundFile file;
    if (Succeeded(file.Open(path, CompoundMode::Read))) return StorageCheck::Opens;
    return PathExists(path) ? StorageCheck::Unreadable : StorageCheck::Absent;
}

}  // namespace

// The order matters: LoadingStep loads the pictures by index and treats the first 13, the
// wallpapers, differently. The list must fill kPreloadCount entries, because missing ones would
// become empty names.
const std::array<std::string, kPreloadCount>& PreloadPictureNames() {
    static const std::array<std::string, kPreloadCount> names = {
        "Graphics\\wallpaper_0",
        "Graphics\\wallpaper_1",
        "Graphics\\wallpaper_2",
        "Graphics\\wallpaper_3",
        "Graphics\\wallpaper_4",
        "Graphics\\wallpaper_5",
        "Graphics\\wallpaper_6",
        "Graphics\\wallpaper_7",
        "Graphics\\wallpaper_8",
        "Graphics\\wallpaper_9",
        "Graphics\\wallpaper_10",
        "Graphics\\wallpaper_11",
        "Graphics\\wallpaper_12",
        "Graphics\\Shar_All.tga",
        "Graphics\\menu_select_name.jpg",
        "Graphics\\Main_menu_base.jpg",
        "Graphics\\elem_Universalball.tga",
        "Graphics\\menu_options_fon.jpg",
        "Graphics\\menu_hiscore.jpg",
        "Graphics\\Menu_upgrade.jpg",
        "Graphics\\elem_Lightball.tga",
        "Graphics\\Paint_Ball.tga",
        "Graphics\\menu_select_wall.jpg",
        "Graphics\\map_area_03.jpg",
        "Graphics\\map_area_02.jpg",
        "Graphics\\map_area_01.jpg",
        "Graphics\\elem_FreezeBall.tga",
        "Graphics\\elem_stop.tga",
        "Graphics\\elem_pricel.tga",
        "Graphics\\Big_menu_4_buttons.jpg",
        "Graphics\\elem_back.tga",
        "Graphics\\elem_Fireball.tga",
        "Graphics\\elem_PaintBall.tga",
        "Graphics\\elem_DestroyBall.tga",
        "Graphics\\shadow_balls.tga",
        "Graphics\\wall_statistika.jpg",
    };
    return names;
}

CMenuMode::CMenuMode(CScene* scene, CGraphicsDevice* device) : CDialogMode(scene, device) {
    // Set here and cleared when the loading screen ends. Enter does not set it again, so later
    // visits go straight to the menu.
    loading = 1;
}

CMenuMode::~CMenuMode() = default;

// Copies the name the profile manager holds into the application. Update calls it in every frame,
// so the caption follows a change of player without being told.
void CMenuMode::SyncPlayerName() {
    if (CApplication* app = GetApplication()) app->playerName = GetProfileManager().PlayerName();
}

// Both sets of pictures are made here and switched by ShowLoadingScreen. A later visit differs in
// that loading is 0: it loads the scenery and starts the fade itself.
int CMenuMode::Enter() {
    hoverLatch = 0;
    CDialogMode::Enter();
    // The loading screen.
    loadingPicture = MakePicture(scene, 3, "Graphics\\menu_loading.jpg", 800, 600, 400, 300);
    // The sizes given here last only until the first PlaceBar, which lays both bars on the same
    // spot with the same width.
    barEmpty = MakePicture(scene, 4, "Graphics\\colba_1.tga", 200, 20, 400, 401);
    barFull = MakePicture(scene, 4, "Graphics\\colba_2.tga", 280, 20, 400, 401);
    if (CFont* caption = Make<CFont>(scene, 11, TypeFont)) {
        caption->Init(350, 393, 0, 0);
        caption->SetText(L"LOADING");
        // The text is set first because the centring needs its width. The same holds wherever a
        // caption is changed.
        caption->SetPosition(400.0f - caption->GetTextWidth() / 2.0f, 394);
        caption->SetAltRow(0);
        loadingCaption = caption;
    }
    loadingStep = 0;
    preloadNames = PreloadPictureNames();
    // Value and target are equal, so the delay stands still until a click on the loading screen
    // aims it at 0.
    clickDelay.value = clickDelay.target = 1.32f;
    clickDelay.speed = 0.02f;
    if (CCursor* c = cursor.Get()) c->plain = 1;
    coverFade.value = coverFade.target = 0.99f;

    // The player: an existing storage names the current one; without one a name is asked for.
    stateChanged = 1;
    switch (CheckProfileStorage()) {
        case StorageCheck::Opens:
            state = MainMenu;
            GetProfileManager().LoadCurrentProfile();
            break;
        case StorageCheck::Absent:
            state = MenuEnterName;
            break;
        case StorageCheck::Unreadable:
            FatalStorageError("Can't open storage");
    }
    // Has to come after the storage was read and before the caption below takes its text from the
    // application.
    SyncPlayerName();
    // The first Update sees the state as new, also when the mode was left in the same state.
    previousState = -1;

    // The menu's scenery, hidden until the loading screen is over.
    ground = MakePicture(scene, 1, "Graphics\\Main_Menu_ground.jpg", 800, 397, 400, 401);
    sky = MakePicture(scene, 0, "Graphics\\Main_Menu_sky.jpg", 800, 339, 400, 169);
    sea = MakePicture(scene, 0, "Graphics\\Main_Menu_sea.jpg", 800, 126, 400, 401, 1);
    Show(ground.Get(), 0);
    Show(sky.Get(), 0);
    Show(sea.Get(), 0);
    logoButton = nullptr;
    // Without its files the logo is left out, and the empty handle is passed over when the screen
    // is switched.
    if (LogoFilesPresent()) {
        if (auto* logo = Make<CUrlButton>(scene, 7, TypeUrlButton)) {
            logo->Create("NativeFileSystem\\fsdata\\logo_a.png", 0, 0, 1);
            logo->SetPosition(408, 536);
            logo->SetVisible(0);
            logoButton = logo;
        }
    }
    // The name sits in the slot of the main menu's panel, whose picture lies on the window's
    // layer + 1 (3) and is made after this caption: one layer higher, the name shows over it.
    if (CFont* name = Make<CFont>(scene, 4, TypeFont)) {
        name->Init(153, 180, 0, 0);
        name->SetText(GetApplication()->playerName);
        name->SetAltRow(1);
        name->SetPosition(143.0f - name->GetTextWidth() / 2.0f, 214);
        name->SetVisible(0);
        playerCaption = name;
    }
    if (auto* c = Make<CBackGround>(scene, 5, TypeBackGround)) {
        c->SetImage("");
        cover = c;
        // On the first visit the fade waits for the click that ends the loading screen, where
        // RunLoadingScreen starts it. On later visits there is no such click and the cover starts
        // to thin out here.
        if (loading == 1) {
            c->SetColor(0x00FFFFFFu);
        } else {
            c->SetColor(0);
            coverFade.speed = 0.01f;
            coverFade.target = 0.01f;
            coverFade.Start();
        }
        c->SetVisible(0);
    }
    // On the first visit LoadingStep loads this scenery as its last piece of work.
    if (loading == 0) LoadLevelElements("Gonfig//mainmenu.lef");

    selectPlayerWindow = nullptr;
    helpWindow = nullptr;
    // Lets BuildMainMenu build the window and start the music one time for this visit.
    mainMenuPending = 1;
    if (CCursor* cur = cursor.Get()) cur->plain = 1;
    return 1;
}

int CMenuMode::Leave() {
    if (soundManager) {
        soundManager->Stop(menuMusic.Get());
        dialogMusic = soundManager->Stop(dialogMusic.Get());
    }
    // Both handles named the loop just stopped, so both are emptied.
    menuMusic = nullptr;
    modeMusic = nullptr;
    return CDialogMode::Leave();
}

// The scene is updated in both phases, but its messages reach the state machine only after
// loading. nextMode is reset first, so a switch to the map is reported only in the frame that asks
// for it.
int CMenuMode::Update(FrameInput* in) {
    CDialogMode::Update(in);
    if (CDrawedObject* s = sea.Get()) s->sourceX += 3.0f * modeStep;
    if (CBackGround* c = cover.Get()) c->SetAlpha(coverFade.value);
    SyncPlayerName();
    if (CFont* name = playerCaption.Get()) {
        name->SetText(GetApplication()->playerName);
        name->SetAltRow(1);
        name->SetPosition(143.0f - name->GetTextWidth() / 2.0f, 214);
    }
    nextMode = -1;
    std::vector<ObjectMessage*>* list = scene->Update(in, 0);
    const MessageList events = list ? *list : MessageList();

    if (loading == 1) RunLoadingScreen();
    // A second test and not an else: when RunLoadingScreen has just cleared the flag, the menu is
    // shown and entered in the same frame.
    if (loading == 0) {
        ShowLoadingScreen(false);
        RunStateMachine(events);
    }
    return nextMode;
}

// Switches two groups against each other: whatever belongs to the menu is hidden while the loading
// pictures show, and the other way round. Missing objects are skipped by Show.
void CMenuMode::ShowLoadingScreen(bool show) {
    const int on = show ? 1 : 0;
    Show(loadingPicture.Get(), on);
    Show(barEmpty.Get(), on);
    Show(barFull.Get(), on);
    Show(loadingCaption.Get(), on);
    Show(sky.Get(), 1 - on);
    Show(ground.Get(), 1 - on);
    Show(playerCaption.Get(), 1 - on);
    Show(cover.Get(), 1 - on);
    Show(sea.Get(), 1 - on);
    Show(logoButton.Get(), 1 - on);
}

// Draws the progress s. The centre moves right by 2.5 for each step while the width grows by 5, so
// the left edge stays where it is and the bar grows to the right.
void CMenuMode::PlaceBar(int s) {
    const float x = 400.0f - static_cast<float>(kLoadingDone - s) * 2.5f;
    const float w = 5.0f * static_cast<float>(s);
    // The two bars are blended by progress: at step 11 the full one has an alpha of 0.2 and the
    // empty one 0.8, both 55 pixels wide. The clamp holds the share at 1 for steps above 55.
    const float full = std::fmin(std::fmax(static_cast<float>(s) / 55.0f, 0.0f), 1.0f);
    for (CDrawedObject* bar : {barEmpty.Get(), barFull.Get()}) {
        if (!bar) continue;
        bar->SetPosition(x, 401);
        bar->width = w;
        // The half sizes are separate fields and have to be changed together with the width and
        // height.
        bar->halfWidth = w / 2.0f;
        bar->height = 20;
        bar->halfHeight = 10;
    }
    if (CDrawedObject* b = barFull.Get()) b->SetAlpha(full);
    if (CDrawedObject* b = barEmpty.Get()) b->SetAlpha(1.0f - full);
    // The pointer is hidden for as long as the bar grows; RunLoadingScreen shows it again when
    // there is something to click.
    if (CCursor* c = cursor.Get()) c->SetVisible(0);
}

// Does one piece of work per call, so that the bar can be redrawn between two pictures. Pictures
// come first, then sounds, then the level table and the scenery.
void CMenuMode::LoadingStep() {
    if (loadingStep < kPreloadCount) {
        const int i = loadingStep;
        // The record is kept in preloadTextures under the same index as its name. Indices 0 to 12
        // are the wallpapers and pass 1 as the last argument.
        preloadTextures[static_cast<std::size_t>(i)] = GetTextureManager()->GetTexture(
            preloadNames[static_cast<std::size_t>(i)], 0, i <= 12 ? 1 : 0);
        ++loadingStep;
    } else if (loadingStep < 55) {
        const int n = soundManager ? soundManager->LoadSoundList() : -1;
        // Sound progress fills steps 36 to 54: 50 gives 45, and 100 or more gives 54. Only a
        // negative result reaches 55, so LoadSoundList is called again in each frame until then.
        // Without a sound manager the step is left at once.
        loadingStep = n < 0 ? 55 : 36 + std::min(n * 18 / 100, 18);
    } else {
        GetLevelTable();
        LoadLevelElements("Gonfig\\mainmenu.lef");
        // The loading screen is still up at this point, so the new scenery is hidden until the
        // click.
        HideScenery();
        loadingStep = kLoadingDone;
    }
    PlaceBar(loadingStep);
}

// Works in two phases: LoadingStep once per frame until the work is done, then a blinking caption
// that waits for a click on the bar.
void CMenuMode::RunLoadingScreen() {
    if (loadingStep < kLoadingDone) {
        LoadingStep();
    } else {
        if (CCursor* c = cursor.Get()) c->SetVisible(1);
        CFont* caption = loadingCaption.Get();
        if (caption) {
            caption->SetText(L"CLICK HERE TO PLAY");
            caption->SetPosition(400.0f - caption->GetTextWidth() / 2.0f, 393);
            const float t = input ? input->time * 1.5f : 0.0f;
            // The fraction of t runs through one blink: it rises to 1 in the first quarter, holds
            // in the second, falls in the third and stays dark in the last. At 0.125 the alpha is
            // 0.5, at 0.6 it is also 0.6. One blink lasts two thirds of a time unit.
            const float f = t - std::floor(t);
            float alpha = 0.0f;
            if (f < 0.25f)
                alpha = 4.0f * f;
            else if (f < 0.5f)
                alpha = 1.0f;
            else if (f < 0.75f)
                alpha = 3.0f - 4.0f * f;
            caption->SetAlpha(alpha);
        }
        if (CDrawedObject* b = barFull.Get()) b->SetAlpha(1.0f);
        if (CDrawedObject* b = barEmpty.Get()) b->SetAlpha(0.0f);
        // The empty bar serves as the clickable area although its alpha is 0, as it has the place
        // and size of the full one.
        CDrawedObject* bar = barEmpty.Get();
        const bool over =
            bar && input &&
            bar->HitTest(static_cast<float>(input->mouseX), static_cast<float>(input->mouseY));
        if (over) {
            if (caption) {
                caption->SetAltRow(1);
                caption->SetAlpha(0.99f);
            }
            // The latch plays the sound once when the pointer comes onto the bar, and not in each
            // frame it rests there.
            if (hoverLatch == 0) {
                hoverLatch = 1;
                if (soundManager) soundManager->PlaySound("BUTTON_OVER");
            }
            if (input->leftClick) {
                // The click does not end the screen itself. It starts the delay, which has to fall
                // from 1.32 to below 0.1 and leaves time for the sound and the particles.
                clickDelay.target = 0.0f;
                clickDelay.Start();
                if (soundManager) soundManager->PlaySound("MENU_LOADING_START");
                GetParticleManager()->CreateParticleSystem("Particles\\menu_loading.prs",
                                                           scene->modalLayerBase + 12, 400, 300);
            }
        } else {
            hoverLatch = 0;
            if (caption) caption->SetAltRow(0);
        }
        if (clickDelay.value < 0.1f) {
            coverFade.value = 0.99f;
            coverFade.speed = 0.01f;
            coverFade.target = 0.01f;
            coverFade.Start();
            ShowScenery();
            // The state machine has not run during loading, so the state set in Enter must be
            // marked as new again, or its window would not be opened.
            stateChanged = 1;
            loading = 0;
        }
    }
    // Tested again because the lines above may just have ended the loading screen.
    if (loading == 1) {
        ShowLoadingScreen(true);
        // No exit dialog during the loading screen: closing the window ends the game.
        if (state == MenuExitDialog) PostDestroyMessage();
    }
}

// Objects are switched off as well as hidden. Not everything in the two lists can be drawn, hence
// the cast, and handles whose object is gone are skipped. ShowScenery undoes exactly this.
void CMenuMode::HideScenery() {
    for (auto* list : {&sceneryList, &sceneryList2})
        for (const CWeakHandle<CGameObject>& h : *list)
            if (CGameObject* o = h.Get()) {
                o->enabled = 0;
                if (auto* d = dynamic_cast<CDrawedObject*>(o)) d->SetVisible(0);
            }
}

void CMenuMode::ShowScenery() {
    for (auto* list : {&sceneryList, &sceneryList2})
        for (const CWeakHandle<CGameObject>& h : *list)
            if (CGameObject* o = h.Get()) {
                o->enabled = 1;
                if (auto* d = dynamic_cast<CDrawedObject*>(o)) d->SetVisible(1);
            }
}

void CMenuMode::DisableMainMenu() {
    Disable(mainMenuWindow);
}

// Reached from both MainMenu and MenuEnterName, whichever comes first in a visit. After that the
// flag is down, so returning to the main menu neither opens a second window nor restarts the
// music.
void CMenuMode::BuildMainMenu() {
    if (!mainMenuPending) return;
    if (soundManager) {
        menuMusic = soundManager->PlayLoop("MENU", 1);
        modeMusic = menuMusic;
    }
    if (CMenuFromFile* w = OpenMenuFromFile(scene, 2, "Gonfig\\menu.txt")) {
        w->dimOn = 0;
        mainMenuWindow = w;
    }
    mainMenuPending = 0;
}

// Opens the window of a new state and runs its handler. A handler's change of state is not acted
// on in the same call; its window opens in a later frame.
void CMenuMode::RunStateMachine(const MessageList& events) {
    const bool entered = stateChanged == 1;
    // By default the main menu's buttons are switched off, so that it does not answer beneath
    // another window. The cases that clear this flag leave the buttons as they are.
    bool disableMain = true;
    switch (state) {
        case MenuExitDialog:
            if (entered) exitWindow = OpenMenuFromFile(scene, 21, "Gonfig\\exit.txt");
            HandleExitDialog(events);
            break;
        case MenuCredits:
            if (entered) creditsWindow = OpenMenuFromFile(scene, 18, "Gonfig\\credits.txt");
            HandleCredits(events);
            // The options window stays open beneath the credits and must not take their clicks;
            // the MenuOptions case enables it again.
            Disable(menuOptionsWindow);
            break;
        case MenuHelp:
            if (entered) helpWindow = OpenHelpMenu(scene, 16);
            HandleHelpEvents(events);
            break;
        case MenuStory:
            if (entered) storyWindow = OpenStoryMenu(scene, 16, 0);
            HandleStoryEvents(events);
            break;
        case MainMenu:
            if (entered) BuildMainMenu();
            Enable(mainMenuWindow);
            HandleMainMenu(events);
            disableMain = false;
            break;
        case MenuHighScores:
            if (entered) hiScoreWindow = OpenHiScore(scene, 16);
            HandleHiScoreEvents(events);
            break;
        case MenuWallpaperView:
            if (entered)
                wallpaperView = OpenSetWallpaper(
                    scene, 19, pickedWallpaper, GallerySlotCenterX(pickedWallpaper),
                    GallerySlotCenterY(pickedWallpaper), kGalleryThumbWidth, kGalleryThumbHeight);
            HandleWallpaperViewEvents(events);
            // The gallery stays open behind the full view but must not react to clicks meant for
            // the view.
            if (CBaseMenuBig* g = galleryWindow.Get()) g->enabled = 0;
            break;
        case MenuGoToMap:
            nextMode = ModeMap;
            disableMain = false;
            break;
        case MenuOptions:
            if (entered) menuOptionsWindow = OpenMenuFromFile(scene, 16, "Gonfig\\options.txt");
            Enable(menuOptionsWindow);
            HandleOptions(events);
            break;
        case MenuEnterName:
            if (entered) {
                // A first start without a storage comes here before MainMenu, so the menu behind
                // the name window has to be built now.
                BuildMainMenu();
                enterNameWindow = OpenEnterNameMenu(scene, 16);
            }
            HandleEnterName(events);
            break;
        case MenuSelectPlayer:
            // The window stays open beneath the delete, name and no player dialogs. On the way
            // back from them the handle is still set and no second window is made.
            if (entered && !selectPlayerWindow) selectPlayerWindow = OpenSelectNameMenu(scene, 16);
            HandleSelectPlayer(events);
            break;
        case MenuDeletePlayerDialog:
            if (entered && !deleteWindow)
                deleteWindow = OpenMenuFromFile(scene, 18, "Gonfig\\doYouWantDelete.txt");
            HandleDeletePlayerDialog(events);
            // The selection window had already disabled the main menu, so nothing needs doing
            // here. The next two dialogs are the same.
            disableMain = false;
            break;
        case MenuNameExistsDialog:
            if (entered && !nameExistsWindow)
                nameExistsWindow = OpenMenuFromFile(scene, 18, "Gonfig\\alreadyExist.txt");
            HandleNameExistsDialog(events);
            disableMain = false;
            break;
        case MenuNoPlayerDialog:
            if (entered && !noPlayerWindow)
                noPlayerWindow = OpenMenuFromFile(scene, 18, "Gonfig\\notProfile.txt");
            HandleNoPlayerDialog(events);
            disableMain = false;
            break;
        case MenuStartGame:
            // A state without a window: it only chooses the question to ask. A new profile goes to
            // the difficulty, one with a game under way is asked whether to go on.
            state = LiveProfile().newGame ? MenuSelectDifficulty : MenuContinueOrNew;
            break;
        case MenuSelectDifficulty:
            if (entered) difficultyWindow = OpenMenuFromFile(scene, 16, "Gonfig\\selectHard.txt");
            HandleDifficultyDialog(events);
            break;
        case MenuContinueOrNew:
            if (entered) continueWindow = OpenMenuFromFile(scene, 16, "Gonfig\\ifYouWant.txt");
            HandleContinueDialog(events);
            break;
        case MenuWallpaperGallery:
            // The full view leaves its own state in returnState when it closes. The gallery is
            // then still open and must not be built again.
            if (entered && returnState != MenuWallpaperView)
                galleryWindow = OpenWallpapers(scene, 16);
            // Back from the full view: the gallery listens again.
            if (CBaseMenuBig* g = galleryWindow.Get()) g->enabled = 1;
            HandleGalleryEvents(events);
            break;
        default:
            disableMain = false;
            break;
    }
    if (disableMain) DisableMainMenu();
}

// Turns the name of the clicked item into the next state. The loop goes on after a hit, so with
// several clicks in one frame the last one counts.
void CMenuMode::HandleMainMenu(const MessageList& events) {
    for (ObjectMessage* event : events) {
        if (!event || event->posted == 0 || event->senderParam != ButtonFileItem) continue;
        Hover(mainMenuWindow, event);
        // returnState is set before the name is known and put back if the name matches nothing, so
        // a message that is no click does not lose the old value.
        const int kept = returnState;
        returnState = MainMenu;
        const std::string clicked = ClickedEvent(mainMenuWindow, event);
        if (clicked == "START")
            state = MenuStartGame;
        else if (clicked == "QUIT")
            state = MenuExitDialog;
        else if (clicked == "HISCORE")
            state = MenuHighScores;
        else if (clicked == "OPTION")
            state = MenuOptions;
        else if (clicked == "WALLPAPERS")
            state = MenuWallpaperGallery;
        else if (clicked == "CHANGENAME")
            state = MenuSelectPlayer;
        else if (clicked == "HELP")
            state = MenuHelp;
        else
            returnState = kept;
        if (state == MenuExitDialog) {
            // QUIT opens the exit dialog like the close button: CANCEL comes back here.
            exitReturnState = MainMenu;
            exitReturnNeedsEntry = 0;
        }
    }
}

void CMenuMode::HandleOptions(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(menuOptionsWindow, event);
        if (!PostedAndEnabled(event)) continue;
        const std::string clicked = ClickedEvent(menuOptionsWindow, event);
        if (clicked == "OK1") {
            // Goes back to wherever the options were opened from. The return after closing keeps
            // later messages of the frame from a window that is gone.
            state = returnState;
            CloseAndForget(menuOptionsWindow);
            return;
        }
        if (clicked == "CREDITS") state = MenuCredits;
    }
}

// Reached either from START with a new profile or after GAMENO in the continue dialog; returnState
// tells which, both for CANCEL and for the choice of the next state.
void CMenuMode::HandleDifficultyDialog(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(difficultyWindow, event);
        if (!PostedAndEnabled(event)) continue;
        const std::string clicked = ClickedEvent(difficultyWindow, event);
        // -1 stands for no choice, since 0 is already EASY.
        int difficulty = -1;
        if (clicked == "EASY") difficulty = 0;
        if (clicked == "NORMAL") difficulty = 1;
        if (clicked == "HARD") difficulty = 2;
        if (clicked == "CANCEL") {
            state = returnState;
            CloseAndForget(difficultyWindow);
            return;
        }
        if (difficulty < 0) continue;
        LiveProfile().difficulty = difficulty;
        // A start from the main menu shows the story first; a restart, where returnState is
        // MenuContinueOrNew, goes directly to the map.
        state = returnState == MainMenu ? MenuStory : MenuGoToMap;
        CloseAndForget(difficultyWindow);
        return;
    }
}

// GAME keeps the profile and goes to the map, GAMENO restarts it and asks for the difficulty, and
// OK returns to the main menu.
void CMenuMode::HandleContinueDialog(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(continueWindow, event);
        if (!PostedAndEnabled(event)) continue;
        const std::string clicked = ClickedEvent(continueWindow, event);
        if (clicked == "GAME") {
            state = MenuGoToMap;
            CloseAndForget(continueWindow);
            return;
        }
        if (clicked == "GAMENO") {
            CloseAndForget(continueWindow);
            // The profile is restarted before the difficulty is asked, so the choice is written
            // into the restarted profile.
            LiveProfile().StartNewGame();
            state = MenuSelectDifficulty;
            // Makes CANCEL in the difficulty dialog come back to this question instead of the main
            // menu.
            returnState = MenuContinueOrNew;
            return;
        }
        if (clicked == "OK") {
            CloseAndForget(continueWindow);
            state = MainMenu;
            returnState = MenuContinueOrNew;
            return;
        }
    }
}

void CMenuMode::HandleEnterName(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(enterNameWindow, event);
        if (!Clicked(event, ButtonOk)) continue;
        const std::wstring name = EnteredName(enterNameWindow.Get());
        // An empty name is ignored and the window stays up.
        if (name.empty()) continue;
        // A name the storage refuses leaves the window up for another one.
        if (!GetProfileManager().CreateProfileStorage(name)) continue;
        // Nothing is changed until the storage has been created, so a refused name leaves no trace
        // in the application or the profile.
        GetApplication()->playerName = name;
        LiveProfile().name = name;
        CloseAndForget(enterNameWindow);
        state = MainMenu;
        return;
    }
}

// The window's own reaction to a click runs first, then the button is looked at. The dialogs
// opened from here leave this window open but disabled, and their handlers enable it again.
void CMenuMode::HandleSelectPlayer(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(selectPlayerWindow, event);
        if (!PostedAndEnabled(event) || event->code != ItemClick) continue;
        CBaseMenuBig* window = selectPlayerWindow.Get();
        SelectNameClick(window, event);
        const int id = event->senderParam;
        // Cancel and Select act alike. Both close the window only if the count is above 0;
        // otherwise the no player dialog comes up, so the menu cannot be reached without a player.
        if (id == ButtonCancel || id == ButtonSelect) {
            if (SelectedNameCount(window) > 0) {
                state = MainMenu;
                CloseAndForget(selectPlayerWindow);
                if (soundManager) {
                    soundManager->Resume(menuMusic.Get());
                    dialogMusic = soundManager->Stop(dialogMusic.Get());
                }
                return;
            }
            Disable(selectPlayerWindow);
            state = MenuNoPlayerDialog;
            returnState = MenuSelectPlayer;
        } else if (id == ButtonCreate) {
            const std::wstring name = SelectNameEnteredName(window);
            if (name.empty()) continue;
            // A name that is accepted is added to the open list at once; a refused one brings up
            // the dialog about an existing name.
            if (GetProfileManager().CreatePlayer(name)) {
                AddPlayerName(window, name);
            } else {
                Disable(selectPlayerWindow);
                state = MenuNameExistsDialog;
                returnState = MenuSelectPlayer;
            }
        } else if (id == ButtonDelete) {
            // With a count of 0 the delete button does nothing.
            if (SelectedNameCount(window) > 0) {
                Disable(selectPlayerWindow);
                state = MenuDeletePlayerDialog;
                returnState = MenuDeletePlayerDialog;
            }
        }
    }
}

// The player to delete is taken from the selection window beneath, so that window must still be
// open. YES and NO both lead back to it; other clicks are ignored.
void CMenuMode::HandleDeletePlayerDialog(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(deleteWindow, event);
        if (!PostedAndEnabled(event)) continue;
        const std::string clicked = ClickedEvent(deleteWindow, event);
        if (clicked != "YES" && clicked != "NO") continue;
        state = MenuSelectPlayer;
        CloseAndForget(deleteWindow);
        if (clicked == "YES") DeleteSelectedPlayer(selectPlayerWindow.Get());
        Enable(selectPlayerWindow);
        return;
    }
}

// OK is the one way out. The state and the buttons of the selection window are restored together,
// since that window was disabled when this dialog was opened.
void CMenuMode::HandleNameExistsDialog(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(nameExistsWindow, event);
        if (!PostedAndEnabled(event) || ClickedEvent(nameExistsWindow, event) != "OK") continue;
        state = MenuSelectPlayer;
        CloseAndForget(nameExistsWindow);
        Enable(selectPlayerWindow);
        return;
    }
}

void CMenuMode::HandleNoPlayerDialog(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(noPlayerWindow, event);
        if (!PostedAndEnabled(event) || ClickedEvent(noPlayerWindow, event) != "OK") continue;
        state = MenuSelectPlayer;
        CloseAndForget(noPlayerWindow);
        Enable(selectPlayerWindow);
        return;
    }
}

// A pick opens the full view and leaves the gallery open behind it; the close button ends the
// gallery and brings the menu music back.
void CMenuMode::HandleGalleryEvents(const MessageList& events) {
    for (ObjectMessage* event : events) {
        if (!event || event->posted == 0) continue;
        const int slot = GalleryPickSlot(event);
        // Both parts are needed: the message must be a pick, and it must name a slot, as a
        // negative number means none.
        if (event->messageClass == GalleryPick && slot >= 0) {
            // The full view reads this when it closes, to come back to the gallery.
            returnState = MenuWallpaperGallery;
            pickedWallpaper = slot;
            state = MenuWallpaperView;
            return;
        }
        if (Clicked(event, ButtonCloseGallery)) {
            CloseAndForget(galleryWindow);
            if (soundManager) {
                soundManager->Resume(menuMusic.Get());
                dialogMusic = soundManager->Stop(dialogMusic.Get());
            }
            state = MainMenu;
            returnState = MenuWallpaperGallery;
            return;
        }
    }
}

void CMenuMode::HandleWallpaperViewEvents(const MessageList& events) {
    for (ObjectMessage* event : events) {
        auto* view = dynamic_cast<CDrawedObject*>(wallpaperView.Get());
        // Gets each message before the close button is tested, so the view can react to its other
        // buttons.
        SetDesktopWallpaper(view, event);
        if (!Clicked(event, ButtonCloseWallpaper)) continue;
        // The buttons are found through the view, so they have to go before the view itself is
        // killed.
        KillWallpaperButtons(view);
        if (view) view->Kill();
        wallpaperView = nullptr;
        // returnState is read before it is overwritten. The new value then tells the gallery case
        // that its window is still open.
        state = returnState;
        returnState = MenuWallpaperView;
        return;
    }
}

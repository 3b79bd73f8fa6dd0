// The level mode's dialogs: the exit dialog, the escape menu with the windows it opens (help,
// options, credits, the leave dialog), the high scores after a game over, and the story and the
// final window after the last level. The shared handlers decide what each button does; the
// level opens each window on entry to its state, once.
#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "frontend/windows.h"
#include "modes/level_mode.h"
#include "platform/input_keys.h"
#include "player/profile_manager.h"
#include "widgets/base_menu_big.h"
#include "widgets/menu_from_file.h"
#include "widgets/message_windows.h"

namespace {

constexpr int kExitLayer = 25;
constexpr int kEscMenuLayer = 24;
constexpr int kOptionsLayer = 29;
constexpr int kCreditsLayer = 30;
constexpr int kHelpLayer = 28;
constexpr int kHelpPlainLayer = 16;
constexpr int kStoryLayer = 26;
constexpr int kFinalLayer = 29;
constexpr int kHiScoreLayer = 26;
constexpr int kLeaveLayer = 28;

}  // namespace

// A window that cannot be made lets its state go on at once (see the states below).
CBaseMenuBig* CLevelMode::OpenHelpWindow(int layer) {
    return OpenHelpMenu(scene, layer, TypeHelpMenu1);
}

CBaseMenuBig* CLevelMode::OpenStoryWindow(int layer) {
    return OpenStoryMenu(scene, layer, 1);
}

CBaseMenuBig* CLevelMode::OpenHiScoreWindow(int layer) {
    return OpenHiScore(scene, layer);
}

void CLevelMode::PauseMusicForDialog() {
    if (!soundManager) return;
    soundManager->Pause(modeMusic.Get());
    if (!dialogMusic) dialogMusic = soundManager->PlayLoop("DIALOG", 1);
}

void CLevelMode::ResumeMusicAfterDialog() {
    if (!soundManager) return;
    soundManager->Resume(modeMusic.Get());
    dialogMusic = soundManager->Stop(dialogMusic.Get());
}

void CLevelMode::SetShopButtons(bool enabled) {
    if (CBaseMenuBig* s = shop.Get()) {
        if (enabled)
            s->EnableButtons();
        else
            s->DisableButtons();
    }
}

void CLevelMode::RunExitDialog(const MessageList& events) {
    dialogOpen = 1;
    pauseRequest = 0;
    if (!exitWindow) exitWindow = OpenMenuFromFile(scene, kExitLayer, "Gonfig\\exit.txt");
    HandleExitDialog(events);
}

void CLevelMode::RunEscMenu(const MessageList& events) {
    dialogOpen = 1;
    pauseRequest = 0;
    SetPlainCursor(1);
    if (!escMenuWindow) {
        if (resumeState != LevelState::UpgradeShop) PauseMusicForDialog();
        dim.target = 0.75f;
        dim.Start();
        escMenuWindow = OpenMenuFromFile(scene, kEscMenuLayer, "Gonfig\\menuesc.txt");
    }
    if (CBaseMenuBig* menu = escMenuWindow.Get()) menu->EnableButtons();
    if (KeyDown(KeyEscape) && !escLatch) {
        state = resumeState;
        pauseRequest = 0;
        dialogOpen = 0;
        if (CBaseMenuBig* menu = escMenuWindow.Get()) {
            if (resumeState != LevelState::UpgradeShop) ResumeMusicAfterDialog();
            menu->Close();
        }
        escMenuWindow.Reset();
        spaceLatch = 1;
        escLatch = 1;
        return;
    }
    HandleEscMenu(events);
    SetShopButtons(false);
}

void CLevelMode::RunOptions(const MessageList& events) {
    if (!optionsWindow)
        optionsWindow = OpenMenuFromFile(scene, kOptionsLayer, "Gonfig\\optionsInMenu.txt");
    HandleOptionsInMenu(events);
}

void CLevelMode::RunCredits(const MessageList& events) {
    if (!creditsWindow)
        creditsWindow = OpenMenuFromFile(scene, kCreditsLayer, "Gonfig\\credits.txt");
    HandleCredits(events);
}

void CLevelMode::RunHelp(const MessageList& events, bool withMusic) {
    if (!helpWindow) {
        if (withMusic) PauseMusicForDialog();
        helpWindow = OpenHelpWindow(withMusic ? kHelpLayer : kHelpPlainLayer);
        if (!helpWindow) {
            // No help pages to show: straight back to where they were asked for.
            state = returnState;
            return;
        }
    }
    HandleHelpEvents(events);
}

void CLevelMode::RunStory(const MessageList& events) {
    if (!storyWindow) {
        storyWindow = OpenStoryWindow(kStoryLayer);
        if (!storyWindow) {
            state = LevelState::FinalWindow;
            return;
        }
    }
    HandleStoryEvents(events);
}

void CLevelMode::RunFinalWindow(const MessageList& events) {
    dialogOpen = 1;
    if (!finalWindow) finalWindow = OpenFinalMenu(scene, kFinalLayer);
    HandleFinalEvents(events);
}

void CLevelMode::RunHighScores(const MessageList& events) {
    if (!hiScoreWindow) {
        if (stateChanged) hiScoreWindow = OpenHiScoreWindow(kHiScoreLayer);
        if (!hiScoreWindow) {
            // No table to show (or it was closed): back to the state that asked for it.
            std::swap(state, returnState);
            return;
        }
    }
    HandleHiScoreEvents(events);
}

void CLevelMode::RunLeaveDialog(const MessageList& events) {
    if (!leaveWindow) {
        leaveWindow = OpenMenuFromFile(scene, kLeaveLayer, "Gonfig\\leave.txt");
        // A won level keeps no chains to resume; Save replaces the stored chain, so opening the
        // dialog again stores each chain once.
        if (!levelWon) StoreChains();
        if (profile && profile->lives < 0) profile->ResetGame();
        GetProfileManager().SaveProfile();
    }
    HandleLeaveDialog(events);
}

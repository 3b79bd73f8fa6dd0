/*
 * Handles the window events shared by the modes: exit, Esc menu, options, leave, credits, help,
 * high scores and story. Each handler walks the frame's events, recognises a click by its EVENT
 * text or button id, and answers by changing state, closing its window, or both. A difference
 * between state and previousState marks a state whose entry work, such as opening its window, is
 * still to be done; code that returns to a window still open must therefore set both. returnState,
 * resumeState and exitReturnState remember where each dialog goes back to.
 */
#include "modes/dialog_mode.h"

#include "engine/application_window.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "frontend/windows.h"
#include "game/cool_chain.h"
#include "level/level_table.h"
#include "modes/dialog_events.h"
#include "player/player_profile.h"
#include "player/profile_manager.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/menu_from_file.h"

CDialogMode::CDialogMode(CScene* scene, CGraphicsDevice* device) : CBaseMode(scene, device) {}

CDialogMode::~CDialogMode() = default;

int CDialogMode::OnCloseRequest() {
    // A second close request must not store StateExitDialog as the state to return to, or CANCEL
    // would lead back into the exit dialog.
    if (state == StateExitDialog) return 1;
    exitReturnState = state;
    // A state set in the frame before the close request has not done its entry work yet (its
    // window opens in the frame after the change); CANCEL must then let it run.
    exitReturnNeedsEntry = state != previousState ? 1 : 0;
    state = StateExitDialog;
    return 1;
}

// With needsEntry set, previousState is left alone, so the target still counts as newly entered
// and opens its window.
void CDialogMode::ReturnToState(int target, int needsEntry) {
    state = target;
    if (!needsEntry) {
        // The state's window is still open below: coming back must not build it again.
        previousState = target;
        stateChanged = 0;
    }
}

CPlayerProfile& CDialogMode::LiveProfile() {
    return GetPlayerProfile();
}

void CDialogMode::HandleExitDialog(const MessageList& events) {
    // The modal base follows the exit window's layer on each call, so a window at layer 100 gives
    // 89. CANCEL restores the default.
    if (CBaseMenuBig* w = exitWindow.Get()) scene->modalLayerBase = w->layer - 11;
    for (ObjectMessage* event : events) {
        Hover(exitWindow, event);
        if (!PostedAndEnabled(event)) continue;
        const std::string clicked = ClickedEvent(exitWindow, event);
        if (clicked == "CANCEL") {
            pauseRequest = 0;
            dialogOpen = 0;
            CloseAndForget(exitWindow);
            ReturnToState(exitReturnState, exitReturnNeedsEntry);
            scene->modalLayerBase = kDefaultModalLayerBase;
            return;
        }
        if (clicked == "EXIT") {
            CPlayerProfile& player = LiveProfile();
            // Everything that changes the profile comes before SaveProfile: the step to the next
            // level after a win, the chains of both slots, and the reset when no lives are left.
            // Moving the save up would lose those changes.
            if (levelWon == 1) AdvanceAfterWonLevel();
            for (int slot = 0; slot < 2; ++slot) {
                // The cast gives null for a slot without a CCoolChain, and that slot's saved chain
                // is then left as it was.
                if (auto* chain = dynamic_cast<CCoolChain*>(scene->GetChain(slot)))
                    chain->Save(player.savedChains[slot]);
            }
            if (player.lives <= 0) player.ResetGame();
            GetProfileManager().SaveProfile();
            PostDestroyMessage();
            return;
        }
    }
}

void CDialogMode::HandleEscMenu(const MessageList& events) {
    for (ObjectMessage* event : events) {
        // An earlier event of the same frame may already have chosen HELP, LEAVE or OPTION; the
        // first choice stands.
        if (state != StateEscMenu) return;
        if (!event || event->posted == 0 || event->senderParam != ButtonFileItem) continue;
        Hover(escMenuWindow, event);
        const std::string clicked = ClickedEvent(escMenuWindow, event);
        if (clicked == "CONTINUE") {
            if (soundManager) {
                soundManager->Resume(modeMusic.Get());
                // When the menu was opened over the shop, the dialog music keeps playing because
                // the shop is what comes back.
                if (resumeState != StateShop) dialogMusic = soundManager->Stop(dialogMusic.Get());
            }
            state = resumeState;
            pauseRequest = 0;
            dialogOpen = 0;
            CloseAndForget(escMenuWindow);
            return;
        }
        // -1 means that no submenu was chosen, so the event is passed over.
        int next = -1;
        if (clicked == "HELP") next = StateHelp;
        if (clicked == "LEAVE") next = StateLeaveDialog;
        if (clicked == "OPTION") next = StateOptions;
        if (next < 0) continue;
        // The menu stays open under the submenu with its buttons disabled, and returnState leads
        // back to it.
        if (CBaseMenuBig* w = escMenuWindow.Get()) w->DisableButtons();
        state = next;
        returnState = StateEscMenu;
    }
}

void CDialogMode::HandleOptionsInMenu(const MessageList& events) {
    for (ObjectMessage* event : events) {
        if (!PostedAndEnabled(event)) continue;
        const std::string clicked = ClickedEvent(optionsWindow, event);
        if (clicked == "OK1") {
            state = returnState;
            CloseAndForget(optionsWindow);
            return;
        }
        // The options window is not closed here, because HandleCredits returns to it.
        if (clicked == "CREDITS") state = StateCredits;
    }
}

void CDialogMode::HandleLeaveDialog(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(leaveWindow, event);
        if (!PostedAndEnabled(event)) continue;
        const std::string clicked = ClickedEvent(leaveWindow, event);
        if (clicked == "CANCEL") {
            pauseRequest = 0;
            dialogOpen = 0;
            state = returnState;
            CloseAndForget(leaveWindow);
            return;
        }
        if (clicked == "EXIT") {
            CloseAndForget(leaveWindow);
            // Leaving after a win must still count the win, so the profile moves on before the
            // mode changes to the menu.
            if (levelWon == 1) AdvanceAfterWonLevel();
            nextMode = ModeMenu;
            return;
        }
    }
}

void CDialogMode::HandleCredits(const MessageList& events) {
    for (ObjectMessage* event : events) {
        if (!PostedAndEnabled(event)) continue;
        if (ClickedEvent(creditsWindow, event) != "OK1") continue;
        // The options window that opened the credits is still up and takes over again.
        stateChanged = 0;
        // Setting both states to the same value hides the change, so the options window is not
        // built a second time.
        previousState = StateOptionsAfterCredits;
        state = StateOptionsAfterCredits;
        CloseAndForget(creditsWindow);
        return;
    }
}

void CDialogMode::HandleHelpEvents(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(helpWindow, event);
        HelpToggle(event);
        if (!Clicked(event, ButtonHelpContinue)) continue;
        CloseHelp(helpWindow.Get());
        helpWindow = nullptr;
        // Help reached from the story goes on to the map, since the story window is already
        // closed. From elsewhere it returns to the caller.
        state = returnState == StateStory ? StateGoToMap : returnState;
        return;
    }
}

void CDialogMode::HandleHiScoreEvents(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(hiScoreWindow, event);
        if (Clicked(event, ButtonBack)) {
            if (soundManager) {
                soundManager->Resume(modeMusic.Get());
                dialogMusic = soundManager->Stop(dialogMusic.Get());
            }
            CloseAndForget(hiScoreWindow);
            // The swap goes back to the opener and leaves the high-score state in returnState.
            std::swap(state, returnState);
            return;
        }
        if (Clicked(event, ButtonClear)) {
            CPlayerProfile::ClearHighScores();
            // The window stays open, so its list has to be filled again after the scores are
            // cleared.
            HiScoreRefill();
            return;
        }
    }
}

void CDialogMode::HandleStoryEvents(const MessageList& events) {
    for (ObjectMessage* event : events) {
        Hover(storyWindow, event);
        StoryResume(event);
        if (!Clicked(event, ButtonSkip)) continue;
        state = StoryIsVictory() ? StateFinal : StateHelp;
        CloseAndForget(storyWindow);
        // HandleHelpEvents checks for this value to continue to the map instead of returning to
        // the story.
        returnState = StateStory;
        return;
    }
}

// Moves the profile one entry along levelList: with 1-1, 1-2, 1-3 and currentLevel 1-2, both
// currentLevel and the table's startLevel become 1-3. On the last entry only gameCompleted is set,
// and a level missing from the list changes nothing. Each call moves one step, so callers check
// levelWon first.
void CDialogMode::AdvanceAfterWonLevel() {
    CPlayerProfile& player = LiveProfile();
    CLevelTable& table = GetLevelTable();
    const std::vector<LevelKey>& list = table.levelList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!(list[i] == player.currentLevel)) continue;
        if (i + 1 < list.size()) {
            table.startLevel = list[i + 1];
            player.currentLevel = list[i + 1];
            player.levelAdvanced = 1;
        } else {
            player.gameCompleted = 1;
        }
        return;
    }
}

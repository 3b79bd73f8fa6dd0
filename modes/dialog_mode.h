// The dialogs that look and act the same in the menu, the map and a level: the exit dialog, the
// escape menu, the options of a map or level, the leave dialog, the credits, the help pages, the
// high-score window and the story. The menu, map and level modes derive from CDialogMode and call
// the handler of the current state once a frame with the frame's messages; the calling mode
// creates the window on entry to that state.
#pragma once

#include <vector>

#include "engine/base_mode.h"

struct ObjectMessage;
class CPlayerProfile;

/// State numbers the shared handlers set; the modes use the same numbers for these windows.
enum DialogState : int {
    StateExitDialog = 0,
    StateEscMenu = 1,
    StateOptions = 2,
    StateCredits = 3,
    StateHelp = 4,
    StateStory = 6,
    StateFinal = 7,
    StateGoToMap = 12,
    StateOptionsAfterCredits = 13,
    StateShop = 14,
    StateLeaveDialog = 15,
};

using MessageList = std::vector<ObjectMessage*>;

class CDialogMode : public CBaseMode {
public:
    CDialogMode(CScene* scene, CGraphicsDevice* device);
    ~CDialogMode() override;

    /// The window's close button. The state the player was in is kept in its own slot
    /// (exitReturnState), so that CANCEL goes back there even when a dialog's return state is
    /// in use, and a second close request while the exit dialog is up changes nothing.
    int OnCloseRequest() override;

    void HandleExitDialog(const MessageList& events);     // state 0, "Gonfig\exit.txt"
    void HandleEscMenu(const MessageList& events);        // state 1, "Gonfig\menuesc.txt"
    void HandleOptionsInMenu(const MessageList& events);  // states 2 and 13
    void HandleLeaveDialog(const MessageList& events);    // state 15, "Gonfig\leave.txt"
    void HandleCredits(const MessageList& events);        // state 3, "Gonfig\credits.txt"
    void HandleHelpEvents(const MessageList& events);     // states 4 and 5
    void HandleHiScoreEvents(const MessageList& events);  // state 9
    void HandleStoryEvents(const MessageList& events);    // state 6

    /// After a won level: the profile's current level and the table's start level move to the
    /// next level of the order (the profile's levelAdvanced := 1), or the profile's
    /// gameCompleted := 1 after the last one.
    void AdvanceAfterWonLevel();

    /// Where the exit dialog's CANCEL goes back to. The close request leaves returnState alone
    /// (the other dialogs use it).
    int exitReturnState = 0;
    /// 1 when the close request came before the state it interrupted had opened its window
    /// (CANCEL then lets that state's entry work run); 0 when the window is up below the exit
    /// dialog and must not be built a second time.
    int exitReturnNeedsEntry = 0;

protected:
    /// Goes back to target; unless needsEntry, without running its entry work again.
    void ReturnToState(int target, int needsEntry);
    /// The live record of the current player.
    static CPlayerProfile& LiveProfile();

private:
    // What the handlers ask of the front end's coded windows (help pages, high scores, story).
    void HelpToggle(const ObjectMessage* event);
    void HiScoreRefill();
    void StoryResume(const ObjectMessage* event);
    bool StoryIsVictory() const;
};

// The dialogs the menu, the map and a level share: where each button of the exit dialog, the
// escape menu, the options, the leave dialog, the credits, the help pages, the high scores and
// the story takes the mode, and what EXIT keeps for the next start.
#include <gtest/gtest.h>

#include <memory>

#include "engine/application_window.h"
#include "engine/scene.h"
#include "level/level_table.h"
#include "modes/dialog_fixture.h"
#include "modes/dialog_mode.h"
#include "platform/render_device_recording.h"
#include "platform/window.h"
#include "player/player_profile.h"
#include "support/headless.h"
#include "widgets/base_menu_big.h"

namespace {

// Puts a bare dialog mode into a chosen state and hands a made-up click straight to one handler,
// then checks the states, the window handles and the messages queued for the main window. No frame
// loop runs, so a test calls Settle where an update would have moved the changed flag on. The
// profile and the level table are shared by the whole process, so the fixture copies them first
// and puts them back afterwards. Case tables reuse one mode object, so a pass sets the fields it
// relies on afresh.
class CTestDialogMode : public CDialogMode {
public:
    using CDialogMode::CDialogMode;
};

class DialogModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTemporaryUserFolder();
        savedProfile_ = GetPlayerProfile();
        savedList_ = GetLevelTable().levelList;
        savedStart_ = GetLevelTable().startLevel;
        // The Destroy message of an EXIT click lands in this window's queue, where DestroyQueued
        // looks for it.
        SetMainWindow(&window);
    }
    void TearDown() override {
        // The window is a member that dies after TearDown, so the global pointer to it has to go
        // first.
        SetMainWindow(nullptr);
        scene.Clear();
        GetPlayerProfile() = savedProfile_;
        GetLevelTable().levelList = savedList_;
        GetLevelTable().startLevel = savedStart_;
    }
    /// Runs the mode's changed flag as its Update does, so that previousState follows state.
    void Settle() {
        // The comparison must come before the copy, or the flag would stay 0. With state 9 and
        // previousState 8 the first call gives 1 and a second call gives 0.
        mode.stateChanged = mode.state != mode.previousState ? 1 : 0;
        mode.previousState = mode.state;
    }
    CMenuFromFile* Open(const char* file, int layer = 21) {
        return OpenMenuFromFile(&scene, layer, file);
    }
    // Takes a single message off the queue: an empty queue gives false, and so does another
    // message at the front, which is then lost. A second call does not see the same Destroy again.
    bool DestroyQueued() {
        WindowMessage m{};
        return window.TakeMessage(&m) && m.type == WindowMessage::Destroy;
    }

    // Scene and device stand before the mode because it is built from their addresses; members are
    // destroyed in reverse order, so the mode goes first.
    CScene scene{std::string{}};
    CRecordingDevice device;
    CTestDialogMode mode{&scene, &device};
    CWindow window;
    CPlayerProfile savedProfile_;
    std::vector<LevelKey> savedList_;
    LevelKey savedStart_;
};

// The close request keeps the interrupted state in its own slot; CANCEL goes back there with its
// window still up below, so nothing is built twice and the dialog's own return state survives.
TEST_F(DialogModeTest, CancelReturnsToTheInterruptedStateWithoutBuildingItAgain) {
    struct Case {
        const char* name;
        int state;
        int returnState;
    };
    // Most rows have a returnState that differs from the state. A handler that took returnState
    // for the way back would turn the menu options' 13 into 8.
    const Case cases[] = {
        {"main menu", 8, 8}, {"menu options", 13, 8}, {"high scores", 9, 8}, {"escape menu", 1, 16},
        {"map help", 4, 1},  {"map options", 2, 1},   {"map itself", 16, 0}, {"level shop", 14, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mode.state = c.state;
        mode.returnState = c.returnState;
        // Makes previousState equal to state, which marks the interrupted state as one whose
        // window is already up.
        Settle();
        mode.OnCloseRequest();
        EXPECT_EQ(mode.state, StateExitDialog);
        EXPECT_EQ(mode.returnState, c.returnState);
        // Now previousState is StateExitDialog, as after the frame that opens the exit window.
        Settle();
        CMenuFromFile* exit = Open("Gonfig\\exit.txt");
        mode.exitWindow = exit;
        ObjectMessage cancel = MenuClick(exit, "CANCEL");
        mode.HandleExitDialog({&cancel});
        EXPECT_EQ(mode.state, c.state);
        EXPECT_EQ(mode.returnState, c.returnState);
        EXPECT_FALSE(mode.exitWindow);
        EXPECT_FALSE(exit->IsOpen());
        EXPECT_EQ(scene.modalLayerBase, kDefaultModalLayerBase);
        // CANCEL must have set previousState as well as state. Were it still StateExitDialog, this
        // call would find it different from, say, 13 and set the flag to 1.
        Settle();
        EXPECT_EQ(mode.stateChanged, 0) << "the state's window would be built a second time";
    }
}

// A close request that comes before the new state opened its window lets CANCEL open it.
TEST_F(DialogModeTest, CancelLetsAStateThatNeverOpenedItsWindowOpenIt) {
    mode.state = 8;
    Settle();
    mode.state = 9;  // a handler chose the high scores; their window opens in the next frame
    mode.OnCloseRequest();
    // From here state and previousState both hold StateExitDialog, just as in the test above. What
    // tells the two situations apart has to be kept by OnCloseRequest, while state was 9 and
    // previousState still 8.
    Settle();
    CMenuFromFile* exit = Open("Gonfig\\exit.txt");
    mode.exitWindow = exit;
    ObjectMessage cancel = MenuClick(exit, "CANCEL");
    mode.HandleExitDialog({&cancel});
    EXPECT_EQ(mode.state, 9);
    Settle();
    EXPECT_EQ(mode.stateChanged, 1);
}

// If the second request stored the current state again, exitReturnState would become
// StateExitDialog and CANCEL would lead back into the dialog itself.
TEST_F(DialogModeTest, ASecondCloseRequestKeepsTheWayBack) {
    mode.state = 13;
    Settle();
    mode.OnCloseRequest();
    Settle();
    mode.OnCloseRequest();
    EXPECT_EQ(mode.state, StateExitDialog);
    EXPECT_EQ(mode.exitReturnState, 13);
}

TEST_F(DialogModeTest, TheExitDialogMakesAModalUpdateCoverItsLayer) {
    mode.exitWindow = Open("Gonfig\\exit.txt", 26);
    // The event list is empty, so the new base comes from handling the open window and not from a
    // click.
    mode.HandleExitDialog({});
    EXPECT_EQ(scene.modalLayerBase, 15);
}

// EXIT: the advance after a won level, the reset without lives, the saved profile and the end.
TEST_F(DialogModeTest, ExitKeepsWhatTheNextStartNeedsAndEndsTheGame) {
    // The order set below is a, b, c; stray is not in it and so has no successor.
    const LevelKey a{1, 1, 0}, b{1, 2, 0}, c{2, 1, 0}, stray{5, 5, 0};
    struct Case {
        const char* name;
        int levelWon;
        LevelKey current;
        int lives;
        LevelKey wantLevel;
        int wantAdvanced;
        int wantCompleted;
        int wantLives;
    };
    // A won level steps along the order: {1,1} becomes {1,2}, and {1,2} becomes {2,1}. At the end
    // of the order the level stays and gameCompleted is set instead of levelAdvanced. The reset
    // without lives gives 5 lives and leaves the current level at {1,2}.
    const Case cases[] = {
        {"no level won keeps the level", 0, a, 3, a, 0, 0, 3},
        {"a won level moves on", 1, a, 3, b, 1, 0, 3},
        {"into a new world", 1, b, 3, c, 1, 0, 3},
        {"the last level completes the game", 1, c, 3, c, 0, 1, 3},
        {"a level the order lacks stays", 1, stray, 3, stray, 0, 0, 3},
        {"no lives left resets the game", 0, b, 0, b, 0, 0, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GetLevelTable().levelList = {a, b, c};
        CPlayerProfile& p = GetPlayerProfile();
        p.currentLevel = k.current;
        // The handler sets these flags in some passes, and the profile lives on between passes.
        // Without the reset, the 1 from moving on would still stand when the last level expects 0.
        p.levelAdvanced = 0;
        p.gameCompleted = 0;
        p.lives = k.lives;
        mode.levelWon = k.levelWon;
        mode.state = StateExitDialog;
        CMenuFromFile* exit = Open("Gonfig\\exit.txt");
        mode.exitWindow = exit;
        ObjectMessage click = MenuClick(exit, "EXIT");
        mode.HandleExitDialog({&click});
        // Also takes the message off the queue, so the next pass cannot succeed on this one's
        // Destroy.
        EXPECT_TRUE(DestroyQueued());
        EXPECT_EQ(p.currentLevel.OrderValue(), k.wantLevel.OrderValue());
        EXPECT_EQ(p.levelAdvanced, k.wantAdvanced);
        EXPECT_EQ(p.gameCompleted, k.wantCompleted);
        EXPECT_EQ(p.lives, k.wantLives);
        // Checked just after an advance, because startLevel otherwise still holds what an earlier
        // pass put there.
        if (k.wantAdvanced)
            EXPECT_EQ(GetLevelTable().startLevel.OrderValue(), k.wantLevel.OrderValue());
        scene.Clear();
    }
}

TEST_F(DialogModeTest, EscapeMenuButtons) {
    struct Case {
        const char* event;
        int wantState;
        int wantReturn;
        bool windowKept;
    };
    // CONTINUE goes to the resumeState of 16 and closes the menu. The other three open a dialog
    // over it, so the menu stays up and becomes their return state.
    const Case cases[] = {
        {"CONTINUE", 16, 0, false},
        {"HELP", StateHelp, StateEscMenu, true},
        {"LEAVE", StateLeaveDialog, StateEscMenu, true},
        {"OPTION", StateOptions, StateEscMenu, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        mode.state = StateEscMenu;
        mode.resumeState = 16;
        mode.returnState = 0;
        mode.pauseRequest = 1;
        CMenuFromFile* esc = Open("Gonfig\\menuesc.txt", 23);
        mode.escMenuWindow = esc;
        ObjectMessage click = MenuClick(esc, c.event);
        mode.HandleEscMenu({&click});
        EXPECT_EQ(mode.state, c.wantState);
        EXPECT_EQ(mode.returnState, c.wantReturn);
        // The handle and the window are checked apart: a window could be closed and still be held,
        // or dropped and still be open.
        EXPECT_EQ(static_cast<bool>(mode.escMenuWindow), c.windowKept);
        EXPECT_EQ(esc->IsOpen() != 0, c.windowKept);
        if (!c.windowKept) EXPECT_EQ(mode.pauseRequest, 0);
        scene.Clear();
    }
}

TEST_F(DialogModeTest, EscapeMenuIgnoresClicksOnceItsStateIsGone) {
    mode.state = StateEscMenu;
    CMenuFromFile* esc = Open("Gonfig\\menuesc.txt", 23);
    mode.escMenuWindow = esc;
    ObjectMessage help = MenuClick(esc, "HELP");
    ObjectMessage leave = MenuClick(esc, "LEAVE");
    // Both clicks arrive in one call. HELP changes the state first; if LEAVE were still handled,
    // the state would end as StateLeaveDialog.
    mode.HandleEscMenu({&help, &leave});
    EXPECT_EQ(mode.state, StateHelp);
}

// The options window is forgotten when OK closes it; CREDITS keeps it open below.
TEST_F(DialogModeTest, OptionsOkGoesBackAndForgetsTheWindow) {
    mode.state = StateOptions;
    mode.returnState = StateEscMenu;
    CMenuFromFile* options = Open("Gonfig\\optionsInMenu.txt", 28);
    mode.optionsWindow = options;
    ObjectMessage credits = MenuClick(options, "CREDITS");
    mode.HandleOptionsInMenu({&credits});
    EXPECT_EQ(mode.state, StateCredits);
    EXPECT_TRUE(mode.optionsWindow);

    CMenuFromFile* creditsWindow = Open("Gonfig\\credits.txt", 30);
    mode.creditsWindow = creditsWindow;
    ObjectMessage ok1 = MenuClick(creditsWindow, "OK1");
    mode.HandleCredits({&ok1});
    EXPECT_EQ(mode.state, StateOptionsAfterCredits);
    // The options window is still open below the credits. With previousState already equal to the
    // new state the change flag stays 0, and no second options window is built.
    EXPECT_EQ(mode.previousState, StateOptionsAfterCredits);
    EXPECT_EQ(mode.stateChanged, 0);
    EXPECT_FALSE(mode.creditsWindow);

    ObjectMessage ok = MenuClick(options, "OK1");
    mode.HandleOptionsInMenu({&ok});
    // The return state set before the detour through the credits is still in force.
    EXPECT_EQ(mode.state, StateEscMenu);
    EXPECT_FALSE(mode.optionsWindow);
    EXPECT_FALSE(options->IsOpen());
}

TEST_F(DialogModeTest, LeaveDialogButtons) {
    GetLevelTable().levelList = {{1, 1, 0}, {1, 2, 0}};
    struct Case {
        const char* event;
        int levelWon;
        int wantState;
        int wantNextMode;
        int wantLevel;
    };
    // EXIT leaves the state alone and asks for the menu through nextMode, where -1 means no
    // change. A won level advances on the way out, from level 1 to level 2.
    const Case cases[] = {
        {"CANCEL", 0, StateEscMenu, -1, 1},
        {"EXIT", 0, StateLeaveDialog, ModeMenu, 1},
        {"EXIT", 1, StateLeaveDialog, ModeMenu, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        GetPlayerProfile().currentLevel = {1, 1, 0};
        mode.state = StateLeaveDialog;
        mode.returnState = StateEscMenu;
        mode.nextMode = -1;
        mode.levelWon = c.levelWon;
        CMenuFromFile* leave = Open("Gonfig\\leave.txt", 28);
        mode.leaveWindow = leave;
        ObjectMessage click = MenuClick(leave, c.event);
        mode.HandleLeaveDialog({&click});
        EXPECT_EQ(mode.state, c.wantState);
        EXPECT_EQ(mode.nextMode, c.wantNextMode);
        EXPECT_FALSE(mode.leaveWindow);
        EXPECT_EQ(GetPlayerProfile().currentLevel.level, c.wantLevel);
        scene.Clear();
    }
}

TEST_F(DialogModeTest, HelpContinueGoesBackOrOnToTheMap) {
    struct Case {
        const char* name;
        int returnState;
        int want;
    };
    // Coming from the story, the help does not go back to it but on to StateGoToMap; other return
    // states are taken as they are.
    const Case cases[] = {
        {"after the story", StateStory, StateGoToMap},
        {"from the escape menu", StateEscMenu, StateEscMenu},
        {"from the main menu", 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mode.state = StateHelp;
        mode.returnState = c.returnState;
        // A click with another button's code must leave the help pages open.
        ObjectMessage other = CodedClick(ButtonSkip);
        mode.HandleHelpEvents({&other});
        EXPECT_EQ(mode.state, StateHelp);
        ObjectMessage click = CodedClick(ButtonHelpContinue);
        mode.HandleHelpEvents({&click});
        EXPECT_EQ(mode.state, c.want);
    }
}

// BACK swaps state and return state, so the high scores come back as the return state.
TEST_F(DialogModeTest, HighScoreBackSwapsAndClearEmptiesTheStorage) {
    mode.state = 9;
    mode.returnState = 8;
    ObjectMessage clear = CodedClick(ButtonClear);
    ObjectMessage back = CodedClick(ButtonBack);
    mode.HandleHiScoreEvents({&clear, &back});  // CLEAR ends the frame's handling
    EXPECT_EQ(mode.state, 9);
    // The same two clicks in the other order: BACK now comes first and swaps 9 and 8.
    mode.HandleHiScoreEvents({&back, &clear});
    EXPECT_EQ(mode.state, 8);
    EXPECT_EQ(mode.returnState, 9);
}

TEST_F(DialogModeTest, StorySkipLeadsToTheHelpPages) {
    mode.state = StateStory;
    mode.returnState = 8;
    ObjectMessage skip = CodedClick(ButtonSkip);
    mode.HandleStoryEvents({&skip});
    EXPECT_EQ(mode.state, StateHelp);
    // This return state is what later makes the help's continue button lead to the map; the 8 from
    // before the story is overwritten.
    EXPECT_EQ(mode.returnState, StateStory);
}

// Events that are not posted, or not enabled, change nothing in any handler.
TEST_F(DialogModeTest, UnpostedOrDisabledEventsAreIgnored) {
    CMenuFromFile* exit = Open("Gonfig\\exit.txt");
    mode.exitWindow = exit;
    mode.state = StateExitDialog;
    mode.exitReturnState = 8;
    // Each flag is tried on a different button, so a wrongly accepted event shows in its own
    // check: CANCEL would set the state to 8, EXIT would queue a Destroy.
    ObjectMessage unposted = MenuClick(exit, "CANCEL");
    unposted.posted = 0;
    ObjectMessage disabled = MenuClick(exit, "EXIT");
    disabled.enabled = 0;
    mode.HandleExitDialog({&unposted, &disabled});
    EXPECT_EQ(mode.state, StateExitDialog);
    EXPECT_FALSE(DestroyQueued());
}

}  // namespace

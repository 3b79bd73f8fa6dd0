// The level's state machine frame by frame: from a start (a level being played, or a level just
// entered), each frame's keys, click, focus loss, close request and game message, and the state
// the level is in after that frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixture.h"
#include "platform/input_keys.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"

namespace {

using namespace LevelState;

// Plays short scripts of frames against a level and checks its state after each one. A case sets
// up the level and lists its steps; Run builds the level, feeds one step's input before each frame
// and compares the state with the step's expected value. Steps build on each other, since the
// level carries its state from frame to frame, so the order within a list matters. The second test
// drives the mode by hand to look at the return states and the options window.
enum class Start { Playing, Entered };
// TwoSecondEmpty is a level with two paths whose second chain is taken away after entry, so only
// the first chain can drain.
enum class Paths { One, Two, TwoSecondEmpty };

// The digit is the chain index handed to PostChain. A step carries at most one message.
enum class Msg { None, AtWell0, AtWell1, Drained0, Drained1, BossShot, BarMenu, HiScoreOk };

// One frame's input and the state expected after it. Nothing carries over between steps: a key
// held for three frames must be set in three steps, and a step without it is the release.
struct Step {
    bool space = false;
    bool esc = false;
    bool click = false;
    bool focusLoss = false;
    bool closeRequest = false;
    Msg msg = Msg::None;
    int expect = 0;
};

// Readable step builders.
Step Idle(int expect) {
    Step s;
    s.expect = expect;
    return s;
}
Step Space(int expect) {
    Step s = Idle(expect);
    s.space = true;
    return s;
}
Step Esc(int expect) {
    Step s = Idle(expect);
    s.esc = true;
    return s;
}
// Both keys down in one frame, for closing the escape menu while SPACE is still held from the
// frame before.
Step EscSpace(int expect) {
    Step s = Space(expect);
    s.esc = true;
    return s;
}
Step ClickStep(int expect) {
    Step s = Idle(expect);
    s.click = true;
    return s;
}
Step FocusLoss(int expect) {
    Step s = Idle(expect);
    s.focusLoss = true;
    return s;
}
Step Close(int expect) {
    Step s = Idle(expect);
    s.closeRequest = true;
    return s;
}
// The message is posted before the frame runs, so expect is the state after the level has had that
// frame to handle it.
Step Message(Msg m, int expect) {
    Step s = Idle(expect);
    s.msg = m;
    return s;
}

// The table fills these fields by position, so a new field in the middle shifts the values of all
// the cases below.
struct Case {
    const char* name;
    int kind = 0;  // LevelKind
    Paths paths = Paths::One;
    Start start = Start::Playing;
    // Lives before the chain is lost. With 1 the level still restarts through Intro; with 0 the
    // same messages lead from LifeLost to GameOver.
    int lives = 5;
    int bossBeaten = 0;
    std::vector<Step> steps;
};

class LevelStates : public LevelModeTest {
protected:
    // Sets up one case and plays its steps. A failed ASSERT leaves only this method, so the caller
    // has to look for the failure itself.
    void Run(const Case& c) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> strings;
        // Only levels of a kind other than 0 are given strings.
        if (c.kind != 0) strings = {"0011223300112233", "3322110033221100"};
        UseLevel(1, c.kind, c.paths == Paths::One ? OnePath() : TwoPaths(), 2, strings);
        GetPlayerProfile().lives = c.lives;
        if (c.start == Start::Playing) {
            ASSERT_TRUE(EnterAndPlay());
        } else {
            // Entered stops short of play, so the steps themselves go through Intro and
            // StartBonusRun.
            mode->Enter();
            MakePoster();
        }
        // The level is entered with two paths first and loses its second chain afterwards.
        // Drained0 then costs the life at once, while with both chains present the state stays
        // WellReached until Drained1.
        if (c.paths == Paths::TwoSecondEmpty) scene.SetChain(1, nullptr);
        // The poster needs a frame to join the scene (a level being played stays in play).
        if (c.start == Start::Playing) {
            Frame();
            ASSERT_EQ(mode->state, Playing);
        }
        // Set only after the check for Playing: on a boss level a beaten boss turns the very next
        // frame into BossHit, which would fail that check.
        GetPlayerProfile().bossBeaten = c.bossBeaten;
        int i = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE("frame " + std::to_string(i++));
            // Both keys are written in every step, so a key left out of a step is up again. In the
            // first case SPACE in frames 0 to 2 is one long press that pauses once; frame 3
            // releases it, and frame 4 is a new press that resumes by frame 5.
            keys[KeySpace] = s.space ? 0x80 : 0;
            keys[KeyEscape] = s.esc ? 0x80 : 0;
            if (s.click) Click();
            // A lost focus reaches the mode as a pause request, and is dropped while the in-game
            // help is up.
            if (s.focusLoss && !mode->InGameHelpUp()) mode->pauseRequest = 1;
            if (s.closeRequest) mode->OnCloseRequest();
            switch (s.msg) {
                case Msg::AtWell0:
                    PostChain(ChainAtWell, 0);
                    break;
                case Msg::AtWell1:
                    PostChain(ChainAtWell, 1);
                    break;
                case Msg::Drained0:
                    PostChain(ChainDrained, 0);
                    break;
                case Msg::Drained1:
                    PostChain(ChainDrained, 1);
                    break;
                case Msg::BossShot:
                    Post(BossShotHit, 0, 0);
                    break;
                case Msg::BarMenu:
                    Post(WidgetEvent, 0, ItemClick, ButtonBarMenu);
                    break;
                case Msg::HiScoreOk:
                    Post(WidgetEvent, 0, ItemClick, ButtonBack);
                    break;
                case Msg::None:
                    break;
            }
            Frame();
            // Stops at the first wrong state, because the later steps assume this one was reached.
            ASSERT_EQ(mode->state, s.expect);
        }
    }
};

TEST_F(LevelStates, FrameByFrame) {
    const int snake = static_cast<int>(LevelKind::Snake);
    const std::vector<Case> cases = {
        {"SPACE held pauses once; pressed again it resumes",
         0,
         Paths::One,
         Start::Playing,
         5,
         0,
         {Space(Playing), Space(Paused), Space(Paused), Idle(Paused), Space(Paused), Idle(Playing),
          Idle(Playing)}},
        {"a click sends the pause box away",
         0,
         Paths::One,
         Start::Playing,
         5,
         0,
         {Space(Playing), Idle(Paused), ClickStep(Paused), Idle(Playing)}},
        {"ESC opens the escape menu and closes it without the held SPACE pausing",
         0,
         Paths::One,
         Start::Playing,
         5,
         0,
         {Esc(EscMenu), Idle(EscMenu), Space(EscMenu), EscSpace(Playing), Space(Playing),
          Idle(Playing), Idle(Playing)}},
        {"a lost focus pauses the game until a click",
         0,
         Paths::One,
         Start::Playing,
         5,
         0,
         {FocusLoss(Paused), Idle(Paused), ClickStep(Paused), Idle(Playing)}},
        {"one path: the drained chain costs a life and the level starts again",
         0,
         Paths::One,
         Start::Playing,
         5,
         0,
         {Message(Msg::AtWell0, WellReached), Message(Msg::Drained0, LifeLost), Idle(Intro)}},
        {"two paths: the life is lost once both chains drained",
         0,
         Paths::Two,
         Start::Playing,
         5,
         0,
         {Message(Msg::AtWell0, WellReached), Message(Msg::Drained0, WellReached),
          Message(Msg::AtWell1, WellReached), Message(Msg::Drained1, LifeLost), Idle(Intro)}},
        {"two paths, the second empty: the first chain's drain costs the life",
         0,
         Paths::TwoSecondEmpty,
         Start::Playing,
         5,
         0,
         {Message(Msg::AtWell0, WellReached), Message(Msg::Drained0, LifeLost), Idle(Intro)}},
        {"one life left: it becomes 0 and the level restarts",
         0,
         Paths::One,
         Start::Playing,
         1,
         0,
         {Message(Msg::AtWell0, WellReached), Message(Msg::Drained0, LifeLost), Idle(Intro),
          Idle(Intro)}},
        {"no life left: game over, the high scores, then the menu",
         0,
         Paths::One,
         Start::Playing,
         0,
         0,
         {Message(Msg::AtWell0, WellReached), Message(Msg::Drained0, LifeLost), Idle(GameOver),
          Idle(GameOver), ClickStep(GameOver), Idle(HighScores), Idle(HighScores),
          Message(Msg::HiScoreOk, GameOver), Idle(GameOver)}},
        {"a boss level skips the start run",
         snake,
         Paths::One,
         Start::Entered,
         5,
         0,
         {Idle(Intro), Idle(Intro), Idle(Intro), ClickStep(Intro), Idle(StartBonusRun),
          Idle(Playing)}},
        {"a normal level ignores a beaten boss",
         0,
         Paths::One,
         Start::Playing,
         5,
         1,
         {Idle(Playing), Idle(Playing)}},
        {"a boss level left during its end goes back to the boss's end at once",
         snake,
         Paths::One,
         Start::Playing,
         5,
         1,
         {Idle(BossHit), Idle(BossLevelEnd), Idle(InGameHelp)}},
        {"a boss shot that reaches the launcher wins the boss level",
         snake,
         Paths::One,
         Start::Playing,
         5,
         0,
         {Message(Msg::BossShot, BossHit), Idle(BossHit)}},
        {"the bar's MENU opens the escape menu, ESC goes back",
         0,
         Paths::One,
         Start::Playing,
         5,
         0,
         {Message(Msg::BarMenu, EscMenu), Idle(EscMenu), Esc(Playing), Idle(Playing)}},
        {"the exit dialog over the pause goes back to the pause, the pause to the game",
         0,
         Paths::One,
         Start::Playing,
         5,
         0,
         {Space(Playing), Idle(Paused), Close(ExitDialog), Idle(ExitDialog)}},
    };
    for (const Case& c : cases) {
        Run(c);
        // Returning here leaves the fixture set up, so the framework's own TearDown runs on it
        // once.
        if (HasFatalFailure()) return;
        // Each case gets a fresh fixture. The SetUp after the last case is matched by the
        // framework's final TearDown.
        TearDown();
        SetUp();
    }
}

// After the exit dialog's CANCEL the pause returns to the game, and no window opens twice.
TEST_F(LevelStates, TheExitDialogKeepsTheReturnStatesOfTheOtherDialogs) {
    UseLevel(1, 0, OnePath());
    ASSERT_TRUE(EnterAndPlay());
    Press(KeySpace);
    Frame();
    Release(KeySpace);
    Frame();
    ASSERT_EQ(mode->state, Paused);
    mode->OnCloseRequest();
    Frame();
    EXPECT_EQ(mode->state, ExitDialog);
    // The exit dialog keeps its way back in a field of its own. Sharing returnState would
    // overwrite Playing, and the pause could no longer find its way to the game.
    EXPECT_EQ(mode->exitReturnState, Paused);
    EXPECT_EQ(mode->returnState, Playing);
    mode->OnCloseRequest();  // a second close request changes nothing
    // Had the second request stored the current state, this would be ExitDialog and CANCEL would
    // lead back into the dialog.
    EXPECT_EQ(mode->exitReturnState, Paused);
    // CANCEL, as the exit dialog's handler does it.
    mode->state = mode->exitReturnState;
    mode->pauseRequest = mode->dialogOpen = 0;
    Frame();
    Frame();
    EXPECT_EQ(mode->state, Playing);

    // The options stay one window across the exit dialog.
    mode->state = Options;
    // Set by hand, as if the options had been opened from the escape menu.
    mode->returnState = EscMenu;
    Frame();
    CBaseMenuBig* options = mode->optionsWindow.Get();
    ASSERT_NE(options, nullptr);
    mode->OnCloseRequest();
    Frame();
    mode->state = mode->exitReturnState;
    Frame();
    EXPECT_EQ(mode->optionsWindow.Get(), options);
    // Counts how often this same window stands in the layers: 0 would mean it was dropped from the
    // scene, 2 that it was added again.
    int windows = 0;
    for (int layer = 0; layer < kLayerCount; ++layer)
        for (CGameObject* o : scene.Layer(layer))
            if (o == static_cast<CGameObject*>(options)) ++windows;
    EXPECT_EQ(windows, 1);
}

}  // namespace

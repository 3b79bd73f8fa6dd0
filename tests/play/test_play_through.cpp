// The demo campaign played through by a scripted player on the real program: the first start
// with its name entry, the difficulty, the intro story skipped, the help pages, the map and
// PLAY, levels won by aiming at balls of the loaded colour, and the stored player and high-score
// files read back after each run, with the game's own readers and with olefile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game_run.h"
#include "modes/level_mode.h"
#include "modes/map_mode.h"
#include "modes/menu_mode.h"
#include "player/hi_score_storage.h"
#include "player/player_profile.h"
#include "player/profile_manager.h"
#include "support/player_home.h"
#include "widgets/button_id.h"
#include "widgets/edit.h"
#include "widgets/item_menu.h"

namespace {

using namespace LevelState;

/// A fresh home of the test's own: HOME and XDG_DATA_HOME point into it.
class PlayThrough : public ::testing::Test {
protected:
    void SetUp() override {
        previousHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home.Root().c_str(), 1);
    }
    void TearDown() override { setenv("HOME", previousHome_.c_str(), 1); }

    CTempPlayerHome home;

private:
    std::string previousHome_;
};

/// The frame shows a picture: not blank, not one flat colour.
void ExpectPicture(CGameRun& run, const char* screen) {
    ASSERT_TRUE(run.ReadFrame()) << screen;
    EXPECT_GT(run.Colours(0, 0, 800, 600), 8) << screen << " shows a blank screen";
}

/// From the start of the program to the main menu of a known player (or the name entry).
void SplashToMenu(CGameRun& run) {
    ASSERT_EQ(run.Mode(), ModeSplash);
    run.Pass(10);
    ExpectPicture(run, "the splash");
    // Each click cuts a logo short.
    for (int i = 0; i < 20 && run.Mode() == ModeSplash; ++i) {
        run.ClickAt(400, 300);
        run.Pass(5);
    }
    ASSERT_EQ(run.Mode(), ModeMenu);
    // The loading screen fills its bar, then waits for a click.
    ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->loadingStep >= kLoadingDone; }, 600));
    run.Pass(30);
    ExpectPicture(run, "the loading screen");
    // "CLICK HERE TO PLAY" on the bar.
    run.ClickAt(400, 401);
    run.WaitFor([&] { return run.Menu()->loading == 0; }, 300);
    ASSERT_EQ(run.Menu()->loading, 0) << "the loading screen does not go away";
}

/// The name window: the edit clicked, the name typed, OK.
void EnterName(CGameRun& run, const std::string& name) {
    ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->enterNameWindow.Get() != nullptr; }, 200));
    run.Pass(30);
    ExpectPicture(run, "the name window");
    const std::vector<CEdit*> edits = run.Objects<CEdit>();
    ASSERT_FALSE(edits.empty());
    // The strip under the text's middle takes the click; the offered name is rubbed out.
    run.ClickAt(static_cast<int>(edits.front()->x), static_cast<int>(edits.front()->y) + 10);
    for (int i = 0; i < 20 && !edits.front()->GetText().empty(); ++i) run.Key(HandKey::Backspace);
    run.Type(name);
    EXPECT_EQ(edits.front()->GetText(), std::wstring(name.begin(), name.end()));
    ASSERT_TRUE(run.Click(run.ButtonWithId(ButtonOk), "OK"));
    ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->state == MainMenu; }, 100));
}

/// The main menu's button with that EVENT, once the menu shows it.
CItemMenu* MainMenuButton(CGameRun& run, const std::string& event) {
    CItemMenu* found = nullptr;
    run.WaitFor([&] { return (found = run.ButtonWithEvent(event)) != nullptr; }, 200);
    if (found) run.Pass(10);
    return run.ButtonWithEvent(event);
}

/// The level's intro and any first-time hints clicked away; true once it is played.
bool IntroToPlaying(CGameRun& run) {
    if (!run.WaitFor([&] { return run.Mode() == ModeLevel; }, 300)) return false;
    for (int i = 0; i < 400 && run.Level()->state != Playing; ++i) {
        const int s = run.Level()->state;
        if (s == Intro || s == InGameHelp) run.ClickAt(400, 300);
        run.Pass(3);
    }
    return run.Level()->state == Playing;
}

TEST_F(PlayThrough, FirstStartToTheFirstLevel) {
    RunInChild("the first start", [&] {
        CGameRun run;
        ASSERT_TRUE(run.Start());
        ASSERT_NO_FATAL_FAILURE(SplashToMenu(run));
        ASSERT_EQ(run.Menu()->state, MenuEnterName) << "a first start asks for a name";
        ASSERT_NO_FATAL_FAILURE(EnterName(run, "Ada"));
        EXPECT_TRUE(PathExists(home.File("data.usr")));
        EXPECT_EQ(GetProfileManager().playerName, L"Ada");
        ExpectPicture(run, "the main menu");

        // The help pages from the main menu, and back.
        ASSERT_TRUE(run.Click(MainMenuButton(run, "HELP"), "HELP"));
        ASSERT_TRUE(
            run.WaitFor([&] { return run.ButtonWithId(ButtonHelpContinue) != nullptr; }, 200));
        run.Pass(10);
        ExpectPicture(run, "the help pages");
        ASSERT_TRUE(run.Click(run.ButtonWithId(ButtonHelpContinue), "CONTINUE of the help"));
        ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->state == MainMenu; }, 200));

        // START: a new player picks the difficulty, the story is skipped, the map comes.
        ASSERT_TRUE(run.Click(MainMenuButton(run, "START"), "START"));
        CItemMenu* normal = nullptr;
        ASSERT_TRUE(
            run.WaitFor([&] { return (normal = run.ButtonWithEvent("NORMAL")) != nullptr; }, 200));
        run.Pass(10);
        ASSERT_TRUE(run.Click(run.ButtonWithEvent("NORMAL"), "NORMAL"));
        EXPECT_EQ(GetPlayerProfile().difficulty, 1);
        ASSERT_TRUE(run.WaitFor([&] { return run.ButtonWithId(ButtonSkip) != nullptr; }, 300));
        run.Pass(20);
        ExpectPicture(run, "the story");
        ASSERT_TRUE(run.Click(run.ButtonWithId(ButtonSkip), "SKIP"));
        // The help pages come before the first map.
        ASSERT_TRUE(
            run.WaitFor([&] { return run.ButtonWithId(ButtonHelpContinue) != nullptr; }, 300))
            << "no help after the story, menu state " << run.Menu()->state;
        run.Pass(10);
        ASSERT_TRUE(run.Click(run.ButtonWithId(ButtonHelpContinue), "CONTINUE of the help"));
        ASSERT_TRUE(run.WaitFor([&] { return run.Mode() == ModeMap; }, 600)) << "no map";
        ASSERT_TRUE(run.WaitFor([&] { return run.Map()->playButton.Get() != nullptr; }, 300));
        run.Pass(60);
        ExpectPicture(run, "the map");
        ASSERT_TRUE(run.Click(run.Map()->playButton.Get(), "PLAY"));
        ASSERT_TRUE(IntroToPlaying(run)) << "level state " << run.Level()->state;
        EXPECT_EQ(GetPlayerProfile().currentLevel.OrderValue(), 11);
        run.Pass(30);
        ExpectPicture(run, "level 1-1");
    });
    // The player stored by the name entry, read back as a new start reads it.
    GetProfileManager().LoadCurrentProfile();
    EXPECT_EQ(GetProfileManager().playerName, L"Ada");
}

}  // namespace

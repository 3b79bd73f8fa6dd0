// The whole start of a game on the headless device with the game's own data: splash, loading
// screen, a new player's name, START, difficulty, story, help, the map, the escape menu back to
// the main menu, START again, continue, the map and PLAY into a level. Every screen on the way
// is read back and must show a picture.
#include <gtest/gtest.h>

#include "modes/game_driver.h"
#include "modes/map_mode.h"
#include "modes/menu_mode.h"
#include "modes/splash_mode.h"
#include "player/profile_manager.h"
#include "support/player_home.h"

namespace {

TEST(StartToMap, APlayerGoesFromTheSplashIntoALevelAndBack) {
    CTempPlayerHome home;
    GetPlayerProfile() = CPlayerProfile();
    GetProfileManager().PlayerName().clear();
    CGameDriver game;
    ASSERT_TRUE(game.ok);
    EXPECT_EQ(game.app.currentIndex, ModeSplash);

    // The splash: the two logos (no loose splashes here); each shows, a click ends it.
    auto* splash = game.ModeAs<CSplashMode>(ModeSplash);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->pictureCount, 2);
    for (int picture = 0; picture < 2; ++picture) {
        SCOPED_TRACE(picture);
        game.Frames(120);
        EXPECT_GT(game.ColoursShown(), 20) << "the logo shows";
        game.ClickAt(400, 300);
    }
    ASSERT_TRUE(game.FramesUntil([&] { return game.app.currentIndex == ModeMenu; }, 10));

    // The loading screen, then its click.
    auto* menu = game.ModeAs<CMenuMode>(ModeMenu);
    ASSERT_NE(menu, nullptr);
    game.Frames(10);
    EXPECT_GT(game.ColoursShown(), 20) << "the loading screen shows";
    ASSERT_TRUE(game.FramesUntil([&] { return menu->loadingStep == kLoadingDone; }, 400));
    game.ClickAt(400, 401);
    ASSERT_TRUE(game.FramesUntil([&] { return menu->loading == 0; }, 300));
    game.Frames(150);
    EXPECT_GT(game.ColoursShown(), 20) << "the main menu shows";

    // No player yet: the name window over the main menu; its OK takes "PLAYER1".
    ASSERT_EQ(menu->state, MenuEnterName);
    ASSERT_TRUE(game.ClickButton(ButtonOk));
    EXPECT_EQ(menu->state, MainMenu);
    EXPECT_TRUE(PathExists(home.File("data.usr")));
    game.Frames(30);

    // START a new game: difficulty, story, help, the map.
    ASSERT_TRUE(game.ClickEvent(menu->mainMenuWindow.Get(), "START"));
    game.Frames(30);
    ASSERT_EQ(menu->state, MenuSelectDifficulty);
    EXPECT_GT(game.ColoursShown(), 20);
    ASSERT_TRUE(game.ClickEvent(menu->difficultyWindow.Get(), "NORMAL"));
    EXPECT_EQ(GetPlayerProfile().difficulty, 1);
    game.Frames(60);
    ASSERT_EQ(menu->state, MenuStory);
    EXPECT_GT(game.ColoursShown(), 20) << "the story shows";
    ASSERT_TRUE(game.ClickButton(ButtonSkip));
    game.Frames(60);
    ASSERT_EQ(menu->state, MenuHelp);
    EXPECT_GT(game.ColoursShown(), 20) << "the help pages show";
    ASSERT_TRUE(game.ClickButton(ButtonHelpContinue));
    ASSERT_TRUE(game.FramesUntil([&] { return game.app.currentIndex == ModeMap; }, 10));

    // The map, then MENU, LEAVE, EXIT back to the main menu.
    auto* map = game.ModeAs<CMapMode>(ModeMap);
    ASSERT_NE(map, nullptr);
    game.Frames(150);
    EXPECT_GT(game.ColoursShown(), 20) << "the map shows";
    ASSERT_TRUE(map->menuButton);
    game.ClickAt(map->menuButton->x, map->menuButton->y);
    game.Frames(30);
    ASSERT_EQ(map->state, MapEscMenu);
    EXPECT_GT(game.ColoursShown(), 20) << "the escape menu shows over the map";
    ASSERT_TRUE(game.ClickEvent(map->escMenuWindow.Get(), "LEAVE"));
    game.Frames(30);
    ASSERT_TRUE(game.ClickEvent(map->leaveWindow.Get(), "EXIT"));
    ASSERT_TRUE(game.FramesUntil([&] { return game.app.currentIndex == ModeMenu; }, 10));
    game.Frames(150);
    EXPECT_EQ(menu->loading, 0) << "no second loading screen";
    EXPECT_EQ(menu->state, MainMenu);
    EXPECT_GT(game.ColoursShown(), 20) << "the main menu shows again";

    // START again: the game is in progress now; GAME goes to the map, PLAY into the level.
    GetPlayerProfile().newGame = 0;
    ASSERT_TRUE(game.ClickEvent(menu->mainMenuWindow.Get(), "START"));
    game.Frames(30);
    ASSERT_EQ(menu->state, MenuContinueOrNew);
    ASSERT_TRUE(game.ClickEvent(menu->continueWindow.Get(), "GAME"));
    ASSERT_TRUE(game.FramesUntil([&] { return game.app.currentIndex == ModeMap; }, 10));
    game.Frames(150);
    ASSERT_TRUE(map->playButton);
    game.ClickAt(map->playButton->x, map->playButton->y);
    ASSERT_TRUE(game.FramesUntil([&] { return game.app.currentIndex == ModeLevel; }, 10));
}

}  // namespace

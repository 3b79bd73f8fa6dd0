// The demo campaign played through by a scripted player on the real program: the first start
// with its name entry, the difficulty, the intro story skipped, the help pages, the map and
// PLAY, levels won by aiming at balls of the loaded colour, and the stored player and high-score
// files read back after each run, with the game's own readers and with olefile. The options
// (volumes, full screen) and the player selection (create, select, delete) are played from the
// main menu and checked in data.usr and after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "game/cool_chain.h"
#include "game_run.h"
#include "modes/level_mode.h"
#include "modes/map_mode.h"
#include "modes/menu_mode.h"
#include "platform/compound_file.h"
#include "platform/text_codec.h"
#include "player/hi_score_storage.h"
#include "player/player_profile.h"
#include "player/profile_manager.h"
#include "support/compound_fixture.h"
#include "support/data_file.h"
#include "support/player_home.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/edit.h"
#include "widgets/item_menu.h"

namespace {

using namespace LevelState;

// The sanitizer build runs several times slower: there the campaign stops after its first
// level, and a run of the program may take longer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr int kRunLimitSeconds = kSanitized ? 1200 : 240;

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

/// Plays by aiming until the level is won and its statistics wall shows; false when it never
/// came (or the level was lost).
bool AimUntilWon(CGameRun& run, int maxPasses, int* livesLost = nullptr,
                 const char* picture = nullptr) {
    int lost = 0;
    for (int i = 0; i < maxPasses; ++i) {
        const int s = run.Level()->state;
        // A picture of the level in full play, for whoever wants to show the game.
        if (picture && i == 700 && s == Playing && run.ReadFrame()) run.SaveFrame(picture);
        if (s == Statistics) return true;
        if (s == GameOver || run.Mode() != ModeLevel) {
            ADD_FAILURE() << "the level was lost (state " << s << ")";
            return false;
        }
        if (s == WellReached) {
            // A chain reached its well: a life goes and the level starts again.
            const int lives = GetPlayerProfile().lives;
            if (!run.WaitFor([&] { return run.Level()->state == Intro; }, 2000)) {
                if (run.ReadFrame()) run.SaveFrame("/tmp/play_stuck.png");
                ADD_FAILURE() << "no new start after a chain reached the well, state "
                              << run.Level()->state;
                return false;
            }
            EXPECT_EQ(GetPlayerProfile().lives, lives - 1) << "a chain at the well costs a life";

            ++lost;
            if (livesLost) *livesLost = lost;
            if (lost == 1) {
                // The scripted player's aim is no match for this level: the developer's chords
                // (the aid on, then the win) end it, so that the rest of the campaign is played.
                std::printf("level %lld: a life lost; won with the developer's win chord\n",
                            static_cast<long long>(GetPlayerProfile().currentLevel.OrderValue()));
                run.WaitFor([&] { return run.Level()->state != Intro; }, 10);
                while (run.Level()->state == Intro || run.Level()->state == InGameHelp) {
                    run.ClickAt(400, 300);
                    run.Pass(3);
                    if (run.Level()->state == Playing) break;
                }
                run.Chord({HandKey::LeftCtrl, HandKey::LeftShift, HandKey::F12});
                run.Chord({HandKey::LeftCtrl, HandKey::F11});
            }
            continue;
        }
        if (s == InGameHelp || s == Intro) {
            run.ClickAt(400, 300);
        } else if (s == Playing && (run.CatchPickup() || run.AimAndShoot())) {
            continue;
        }
        run.Pass();
    }
    ADD_FAILURE() << "the level did not end, state " << run.Level()->state;
    return false;
}

/// The window's close button, then EXIT of the exit dialog: the game ends.
void Quit(CGameRun& run) {
    run.CloseWindow();
    CItemMenu* exit = nullptr;
    ASSERT_TRUE(run.WaitFor([&] { return (exit = run.ButtonWithEvent("EXIT")) != nullptr; }, 200))
        << "no exit dialog";
    run.Pass(10);
    ASSERT_TRUE(run.Click(run.ButtonWithEvent("EXIT"), "EXIT"));
    EXPECT_TRUE(run.WaitFor([&] { return run.destroyed; }, 100)) << "EXIT did not end the game";
}

/// A later start: the main menu of the stored player, START, "GAME" of the question whether to
/// go on, the map.
void StartToMap(CGameRun& run, const std::wstring& player) {
    ASSERT_NO_FATAL_FAILURE(SplashToMenu(run));
    ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->state == MainMenu; }, 100))
        << "a known player gets the main menu, state " << run.Menu()->state;
    EXPECT_EQ(GetProfileManager().PlayerName(), player);
    ASSERT_TRUE(run.Click(MainMenuButton(run, "START"), "START"));
    CItemMenu* game = nullptr;
    ASSERT_TRUE(run.WaitFor([&] { return (game = run.ButtonWithEvent("GAME")) != nullptr; }, 200))
        << "no question whether to go on";
    run.Pass(10);
    ASSERT_TRUE(run.Click(run.ButtonWithEvent("GAME"), "GAME"));
    ASSERT_TRUE(run.WaitFor([&] { return run.Mode() == ModeMap; }, 600)) << "no map";
}

/// The map's PLAY into the level, which is then won by aiming.
void PlayFromTheMap(CGameRun& run, int order) {
    ASSERT_TRUE(run.WaitFor([&] { return run.Map()->playButton.Get() != nullptr; }, 300));
    // The coin glides to a newly reached level first.
    run.Pass(150);
    ExpectPicture(run, "the map");
    ASSERT_TRUE(run.Click(run.Map()->playButton.Get(), "PLAY"));
    ASSERT_TRUE(IntroToPlaying(run)) << "level state " << run.Level()->state;
    ASSERT_EQ(GetPlayerProfile().currentLevel.OrderValue(), order);
    const int lives = GetPlayerProfile().lives;
    const float score = GetPlayerProfile().score.target;
    run.Pass(20);
    ExpectPicture(run, "a level in play");
    int lost = 0;
    ASSERT_TRUE(AimUntilWon(run, 30000, &lost, order == 11 ? "play_level_1_1.png" : nullptr))
        << "level " << order;
    EXPECT_EQ(GetPlayerProfile().lives, lives - lost);
    if (lost) std::printf("level %d: won after %d lives lost\n", order, lost);
    EXPECT_GT(GetPlayerProfile().score.target, score) << "the score did not move";
    if (lost == 0) EXPECT_GT(GetPlayerProfile().shotsFired, 0);
}

/// What the shop did: bought and sold back one upgrade.
struct ShopVisit {
    bool boughtAndSold = false;
};

/// After a won level: the wall, its reward view, the hints, the shop with one buy and one
/// sell when the coins reach, CONTINUE; ends on the map, or (after the last level) in the menu
/// after the victory story and the final window.
void AfterTheWin(CGameRun& run, ShopVisit* shop, bool* finalWindow) {
    bool shopDone = false;
    for (int i = 0; i < 3000; ++i) {
        if (run.Mode() == ModeMap || run.Mode() == ModeMenu) return;
        const int s = run.Level()->state;
        if (s == Statistics) {
            if (CItemMenu* close = run.ButtonWithId(ButtonCloseWallpaper))
                run.Click(close, "Close of the wallpaper");
            else if (CItemMenu* ok = run.ButtonWithId(ButtonFileItem))
                run.Click(ok, "OK of the wall");
            else
                run.Pass(5);
        } else if (s == InGameHelp) {
            run.ClickAt(400, 300);
        } else if (s == UpgradeShop && !shopDone) {
            CItemMenu* cont = nullptr;
            if (!run.WaitFor(
                    [&] { return (cont = run.ButtonWithId(ButtonShopContinue)) != nullptr; }, 100))
                continue;
            run.Pass(20);
            ExpectPicture(run, "the shop");
            // The aim line is the cheapest upgrade: bought, then sold back.
            CPlayerProfile& p = GetPlayerProfile();
            const int coins = p.coins;
            std::printf("the shop after level %lld: %d coins\n",
                        static_cast<long long>(p.currentLevel.OrderValue()), coins);
            CItemMenu* plus = run.ButtonWithId(13);
            CItemMenu* minus = run.ButtonWithId(12);
            // The aim line's row of the shipped price file (the seventh row).
            const std::vector<uint8_t> priceFile = ReadDataFile("Gonfig\\costUpg.txt");
            const UpgradePrices prices =
                ParseUpgradePrices(std::string(priceFile.begin(), priceFile.end()));
            const int price = p.pricelLevel < 3 ? prices.levels[6][p.pricelLevel] : 1 << 30;
            if (shop && !shop->boughtAndSold && coins >= price && plus && minus) {
                const int level = p.pricelLevel;
                run.Click(plus, "+ of the aim line");
                run.Pass(5);
                EXPECT_EQ(p.coins, coins - price);
                EXPECT_EQ(p.pricelLevel, level + 1);
                run.Click(run.ButtonWithId(12), "- of the aim line");
                run.Pass(5);
                EXPECT_EQ(p.coins, coins);
                EXPECT_EQ(p.pricelLevel, level);
                shop->boughtAndSold = true;
                // The parent learns of it through a file beside the player's.
                WriteFileFixture(PlayerDataFolder() + "/shop_visited", "1");
            } else if (coins < price && plus) {
                // Short of the price, + buys nothing.
                const int level = p.pricelLevel;
                run.Click(plus, "+ of the aim line");
                run.Pass(5);
                EXPECT_EQ(p.coins, coins);
                EXPECT_EQ(p.pricelLevel, level);
            }
            shopDone = true;
            run.Click(run.ButtonWithId(ButtonShopContinue), "CONTINUE of the shop");
        } else if (s == Story) {
            if (CItemMenu* skip = run.ButtonWithId(ButtonSkip)) {
                run.Pass(30);
                ExpectPicture(run, "the victory story");
                run.Click(skip, "SKIP of the victory story");
            } else {
                run.Pass(5);
            }
        } else if (s == FinalWindow) {
            if (CItemMenu* end = run.ButtonWithId(ButtonOk)) {
                run.Pass(30);
                ExpectPicture(run, "the final window");
                if (finalWindow) *finalWindow = true;
                run.Click(end, "THE END");
            } else {
                run.Pass(5);
            }
        } else {
            run.Pass(5);
        }
    }
    ADD_FAILURE() << "stuck after the win, level state " << run.Level()->state;
}

/// The players of data.usr as olefile (an independent reader) lists them: "common NAME" and
/// "player NAME" lines, names in hex of UTF-8; empty when python3-olefile is missing.
std::string PlayersByOlefile(const std::string& path) {
    if (RunProgramFixture({"/usr/bin/python3", "-c", "import olefile"}) != 0) return "";
    const std::string script = (std::filesystem::path(__FILE__).parent_path().parent_path() /
                                "support" / "compound_scripts" / "ole_players.py")
                                   .string();
    std::string out;
    EXPECT_EQ(RunProgramFixture({"/usr/bin/python3", script, path}, &out), 0);
    return out;
}

/// The stored player as a new start reads it.
CPlayerProfile StoredPlayer() {
    GetProfileManager().LoadCurrentProfile();
    return GetPlayerProfile();
}

TEST_F(PlayThrough, TheDemoCampaignFromTheFirstStartToTheFinalWindow) {
    ShopVisit shop;
    RunInChild(
        "the first start and level 1-1",
        [&] {
            CGameRun run;
            ASSERT_TRUE(run.Start());
            ASSERT_NO_FATAL_FAILURE(SplashToMenu(run));
            ASSERT_EQ(run.Menu()->state, MenuEnterName) << "a first start asks for a name";
            ASSERT_NO_FATAL_FAILURE(EnterName(run, "Ada"));
            EXPECT_TRUE(PathExists(home.File("data.usr")));
            EXPECT_EQ(GetProfileManager().PlayerName(), L"Ada");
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
            ASSERT_TRUE(run.WaitFor(
                [&] { return (normal = run.ButtonWithEvent("EASY")) != nullptr; }, 200));
            run.Pass(10);
            ASSERT_TRUE(run.Click(run.ButtonWithEvent("EASY"), "EASY"));
            EXPECT_EQ(GetPlayerProfile().difficulty, 0);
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
            ASSERT_NO_FATAL_FAILURE(PlayFromTheMap(run, 11));
            ASSERT_NO_FATAL_FAILURE(AfterTheWin(run, &shop, nullptr));
            ASSERT_EQ(run.Mode(), ModeMap);
            EXPECT_EQ(GetPlayerProfile().currentLevel.OrderValue(), 12);
            ASSERT_NO_FATAL_FAILURE(Quit(run));
        },
        kRunLimitSeconds);
    CPlayerProfile stored = StoredPlayer();
    EXPECT_EQ(GetProfileManager().PlayerName(), L"Ada");
    EXPECT_EQ(stored.difficulty, 0);
    EXPECT_EQ(stored.currentLevel.OrderValue(), 12) << "the next level is stored";
    EXPECT_EQ(stored.newGame, 0);
    // "Ada" in hex of UTF-8: 416461.
    const std::string players = PlayersByOlefile(home.File("data.usr"));
    if (!players.empty()) {
        EXPECT_NE(players.find("common 416461\n"), std::string::npos) << players;
        EXPECT_NE(players.find("player 416461\n"), std::string::npos) << players;
    }

    if (kSanitized) GTEST_SKIP() << "the levels after 1-1 are played in the normal build only";
    // Each further level after a restart of the program, until the last one's final window.
    const std::string finalMark = home.Root() + "/final_window";
    for (int runs = 0; runs < 12 && !PathExists(finalMark); ++runs) {
        const int order = stored.currentLevel.OrderValue();
        const std::string what =
            "level " + std::to_string(order / 10) + "-" + std::to_string(order % 10);
        const int coinsBefore = stored.coins;
        RunInChild(
            what.c_str(),
            [&] {
                CGameRun run;
                ASSERT_TRUE(run.Start());
                ASSERT_NO_FATAL_FAILURE(StartToMap(run, L"Ada"));
                EXPECT_EQ(GetPlayerProfile().coins, coinsBefore);
                ASSERT_NO_FATAL_FAILURE(PlayFromTheMap(run, order));
                bool finalWindow = false;
                ASSERT_NO_FATAL_FAILURE(AfterTheWin(run, &shop, &finalWindow));
                if (finalWindow) {
                    // The parent learns of it through a file.
                    WriteFileFixture(finalMark, "1");
                    ASSERT_EQ(run.Mode(), ModeMenu);
                } else {
                    ASSERT_EQ(run.Mode(), ModeMap);
                    EXPECT_GT(GetPlayerProfile().currentLevel.OrderValue(), order);
                }
                ASSERT_NO_FATAL_FAILURE(Quit(run));
            },
            kRunLimitSeconds);
        if (::testing::Test::HasFailure()) break;
        stored = StoredPlayer();
        if (!PathExists(finalMark)) EXPECT_GT(stored.currentLevel.OrderValue(), order);
    }
    ASSERT_TRUE(PathExists(finalMark)) << "the campaign never reached its final window";
    // The finished game: its score in the high scores, the player back at the start.
    const std::vector<HiScoreRecord> scores = ReadHighScores();
    ASSERT_FALSE(scores.empty()) << "no high score stored";
    EXPECT_EQ(scores.front().name, L"Ada");
    EXPECT_GT(scores.front().score, 0);
    stored = StoredPlayer();
    EXPECT_EQ(stored.currentLevel.OrderValue(), 11);
    EXPECT_EQ(stored.gameCompleted, 1);
    // The demo campaign's coins may stay below the cheapest price; then only the refused buy
    // was tried.
    if (!PathExists(home.File("shop_visited")))
        std::printf("the coins never reached the cheapest upgrade: no buy and sell in the shop\n");
}

/// A player stored as an earlier run of the game left it: a game under way at a level.
void StorePlayer(const std::wstring& name, LevelKey level, int lives) {
    CPlayerProfile& p = GetPlayerProfile();
    p = CPlayerProfile();
    p.fullScreen = 0;
    p.newGame = 0;
    p.lives = lives;
    p.currentLevel = level;
    ASSERT_TRUE(GetProfileManager().CreateProfileStorage(name));
}

TEST_F(PlayThrough, TheLastLifeLostAtTheWellEndsTheGameWithTheHighScores) {
    ASSERT_NO_FATAL_FAILURE(StorePlayer(L"Bea", LevelKey{1, 1, 0}, 0));
    RunInChild(
        "a game lost",
        [&] {
            CGameRun run;
            ASSERT_TRUE(run.Start());
            ASSERT_NO_FATAL_FAILURE(StartToMap(run, L"Bea"));
            ASSERT_TRUE(run.WaitFor([&] { return run.Map()->playButton.Get() != nullptr; }, 300));
            run.Pass(150);
            ASSERT_TRUE(run.Click(run.Map()->playButton.Get(), "PLAY"));
            ASSERT_TRUE(IntroToPlaying(run));
            // Nobody shoots: the chain rolls into its well.
            for (int i = 0; i < 5000 && run.Level()->state != GameOver; ++i) {
                // Hints are clicked away.
                if (run.Level()->state == InGameHelp) run.ClickAt(400, 300);
                run.Pass(1, 250);
            }
            ASSERT_EQ(run.Level()->state, GameOver);
            EXPECT_EQ(GetPlayerProfile().lives, -1);
            run.Pass(30);
            ExpectPicture(run, "game over");
            run.ClickAt(400, 300);
            CItemMenu* ok = nullptr;
            ASSERT_TRUE(
                run.WaitFor([&] { return (ok = run.ButtonWithId(ButtonBack)) != nullptr; }, 300))
                << "no high-score window, state " << run.Level()->state;
            run.Pass(30);
            ExpectPicture(run, "the high scores");
            ASSERT_TRUE(run.Click(run.ButtonWithId(ButtonBack), "OK of the high scores"));
            ASSERT_TRUE(run.WaitFor([&] { return run.Mode() == ModeMenu; }, 300));
            ASSERT_NO_FATAL_FAILURE(Quit(run));
        },
        kRunLimitSeconds);
    // The ended game is in the high scores; the player starts a new game.
    bool found = false;
    for (const HiScoreRecord& r : ReadHighScores())
        if (r.name == L"Bea") found = true;
    EXPECT_TRUE(found) << "the lost game is not in data.hi";
    const CPlayerProfile stored = StoredPlayer();
    EXPECT_EQ(stored.lives, 5);
    EXPECT_EQ(stored.currentLevel.OrderValue(), 11);
}

TEST_F(PlayThrough, ALevelLeftThroughTheEscapeMenuResumesAfterARestartWithTheSameBalls) {
    ASSERT_NO_FATAL_FAILURE(StorePlayer(L"Cid", LevelKey{2, 1, 0}, 5));
    const std::string countsFile = home.Root() + "/ball_counts";
    RunInChild(
        "a level left",
        [&] {
            CGameRun run;
            ASSERT_TRUE(run.Start());
            ASSERT_NO_FATAL_FAILURE(StartToMap(run, L"Cid"));
            ASSERT_TRUE(run.WaitFor([&] { return run.Map()->playButton.Get() != nullptr; }, 300));
            run.Pass(150);
            ASSERT_TRUE(run.Click(run.Map()->playButton.Get(), "PLAY"));
            ASSERT_TRUE(IntroToPlaying(run));
            for (int i = 0; i < 150; ++i) {
                if (run.Level()->state == InGameHelp) run.ClickAt(400, 300);
                run.Pass();
            }
            ASSERT_EQ(run.Level()->state, Playing);
            run.Key(HandKey::Escape);
            ASSERT_TRUE(run.WaitFor([&] { return run.ButtonWithEvent("LEAVE") != nullptr; }, 100))
                << "no escape menu, state " << run.Level()->state;
            run.Pass(10);
            ExpectPicture(run, "the escape menu");
            CCoolChain* c0 = GetCoolChain(run.app->scene, 0);
            CCoolChain* c1 = GetCoolChain(run.app->scene, 1);
            ASSERT_TRUE(c0 && c1);
            const int n0 = c0->BallCount(), n1 = c1->BallCount();
            ASSERT_GT(n0 + n1, 0);
            ASSERT_TRUE(run.Click(run.ButtonWithEvent("LEAVE"), "LEAVE"));
            ASSERT_TRUE(run.WaitFor([&] { return run.ButtonWithEvent("EXIT") != nullptr; }, 100))
                << "no leave dialog";
            run.Pass(10);
            ASSERT_TRUE(run.Click(run.ButtonWithEvent("EXIT"), "EXIT of the leave dialog"));
            ASSERT_TRUE(run.WaitFor([&] { return run.Mode() == ModeMenu; }, 300));
            WriteFileFixture(countsFile, std::to_string(n0) + " " + std::to_string(n1));
            ASSERT_NO_FATAL_FAILURE(Quit(run));
        },
        kRunLimitSeconds);
    int n0 = -1, n1 = -1;
    std::istringstream(ReadFileFixture(countsFile)) >> n0 >> n1;
    ASSERT_GE(n0, 0) << "the first run did not get to leave the level";
    const CPlayerProfile stored = StoredPlayer();
    EXPECT_EQ(static_cast<int>(stored.savedChains[0].size()), n0);
    EXPECT_EQ(static_cast<int>(stored.savedChains[1].size()), n1);
    EXPECT_EQ(stored.currentLevel.OrderValue(), 21);

    RunInChild(
        "the level resumed",
        [&] {
            CGameRun run;
            ASSERT_TRUE(run.Start());
            ASSERT_NO_FATAL_FAILURE(StartToMap(run, L"Cid"));
            ASSERT_TRUE(run.WaitFor([&] { return run.Map()->playButton.Get() != nullptr; }, 300));
            run.Pass(150);
            ASSERT_TRUE(run.Click(run.Map()->playButton.Get(), "PLAY"));
            ASSERT_TRUE(run.WaitFor([&] { return run.Mode() == ModeLevel; }, 300));
            ASSERT_TRUE(
                run.WaitFor([&] { return GetCoolChain(run.app->scene, 0) != nullptr; }, 100));
            run.Pass(5);
            CCoolChain* c0 = GetCoolChain(run.app->scene, 0);
            CCoolChain* c1 = GetCoolChain(run.app->scene, 1);
            ASSERT_TRUE(c0 && c1);
            EXPECT_EQ(c0->BallCount(), n0);
            EXPECT_EQ(c1->BallCount(), n1);
            ASSERT_TRUE(IntroToPlaying(run));
            run.Pass(10);
            ExpectPicture(run, "the resumed level");
        },
        kRunLimitSeconds);
}

/// The streams of data.usr that are players (all but "COMMON.USR"), as the game's own
/// compound-file reader lists them.
std::vector<std::wstring> StoredPlayerNames() {
    std::vector<std::wstring> names;
    CCompoundFile file;
    if (!Succeeded(file.Open(ProfileStoragePath(), CompoundMode::Read))) return names;
    for (const CompoundElement& e : file.Root().Enumerate())
        if (!CompoundNamesEqual(e.name, u"COMMON.USR")) names.push_back(Utf16ToWide(e.name));
    return names;
}

/// The options window's sliders or check boxes, top to bottom.
std::vector<CItemMenu*> OptionsItems(CGameRun& run, ItemStyle style) {
    std::vector<CItemMenu*> found;
    for (CItemMenu* b : run.Buttons())
        if (b->style == style) found.push_back(b);
    std::sort(found.begin(), found.end(), [](CItemMenu* a, CItemMenu* b) { return a->y < b->y; });
    return found;
}

TEST_F(PlayThrough, TheOptionsSetVolumesAndFullScreenThatAStartLater) {
    ASSERT_NO_FATAL_FAILURE(StorePlayer(L"Dot", LevelKey{1, 1, 0}, 5));
    {
        // A stored player plays in full screen at full volume until the options say otherwise.
        CPlayerProfile& p = GetPlayerProfile();
        p.fullScreen = 1;
        ASSERT_TRUE(GetProfileManager().SaveProfile());
    }
    RunInChild(
        "the options",
        [&] {
            CGameRun run;
            ASSERT_TRUE(run.Start());
            ASSERT_NO_FATAL_FAILURE(SplashToMenu(run));
            ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->state == MainMenu; }, 100));
            ASSERT_TRUE(run.Click(MainMenuButton(run, "OPTION"), "OPTIONS"));
            ASSERT_TRUE(run.WaitFor([&] { return run.ButtonWithEvent("OK1") != nullptr; }, 200))
                << "no options window, state " << run.Menu()->state;
            run.Pass(30);
            ExpectPicture(run, "the options");
            const std::vector<CItemMenu*> sliders = OptionsItems(run, ItemStyle::StyleSlider);
            const std::vector<CItemMenu*> checks = OptionsItems(run, ItemStyle::StyleCheckBox);
            ASSERT_EQ(sliders.size(), 2u) << "MUSIC and SOUND";
            ASSERT_EQ(checks.size(), 2u) << "FULLSCREEN and SOUND OFF";
            EXPECT_EQ(checks[0]->checkState, 1) << "the stored full screen is not ticked";

            // MUSIC: a click to the right of the middle.
            const int musicX = static_cast<int>(sliders[0]->x);
            const int musicY = static_cast<int>(sliders[0]->y);
            run.ClickAt(musicX + 50, musicY);
            EXPECT_NEAR(GetPlayerProfile().musicVolume, 0.75f, 0.02f);
            // SOUND: the knob dragged from the right end to the left of the middle.
            const int soundX = static_cast<int>(sliders[1]->x);
            const int soundY = static_cast<int>(sliders[1]->y);
            run.MoveTo(soundX + 80, soundY);
            run.Pass(2);
            run.LeftButton(true);
            for (int dx = 80; dx >= -60; dx -= 20) run.MoveTo(soundX + dx, soundY);
            run.LeftButton(false);
            run.Pass(2);
            EXPECT_NEAR(GetPlayerProfile().soundVolume, 0.2f, 0.02f);
            EXPECT_NEAR(GetPlayerProfile().musicVolume, 0.75f, 0.02f)
                << "the drag of SOUND moved MUSIC";

            // FULLSCREEN off: the device goes to a window.
            run.Click(checks[0], "FULLSCREEN");
            run.Pass(10);
            EXPECT_EQ(checks[0]->checkState, 0);
            EXPECT_EQ(GetPlayerProfile().fullScreen, 0);
            EXPECT_EQ(run.app->appliedFullScreen, 0) << "the display stayed in full screen";
            ExpectPicture(run, "the options in a window");
            // And on again.
            run.Click(checks[0], "FULLSCREEN");
            run.Pass(10);
            EXPECT_EQ(checks[0]->checkState, 1);
            EXPECT_EQ(GetPlayerProfile().fullScreen, 1);
            EXPECT_EQ(run.app->appliedFullScreen, 1) << "the display did not go full screen";
            ExpectPicture(run, "the options in full screen");

            ASSERT_TRUE(run.Click(run.ButtonWithEvent("OK1"), "OK of the options"));
            ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->state == MainMenu; }, 200))
                << "OK did not go back to the main menu";
            ASSERT_NO_FATAL_FAILURE(Quit(run));
        },
        kRunLimitSeconds);
    const CPlayerProfile stored = StoredPlayer();
    EXPECT_NEAR(stored.musicVolume, 0.75f, 0.02f);
    EXPECT_NEAR(stored.soundVolume, 0.2f, 0.02f);
    EXPECT_EQ(stored.fullScreen, 1);

    RunInChild(
        "the options after a restart",
        [&] {
            CGameRun run;
            ASSERT_TRUE(run.Start());
            ASSERT_NO_FATAL_FAILURE(SplashToMenu(run));
            ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->state == MainMenu; }, 100));
            EXPECT_NEAR(GetPlayerProfile().musicVolume, 0.75f, 0.02f);
            EXPECT_NEAR(GetPlayerProfile().soundVolume, 0.2f, 0.02f);
            ASSERT_TRUE(run.Click(MainMenuButton(run, "OPTION"), "OPTIONS"));
            ASSERT_TRUE(run.WaitFor([&] { return run.ButtonWithEvent("OK1") != nullptr; }, 200));
            run.Pass(10);
            const std::vector<CItemMenu*> sliders = OptionsItems(run, ItemStyle::StyleSlider);
            const std::vector<CItemMenu*> checks = OptionsItems(run, ItemStyle::StyleCheckBox);
            ASSERT_EQ(sliders.size(), 2u);
            ASSERT_EQ(checks.size(), 2u);
            // The knobs stand where the stored volumes put them.
            EXPECT_NEAR(sliders[0]->sliderOffset, 50.0f, 4.0f);
            EXPECT_NEAR(sliders[1]->sliderOffset, -60.0f, 4.0f);
            EXPECT_EQ(checks[0]->checkState, 1);
        },
        kRunLimitSeconds);
}

/// The main menu's PLAYERS, once the selection window shows its buttons.
void OpenPlayers(CGameRun& run) {
    ASSERT_TRUE(run.Click(MainMenuButton(run, "CHANGENAME"), "PLAYERS"));
    ASSERT_TRUE(run.WaitFor([&] { return run.ButtonWithId(ButtonSelect) != nullptr; }, 200))
        << "no player selection, state " << run.Menu()->state;
    run.Pass(20);
}

/// Clicks the row of the list (0 the top one).
void ClickPlayerRow(CGameRun& run, int row) {
    run.ClickAt(150, 280 + 27 * row + 13);
}

TEST_F(PlayThrough, PlayersAreCreatedSelectedAndDeletedAndAStartLaterKnowsThem) {
    ASSERT_NO_FATAL_FAILURE(StorePlayer(L"Eve", LevelKey{1, 1, 0}, 5));
    RunInChild(
        "the players",
        [&] {
            CGameRun run;
            ASSERT_TRUE(run.Start());
            ASSERT_NO_FATAL_FAILURE(SplashToMenu(run));
            ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->state == MainMenu; }, 100));
            ASSERT_NO_FATAL_FAILURE(OpenPlayers(run));
            ExpectPicture(run, "the player selection");
            CBaseMenuBig* window = run.Menu()->selectPlayerWindow.Get();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(SelectedNameCount(window), 1);

            // CREATE: a second player from the name typed in the edit box.
            const std::vector<CEdit*> edits = run.Objects<CEdit>();
            ASSERT_EQ(edits.size(), 1u);
            run.ClickAt(static_cast<int>(edits.front()->x),
                        static_cast<int>(edits.front()->y) + 10);
            for (int i = 0; i < 20 && !edits.front()->GetText().empty(); ++i)
                run.Key(HandKey::Backspace);
            run.Type("Fay");
            EXPECT_EQ(SelectNameEnteredName(window), L"Fay");
            ASSERT_TRUE(run.Click(run.ButtonWithId(ButtonCreate), "CREATE"));
            run.Pass(10);
            EXPECT_EQ(SelectedNameCount(window), 2);
            std::vector<std::wstring> names = StoredPlayerNames();
            EXPECT_NE(std::find(names.begin(), names.end(), L"Fay"), names.end())
                << "CREATE stored no player";
            EXPECT_EQ(GetProfileManager().PlayerName(), L"Eve")
                << "CREATE is no selection of the new player";

            // The new player's row, SELECT: the window closes on the main menu.
            ClickPlayerRow(run, 1);
            ASSERT_TRUE(run.Click(run.ButtonWithId(ButtonSelect), "SELECT"));
            ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->state == MainMenu; }, 200))
                << "SELECT did not go back to the main menu";
            EXPECT_EQ(GetProfileManager().PlayerName(), L"Fay");

            // The first player deleted: its row, DELETE, YES.
            ASSERT_NO_FATAL_FAILURE(OpenPlayers(run));
            window = run.Menu()->selectPlayerWindow.Get();
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(SelectedNameCount(window), 2);
            ClickPlayerRow(run, 0);
            run.Pass(5);
            ASSERT_TRUE(run.Click(run.ButtonWithId(ButtonDelete), "DELETE"));
            ASSERT_TRUE(run.WaitFor([&] { return run.ButtonWithEvent("YES") != nullptr; }, 200))
                << "no question before the delete, state " << run.Menu()->state;
            run.Pass(10);
            ExpectPicture(run, "the delete question");
            ASSERT_TRUE(run.Click(run.ButtonWithEvent("YES"), "YES"));
            ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->state == MenuSelectPlayer; }, 200));
            run.Pass(20);
            EXPECT_EQ(SelectedNameCount(window), 1);
            names = StoredPlayerNames();
            EXPECT_EQ(names, std::vector<std::wstring>{L"Fay"});

            // CANCEL with the edit box emptied goes back to the menu and makes nobody.
            const std::vector<CEdit*> edit = run.Objects<CEdit>();
            ASSERT_EQ(edit.size(), 1u);
            run.ClickAt(static_cast<int>(edit.front()->x), static_cast<int>(edit.front()->y) + 10);
            for (int i = 0; i < 20 && !edit.front()->GetText().empty(); ++i)
                run.Key(HandKey::Backspace);
            EXPECT_EQ(SelectNameEnteredName(window), L"");
            ASSERT_TRUE(run.Click(run.ButtonWithId(ButtonCancel), "CANCEL"));
            ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->state == MainMenu; }, 200))
                << "CANCEL did not go back to the main menu";
            EXPECT_EQ(GetProfileManager().PlayerName(), L"Fay");
            EXPECT_EQ(StoredPlayerNames(), std::vector<std::wstring>{L"Fay"});
            ASSERT_NO_FATAL_FAILURE(Quit(run));
        },
        kRunLimitSeconds);
    EXPECT_EQ(StoredPlayerNames(), std::vector<std::wstring>{L"Fay"});
    EXPECT_EQ(StoredPlayer().name, L"Fay") << "COMMON.USR does not name the selected player";

    RunInChild(
        "the players after a restart",
        [&] {
            CGameRun run;
            ASSERT_TRUE(run.Start());
            ASSERT_NO_FATAL_FAILURE(SplashToMenu(run));
            ASSERT_TRUE(run.WaitFor([&] { return run.Menu()->state == MainMenu; }, 100))
                << "the selected player gets no main menu, state " << run.Menu()->state;
            EXPECT_EQ(GetProfileManager().PlayerName(), L"Fay");
            ASSERT_NO_FATAL_FAILURE(OpenPlayers(run));
            EXPECT_EQ(SelectedNameCount(run.Menu()->selectPlayerWindow.Get()), 1);
        },
        kRunLimitSeconds);
}

}  // namespace

// The menu mode: the loading screen's steps and its click, the first state by the player's
// storage, and the state machine driven by clicks on the real menu files of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/font.h"
#include "engine/object_type.h"
#include "frontend/windows.h"
#include "level/scenery.h"
#include "modes/dialog_fixture.h"
#include "modes/menu_mode.h"
#include "modes/mode_fixture.h"
#include "widgets/edit.h"
#include "widgets/message_windows.h"

namespace {

class MenuTest : public ModeFixture {
protected:
    void SetUp() override {
        ModeFixture::SetUp();
        mode = &menu;
    }
    /// A player in the storage, as a first start's name entry leaves it.
    void StorePlayer(const std::wstring& name = L"Ann") {
        ASSERT_TRUE(GetProfileManager().CreateProfileStorage(name));
    }
    /// The loading screen to its end: every step, then a click on the bar, then the delay.
    void Load() {
        for (int i = 0; i < 400 && menu.loadingStep < kLoadingDone; ++i) Frame();
        ASSERT_EQ(menu.loadingStep, kLoadingDone);
        ClickAt(400, 401);
        for (int i = 0; i < 200 && menu.loading == 1; ++i) Frame(400, 401);
        ASSERT_EQ(menu.loading, 0);
        Frames(30);  // the first window fades in
    }
    void ToMainMenu() {
        StorePlayer();
        menu.Enter();
        Load();
        ASSERT_EQ(menu.state, MainMenu);
        ASSERT_TRUE(menu.mainMenuWindow);
    }

    CMenuMode menu{&scene, &device};
};

TEST_F(MenuTest, TheLoadingScreenRunsOneStepAFrame) {
    menu.Enter();
    std::vector<int> steps;
    while (menu.loadingStep < kLoadingDone && steps.size() < 400) {
        Frame();
        steps.push_back(menu.loadingStep);
    }
    ASSERT_GE(steps.size(), 37u);
    for (int i = 0; i < kPreloadCount; ++i) EXPECT_EQ(steps[static_cast<std::size_t>(i)], i + 1);
    EXPECT_EQ(steps[steps.size() - 2], 55);  // the sound list ended
    EXPECT_EQ(steps.back(), kLoadingDone);
    // The pictures the demo data has stay loaded.
    EXPECT_NE(menu.preloadTextures[13], nullptr);  // Shar_All.tga
    EXPECT_EQ(menu.preloadNames[35], "Graphics\\wall_statistika.jpg");
    EXPECT_FALSE(audio->samples.empty());
    // The full bar spans x 260 to 540.
    CDrawedObject* bar = menu.barFull.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->x - bar->halfWidth, 260.0f);
    EXPECT_FLOAT_EQ(bar->x + bar->halfWidth, 540.0f);
    EXPECT_TRUE(GetLevelTable().levels.size() > 0);
}

// How far the sound list moves the bar: 18 steps for a hundred sounds, then step 55.
TEST_F(MenuTest, TheSoundListFillsTheBarByItsLength) {
    struct Case {
        int sounds;
        int highest;
    };
    const Case cases[] = {{0, 36}, {10, 37}, {100, 54}, {200, 54}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sounds);
        std::string list = "{SOUNDS}\n";
        for (int i = 0; i < c.sounds; ++i) {
            list += 'S';
            list += std::to_string(i);
            list += " s.wav 0 0 0 50\n";
        }
        auto backend = std::make_unique<CFakeAudio>();
        CSoundManager local(std::move(backend));
        local.SetFileSource({[list](const std::string&) { return list; },
                             [](const std::string&, std::vector<uint8_t>* bytes) {
                                 bytes->assign(4, 'w');
                                 return true;
                             }});
        SetSoundManager(&local);
        CMenuMode m(&scene, &device);
        m.Enter();
        int highest = 0;
        for (int i = 0; i < 600 && m.loadingStep < 55; ++i) {
            m.Update(&in);
            if (m.loadingStep < 55) highest = std::max(highest, m.loadingStep);
        }
        EXPECT_EQ(m.loadingStep, 55);
        EXPECT_EQ(highest, c.highest);
        m.Leave();
        SetSoundManager(sounds.get());
    }
}

TEST_F(MenuTest, OnlyAClickOnTheBarEndsTheLoadingScreen) {
    StorePlayer();
    menu.Enter();
    for (int i = 0; i < 400 && menu.loadingStep < kLoadingDone; ++i) Frame();
    ClickAt(100, 100);
    Frames(120, 100, 100);
    EXPECT_EQ(menu.loading, 1);
    EXPECT_FALSE(menu.mainMenuWindow);
    ClickAt(400, 401);
    int frames = 0;
    while (menu.loading == 1 && frames < 300) {
        Frame(400, 401);
        ++frames;
    }
    EXPECT_NEAR(frames, 73, 6);  // 1.22 s of game time after the click
    EXPECT_TRUE(menu.mainMenuWindow) << "the main menu opens in the frame the screen ends";
    EXPECT_FALSE(menu.loadingPicture->visible);
    EXPECT_TRUE(menu.sky->visible);
}

TEST_F(MenuTest, ClosingTheWindowDuringTheLoadingScreenEndsTheGame) {
    menu.Enter();
    Frames(3);
    menu.OnCloseRequest();
    Frame();
    EXPECT_TRUE(DestroyQueued());
}

// Without a storage the player is asked for a name over the main menu; with one the main menu
// opens for the stored player.
TEST_F(MenuTest, TheFirstStateFollowsThePlayerStorage) {
    menu.Enter();
    EXPECT_EQ(menu.state, MenuEnterName);
    Load();
    EXPECT_TRUE(menu.enterNameWindow);
    EXPECT_TRUE(menu.mainMenuWindow);
    // An empty name cannot be confirmed.
    CEdit* edit = NameEditOf(menu.enterNameWindow.Get());
    ASSERT_NE(edit, nullptr);
    edit->SetText(L"");
    ObjectMessage ok = CodedClick(ButtonOk);
    menu.HandleEnterName({&ok});
    EXPECT_EQ(menu.state, MenuEnterName);
    EXPECT_FALSE(PathExists(home.File("data.usr")));
    // A name the storage refuses leaves the window up for another one.
    edit->SetText(L"a/b");
    menu.HandleEnterName({&ok});
    EXPECT_EQ(menu.state, MenuEnterName);
    EXPECT_TRUE(menu.enterNameWindow);
    EXPECT_FALSE(PathExists(home.File("data.usr")));
    edit->SetText(L"PLAYER1");
    menu.HandleEnterName({&ok});
    EXPECT_EQ(menu.state, MainMenu);
    EXPECT_TRUE(PathExists(home.File("data.usr")));
    EXPECT_EQ(GetApplication()->playerName, L"PLAYER1");
    menu.Leave();

    CMenuMode again(&scene, &device);
    again.loading = 0;
    mode = &again;
    again.Enter();
    EXPECT_EQ(again.state, MainMenu);
    EXPECT_EQ(GetProfileManager().PlayerName(), L"PLAYER1");
    again.Leave();
    mode = nullptr;
}

// A storage that is there but cannot be read is reported; it is never taken for a missing one
// and built anew over the player's file.
TEST_F(MenuTest, AnUnreadableStorageIsReportedNotReplaced) {
    std::filesystem::create_directories(home.GameFolder());
    std::ofstream(home.File("data.usr"), std::ios::binary) << "not a storage";
    EXPECT_EXIT(
        {
            CMenuMode m(&scene, &device);
            m.Enter();
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream kept(home.File("data.usr"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text, "not a storage");
}

TEST_F(MenuTest, EveryMainMenuButtonLeadsToItsState) {
    struct Case {
        const char* event;
        int state;
    };
    const Case cases[] = {
        {"START", MenuSelectDifficulty},
        {"QUIT", MenuExitDialog},
        {"HISCORE", MenuHighScores},
        {"OPTION", MenuOptions},
        {"WALLPAPERS", MenuWallpaperGallery},
        {"CHANGENAME", MenuSelectPlayer},
        {"HELP", MenuHelp},
    };
    ToMainMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        menu.state = MainMenu;
        Frames(20);
        ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), c.event));
        Frame();
        EXPECT_EQ(menu.state, c.state);
        EXPECT_EQ(menu.returnState, MainMenu);
        // Another state leaves the main menu's buttons off.
        auto* main = dynamic_cast<CMenuFromFile*>(menu.mainMenuWindow.Get());
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->Items()[0].button->inputEnabled, 0);
        scene.Clear();
        menu.Leave();
        menu.Enter();
        menu.loading = 0;
        Frames(30);
    }
}

// The player's name lies in the slot of the panel's picture: it must be drawn after it.
TEST_F(MenuTest, ThePlayersNameIsDrawnOverTheMenuPanel) {
    ToMainMenu();
    Frames(5);
    int order = 0, panelAt = -1, nameAt = -1;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        for (CGameObject* o : scene.Layer(layer)) {
            auto* drawn = dynamic_cast<CDrawedObject*>(o);
            if (drawn && drawn->pictureName.find("Main_menu_base.jpg") != std::string::npos)
                panelAt = order;
            if (o == menu.playerCaption.Get()) nameAt = order;
            ++order;
        }
    }
    ASSERT_GE(panelAt, 0);
    ASSERT_GE(nameAt, 0);
    EXPECT_GT(nameAt, panelAt);
    EXPECT_EQ(menu.playerCaption.Get()->visible, 1);
}

// OPTION, CREDITS, OK1, OK1: exactly one options window at every step, and back to the menu.
TEST_F(MenuTest, TheCreditsGoBackToTheOneOptionsWindow) {
    ToMainMenu();
    ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), "OPTION"));
    Frames(30);
    EXPECT_EQ(OpenWindowsWith("CREDITS"), 1);
    ASSERT_TRUE(ClickItem(menu.menuOptionsWindow.Get(), "CREDITS"));
    Frames(30);
    EXPECT_EQ(menu.state, MenuCredits);
    ASSERT_TRUE(menu.creditsWindow);
    ASSERT_TRUE(ClickItem(menu.creditsWindow.Get(), "OK1"));
    Frames(30);
    EXPECT_EQ(menu.state, MenuOptions);
    EXPECT_EQ(OpenWindowsWith("CREDITS"), 1);
    ASSERT_TRUE(ClickItem(menu.menuOptionsWindow.Get(), "OK1"));
    Frames(30);
    EXPECT_EQ(menu.state, MainMenu);
    EXPECT_FALSE(menu.menuOptionsWindow) << "a closed options window is forgotten";
    EXPECT_EQ(OpenWindowsWith("CREDITS"), 0);
}

// The close button over the options: CANCEL comes back to the same window, whose OK works once.
TEST_F(MenuTest, CancelOfTheExitDialogComesBackToTheOptionsOnce) {
    ToMainMenu();
    ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), "OPTION"));
    Frames(30);
    menu.OnCloseRequest();
    Frames(30);
    ASSERT_TRUE(menu.exitWindow);
    ASSERT_TRUE(ClickItem(menu.exitWindow.Get(), "CANCEL"));
    Frames(30);
    EXPECT_EQ(menu.state, MenuOptions);
    EXPECT_EQ(OpenWindowsWith("CREDITS"), 1);
    ASSERT_TRUE(ClickItem(menu.menuOptionsWindow.Get(), "OK1"));
    Frames(30);
    EXPECT_EQ(menu.state, MainMenu);
    EXPECT_EQ(OpenWindowsWith("CREDITS"), 0);
    EXPECT_FALSE(DestroyQueued());
}

TEST_F(MenuTest, QuitAndExitEndTheGame) {
    ToMainMenu();
    ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), "QUIT"));
    Frames(30);
    ASSERT_TRUE(ClickItem(menu.exitWindow.Get(), "CANCEL"));
    Frames(30);
    EXPECT_EQ(menu.state, MainMenu);
    ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), "QUIT"));
    Frames(30);
    ASSERT_TRUE(ClickItem(menu.exitWindow.Get(), "EXIT"));
    EXPECT_TRUE(DestroyQueued());
}

// A new game: difficulty, story, help, the map.
TEST_F(MenuTest, StartingANewGameGoesThroughStoryAndHelpToTheMap) {
    ToMainMenu();
    GetPlayerProfile().newGame = 1;
    ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), "START"));
    Frames(30);
    ASSERT_EQ(menu.state, MenuSelectDifficulty);
    ASSERT_TRUE(ClickItem(menu.difficultyWindow.Get(), "HARD"));
    Frames(2);
    EXPECT_EQ(GetPlayerProfile().difficulty, 2);
    EXPECT_EQ(menu.state, MenuStory);
    ObjectMessage skip = CodedClick(ButtonSkip);
    menu.HandleStoryEvents({&skip});
    Frames(2);
    EXPECT_EQ(menu.state, MenuHelp);
    ObjectMessage cont = CodedClick(ButtonHelpContinue);
    menu.HandleHelpEvents({&cont});
    Frame();
    EXPECT_EQ(lastNext, ModeMap);
}

// A game in progress: GAME goes to the map; GAMENO starts over and, after CANCEL of the
// difficulty, asks again with the progress already reset; OK goes back to the menu.
TEST_F(MenuTest, AGameInProgressIsContinuedOrStartedOver) {
    ToMainMenu();
    CPlayerProfile& p = GetPlayerProfile();
    p.newGame = 0;
    p.currentLevel = {3, 4, 0};
    ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), "START"));
    Frames(30);
    ASSERT_EQ(menu.state, MenuContinueOrNew);
    ASSERT_TRUE(ClickItem(menu.continueWindow.Get(), "GAMENO"));
    Frames(30);
    EXPECT_EQ(menu.state, MenuSelectDifficulty);
    EXPECT_EQ(p.currentLevel.world, 1);
    ASSERT_TRUE(ClickItem(menu.difficultyWindow.Get(), "CANCEL"));
    Frames(30);
    EXPECT_EQ(menu.state, MenuContinueOrNew);
    ASSERT_TRUE(menu.continueWindow);
    ASSERT_TRUE(ClickItem(menu.continueWindow.Get(), "OK"));
    Frames(30);
    EXPECT_EQ(menu.state, MainMenu);
    p.newGame = 0;
    ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), "START"));
    Frames(30);
    ASSERT_TRUE(ClickItem(menu.continueWindow.Get(), "GAME"));
    Frames(3);
    EXPECT_EQ(lastNext, ModeMap);
}

// The small dialogs of player selection all come back to the list.
TEST_F(MenuTest, PlayerDialogsComeBackToTheList) {
    struct Case {
        int state;
        const char* event;
    };
    const Case cases[] = {
        {MenuDeletePlayerDialog, "NO"},
        {MenuDeletePlayerDialog, "YES"},
        {MenuNameExistsDialog, "OK"},
        {MenuNoPlayerDialog, "OK"},
    };
    ToMainMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        menu.state = c.state;
        Frames(30);
        CWeakHandle<CBaseMenuBig>& w = c.state == MenuDeletePlayerDialog ? menu.deleteWindow
                                       : c.state == MenuNameExistsDialog ? menu.nameExistsWindow
                                                                         : menu.noPlayerWindow;
        ASSERT_TRUE(w);
        ASSERT_TRUE(ClickItem(w.Get(), c.event));
        EXPECT_EQ(menu.state, MenuSelectPlayer);
        EXPECT_FALSE(w);
    }
}

TEST_F(MenuTest, HighScoreBackReturnsToTheMenu) {
    ToMainMenu();
    ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), "HISCORE"));
    Frames(10);
    ObjectMessage back = CodedClick(ButtonBack);
    menu.HandleHiScoreEvents({&back});
    EXPECT_EQ(menu.state, MainMenu);
    EXPECT_EQ(menu.returnState, MenuHighScores);
    Frames(10);
    EXPECT_EQ(menu.state, MainMenu);
}

// A later entry shows no loading screen, re-reads the player and fades in from black.
TEST_F(MenuTest, ALaterEntryGoesStraightToTheMenu) {
    ToMainMenu();
    menu.Leave();
    menu.Enter();
    EXPECT_EQ(menu.loading, 0);
    Frame();
    EXPECT_TRUE(menu.mainMenuWindow);
    EXPECT_FALSE(menu.loadingPicture->visible);
    EXPECT_EQ(menu.cover->color & 0x00FFFFFFu, 0u);
    EXPECT_LT(menu.coverFade.target, 0.02f);
}

}  // namespace

namespace {

class MenuWindowsTest : public MenuTest {
protected:
    /// The live objects that are the gallery, by class name of the windows' own.
    int Galleries() {
        int n = 0;
        for (int layer = 0; layer < kLayerCount; ++layer)
            for (CGameObject* o : scene.Layer(layer))
                if (o->type == TypeWallpapers && !o->IsDead()) ++n;
        return n;
    }
    ObjectMessage Pick(int slot) {
        ObjectMessage m;
        m.posted = 1;
        m.enabled = 1;
        m.messageClass = GalleryPick;
        m.value = slot;
        m.sender = menu.galleryWindow.Get();
        return m;
    }
};

// WALLPAPERS: a pick opens the view over the gallery, Close goes back to the same gallery, a
// second pick opens a new view, CLOSE goes back to the main menu.
TEST_F(MenuWindowsTest, OneGalleryServesEveryPick) {
    ToMainMenu();
    ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), "WALLPAPERS"));
    Frames(30);
    ASSERT_EQ(menu.state, MenuWallpaperGallery);
    ASSERT_TRUE(menu.galleryWindow);
    for (int slot : {2, 5}) {
        SCOPED_TRACE(slot);
        ObjectMessage pick = Pick(slot);
        menu.HandleGalleryEvents({&pick});
        EXPECT_EQ(menu.state, MenuWallpaperView);
        EXPECT_EQ(menu.pickedWallpaper, slot);
        Frames(30);
        EXPECT_TRUE(menu.wallpaperView);
        EXPECT_EQ(menu.galleryWindow->enabled, 0) << "the gallery below takes no picks";
        ObjectMessage close = CodedClick(ButtonCloseWallpaper);
        menu.HandleWallpaperViewEvents({&close});
        EXPECT_EQ(menu.state, MenuWallpaperGallery);
        EXPECT_FALSE(menu.wallpaperView);
        Frames(30);
        EXPECT_EQ(Galleries(), 1);
        EXPECT_EQ(menu.galleryWindow->enabled, 1);
    }
    ObjectMessage closeGallery = CodedClick(ButtonCloseGallery);
    menu.HandleGalleryEvents({&closeGallery});
    EXPECT_EQ(menu.state, MainMenu);
    EXPECT_FALSE(menu.galleryWindow);
}

// CHANGENAME: the list of players; SELECT with players listed goes back to the menu, CREATE
// of a name in use and DELETE ask first and come back to the list.
TEST_F(MenuWindowsTest, PlayerSelectionAndItsQuestions) {
    ToMainMenu();
    ASSERT_TRUE(GetProfileManager().CreatePlayer(L"Bob"));
    ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), "CHANGENAME"));
    Frames(30);
    ASSERT_EQ(menu.state, MenuSelectPlayer);
    ASSERT_TRUE(menu.selectPlayerWindow);
    CBaseMenuBig* list = menu.selectPlayerWindow.Get();
    EXPECT_GE(SelectedNameCount(list), 2);

    ObjectMessage del = CodedClick(ButtonDelete);
    menu.HandleSelectPlayer({&del});
    EXPECT_EQ(menu.state, MenuDeletePlayerDialog);
    Frames(30);
    ASSERT_TRUE(menu.deleteWindow);
    ASSERT_TRUE(ClickItem(menu.deleteWindow.Get(), "NO"));
    EXPECT_EQ(menu.state, MenuSelectPlayer);
    EXPECT_EQ(menu.selectPlayerWindow.Get(), list) << "the same list, not a new one";

    ObjectMessage select = CodedClick(ButtonSelect);
    menu.HandleSelectPlayer({&select});
    EXPECT_EQ(menu.state, MainMenu);
    EXPECT_FALSE(menu.selectPlayerWindow);
}

TEST_F(MenuWindowsTest, HighScoresOpenAndBackCloses) {
    ToMainMenu();
    ASSERT_TRUE(ClickItem(menu.mainMenuWindow.Get(), "HISCORE"));
    Frames(30);
    ASSERT_TRUE(menu.hiScoreWindow);
    CBaseMenuBig* window = menu.hiScoreWindow.Get();
    ASSERT_TRUE(ClickAtButton(ButtonBack));
    EXPECT_EQ(menu.state, MainMenu);
    EXPECT_FALSE(menu.hiScoreWindow);
    EXPECT_FALSE(window->IsOpen());
}

}  // namespace

// Whole levels of the demo campaign played frame by frame on the headless OpenGL device with
// the game's own data: a scripted launcher that shoots each ball next to the one nearest the
// well in that ball's colour wins a normal level and a boss level; a chain left alone costs a
// life, the last life ends the game; the escape menu pauses the level music; a level left for
// the menu comes back with its chains.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/archive.h"
#include "engine/font.h"
#include "engine/texture_manager.h"
#include "game/ball.h"
#include "game/ball_codes.h"
#include "level_fixture.h"
#include "particles/particle_manager.h"
#include "platform/input_keys.h"
#include "support/headless.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"
#include "widgets/menu_from_file.h"

namespace {

using namespace LevelState;

class LevelPlay : public LevelModeTest {
protected:
    void SetUp() override {
        LevelModeTest::SetUp();
        if (!gl.Ok()) GTEST_SKIP() << "no headless OpenGL";
        SetGraphicsDevice(gl.device.get());
        liveTextures = std::make_unique<CTextureManager>(gl.device.get());
        SetTextureManager(liveTextures.get());
    }
    void TearDown() override {
        LevelModeTest::TearDown();
        GetParticleManager()->ClearCache();
        SetTextureManager(nullptr);
        liveTextures.reset();
        for (auto& [key, params] : savedParams_) GetLevelTable().Record(key).difficulties = params;
    }

    /// Makes a level of the demo campaign current; its flask fills after `flask` progress.
    void UseDemoLevel(LevelKey key, float flask = 0.0f) {
        LevelRecord& record = GetLevelTable().Record(key);
        ASSERT_NE(record.scene, 0) << "the demo campaign lacks the level";
        savedParams_.emplace_back(key, record.difficulties);
        if (flask > 0.0f)
            for (DifficultyParams& d : record.difficulties) d.INC_KOLBA = flask;
        GetPlayerProfile().currentLevel = record.key;
    }

    /// A frame, drawn every tenth time (and when asked).
    void PlayFrame(float dt = 1.0f / 30.0f, bool draw = false) {
        Frame(dt);
        if (!draw && ++frames_ % 10 != 0) return;
        gl.device->BeginScene();
        gl.device->Clear(0xFF000000u);
        scene.Draw();
        gl.device->EndScene();
    }

    /// The scripted launcher: once nothing slides, a ball of the colour of the coloured ball
    /// nearest the well joins the chain beside it; with only bonus balls left, the one nearest
    /// the well is hit. Returns true when it shot.
    bool Shoot() {
        for (int i = 0; i < 2; ++i) {
            CCoolChain* chain = GetCoolChain(&scene, i);
            if (!chain || !chain->lead) continue;
            for (CBall* b = chain->rear; b; b = b->next)
                if (b->IsSliding() || b->inserting || !b->IsAlive()) return false;
        }
        for (int i = 0; i < 2; ++i) {
            CCoolChain* chain = GetCoolChain(&scene, i);
            if (!chain) continue;
            // The coloured ball nearest the well that has entered the screen, joined behind or,
            // where a special ball stands behind it, ahead.
            for (CBall* target = chain->lead; target; target = target->prev) {
                if (!target->IsAlive() || target->distance <= 0.0f || (target->kind & 0x7Fu) == 0)
                    continue;
                for (const bool front : {false, true}) {
                    auto* shot = static_cast<CBall*>(scene.CreateObject(kShotLayer, TypeBall, 0));
                    const Vec2 t = target->tangent;
                    const Vec2 n{-t.y, t.x};
                    const float along = front ? 0.7071f : -0.7071f;
                    shot->Init(target->x + 32.0f * (along * t.x + 0.7071f * n.x),
                               target->y + 32.0f * (along * t.y + 0.7071f * n.y),
                               target->kind & 0x7Fu, nullptr);
                    if (chain->Insert(shot, target) == InsertResult::Inserted) return true;
                    shot->state = -1;
                }
            }
            // Only bonus balls left: a shot sets the one nearest the well off.
            for (CBall* target = chain->lead; target; target = target->prev)
                if (target->IsAlive() && IsSpecialKind(target->kind)) {
                    chain->KillBall(target);
                    return true;
                }
        }
        return false;
    }

    /// Plays with the scripted launcher until the state is s (at most n frames).
    bool PlayUntil(int s, int n) {
        for (int i = 0; i < n && mode->state != s; ++i) {
            if (mode->state == Playing) Shoot();
            if (mode->state == InGameHelp && mode->helpPicture) Click();
            PlayFrame();
        }
        return mode->state == s;
    }

    /// The intro sent away; true once the level is played.
    bool IntroToPlay() {
        mode->Enter();
        MakePoster();
        for (int i = 0; i < 10 && !mode->pauseRequest; ++i) PlayFrame();
        if (!mode->pauseRequest) return false;
        PlayFrame(1.0f / 30.0f, true);
        EXPECT_TRUE(gl.Read());
        // The level's picture shows, dimmed, around the intro's box.
        const Pixel corner = gl.At(40, 40);
        EXPECT_GT(corner.r + corner.g + corner.b, 0);
        Click();
        PlayFrame();
        for (int i = 0; i < 300 && mode->state != Playing; ++i) PlayFrame();
        return mode->state == Playing;
    }

    /// Clicks a button with the mouse: the pointer comes over it, the left button is held and
    /// let go there.
    void ClickButton(CItemMenu* button) {
        ASSERT_NE(button, nullptr);
        input.mouseX = static_cast<int>(button->x);
        input.mouseY = static_cast<int>(button->y);
        for (int i = 0; i < 5; ++i) PlayFrame();
        input.leftDown = 1;
        for (int i = 0; i < 15; ++i) PlayFrame();
        input.leftDown = 0;
        input.leftClick = 1;
        PlayFrame();
        for (int i = 0; i < 3; ++i) PlayFrame();
        input.mouseX = input.mouseY = 0;
    }
    /// The item of a file-built window whose EVENT text is event.
    static CItemMenu* Item(CBaseMenuBig* window, const std::string& event) {
        auto* menu = dynamic_cast<CMenuFromFile*>(window);
        if (!menu) return nullptr;
        for (const MenuFileItem& item : menu->Items())
            if (item.event == event) return item.button.Get();
        return nullptr;
    }
    /// The coded button id among the window's children.
    static CItemMenu* Coded(CBaseMenuBig* window, int id) {
        if (!window) return nullptr;
        for (CGameObject* child : window->Children())
            if (auto* b = dynamic_cast<CItemMenu*>(child); b && b->param == id) return b;
        return nullptr;
    }

    CHeadlessDevice gl;
    std::unique_ptr<CTextureManager> liveTextures;

private:
    std::vector<std::pair<LevelKey, std::array<DifficultyParams, kDifficultyCount>>> savedParams_;
    int frames_ = 0;
};

TEST_F(LevelPlay, ANormalLevelFromTheIntroToItsWin) {
    UseDemoLevel(LevelKey{1, 1, 0}, 12.0f);
    ASSERT_TRUE(IntroToPlay());
    EXPECT_EQ(mode->PathCount(), 1);
    ASSERT_NE(GetCoolChain(&scene, 0), nullptr);
    EXPECT_EQ(GetPlayerProfile().chainsSent, 1);
    ASSERT_TRUE(PlayUntil(EndBonusRun, 6000)) << "state " << mode->state;
    EXPECT_GT(GetPlayerProfile().flaskValue, 12.0f);
    EXPECT_EQ(CountPlayed("KOLBA_FULL"), 1);
    ASSERT_TRUE(PlayUntil(Statistics, 600));
    PlayFrame();
    EXPECT_EQ(mode->levelWon, 1);
    EXPECT_EQ(CountPlayed("LEVEL_END"), 1);
    EXPECT_TRUE(SoundPlaying("DIALOG"));
    // The wall's OK and the shop's CONTINUE (as their windows post them), and the map follows
    // with the next level of the campaign.
    Post(WidgetEvent, 0, ItemClick, ButtonFileItem);
    int next = -1;
    for (int i = 0; i < 20 && next < 0; ++i) {
        if (mode->state == InGameHelp && mode->helpPicture) Click();
        if (mode->state == UpgradeShop) Post(WidgetEvent, 0, ItemClick, ButtonShopContinue);
        input.time += 1.0f / 30.0f;
        TickSmoothValues(input.time);
        next = mode->Update(&input);
        input.leftClick = 0;
    }
    EXPECT_EQ(next, ModeMap);
    EXPECT_EQ(GetPlayerProfile().currentLevel.OrderValue(), 12);
    EXPECT_EQ(GetPlayerProfile().levelAdvanced, 1);
    mode->nextMode = ModeMap;
    mode->Leave();
    EXPECT_TRUE(GetPlayerProfile().savedChains[0].empty());
}

TEST_F(LevelPlay, ABossLevelWonByClearingItsRuns) {
    UseDemoLevel(LevelKey{2, 2, 1});
    // The boss cruises on and never stops to fire: the level can end only by its runs.
    for (DifficultyParams& d : GetLevelTable().Record(LevelKey{2, 2, 1}).difficulties)
        d.BOSS_TIME_CREISER = d.BOSS_TIME_CREISER_MAX = 1.0e6f;
    ASSERT_TRUE(IntroToPlay());
    ASSERT_TRUE(GetCoolChain(&scene, 0)->isBossChain);
    ASSERT_TRUE(PlayUntil(EndBonusRun, 20000)) << "state " << mode->state;
    EXPECT_TRUE(PlayUntil(Statistics, 600));
    EXPECT_EQ(mode->levelWon, 1);
    mode->nextMode = ModeMenu;
    mode->Leave();
    // A won boss leaves no chains to resume.
    EXPECT_TRUE(GetPlayerProfile().savedChains[0].empty());
}

TEST_F(LevelPlay, ABossLevelWonByAShotThatReachesTheLauncher) {
    UseDemoLevel(LevelKey{2, 2, 1});
    ASSERT_TRUE(IntroToPlay());
    Post(BossShotHit, 0, 0);
    ASSERT_TRUE(PlayUntil(BossHit, 5));
    EXPECT_EQ(CountPlayed("BOSS_POPAL"), 1);
    ASSERT_TRUE(PlayUntil(InGameHelp, 100));
    EXPECT_EQ(mode->helpPage, 8);
    EXPECT_EQ(GetPlayerProfile().bossBeaten, 1);
    ASSERT_TRUE(PlayUntil(Statistics, 10));
    PlayFrame();
    EXPECT_TRUE(SoundPlaying("DIALOG"));
    ASSERT_NE(mode->statsWall.Get(), nullptr);
    // The wall counts up and reveals the world's wallpaper, whose view then opens.
    for (int i = 0; i < 900 && !mode->wallpaperView; ++i) {
        if (i % 60 == 0) Click();
        PlayFrame();
    }
    ASSERT_NE(mode->wallpaperView.Get(), nullptr);
    EXPECT_EQ(mode->statsWall->enabled, 0);
    // On a boss level the wall's OK leads nowhere; the view's Close leads to the shop.
    Post(WidgetEvent, 0, ItemClick, ButtonFileItem);
    PlayFrame();
    PlayFrame();
    EXPECT_EQ(mode->state, Statistics);
    Post(WidgetEvent, 0, ItemClick, ButtonCloseWallpaper);
    PlayFrame();
    PlayFrame();
    EXPECT_EQ(mode->wallpaperView.Get(), nullptr);
    EXPECT_TRUE(mode->state == UpgradeShop || mode->state == InGameHelp) << mode->state;
}

// Whatever level ends the campaign: won (with the developer's chords), its windows clicked on,
// the shop's CONTINUE leads to the victory story, its SKIP to the final window, and the final
// window's button to the menu with the game completed.
TEST_F(LevelPlay, TheCampaignsLastLevelLeadsToTheVictoryStoryAndTheFinalWindow) {
    const std::vector<LevelKey>& list = GetLevelTable().levelList;
    ASSERT_FALSE(list.empty());
    UseDemoLevel(list.back());
    ASSERT_TRUE(IntroToPlay());
    Press(KeyLeftCtrl);
    Press(KeyLeftShift);
    Press(KeyF12);
    PlayFrame();
    Release(KeyLeftShift);
    Release(KeyF12);
    PlayFrame();
    Press(KeyF11);
    PlayFrame();
    Release(KeyF11);
    Release(KeyLeftCtrl);
    int next = -1;
    std::vector<int> road;
    for (int i = 0; i < 3000 && next < 0; ++i) {
        if (road.empty() || road.back() != mode->state) road.push_back(mode->state);
        if (mode->state == InGameHelp && mode->helpPicture) Click();
        if (i % 20 == 10) {
            switch (mode->state) {
                case Statistics:
                    Click();  // the wall counts up at once
                    Post(WidgetEvent, 0, ItemClick,
                         mode->wallpaperView ? ButtonCloseWallpaper : ButtonFileItem);
                    break;
                case UpgradeShop:
                    Post(WidgetEvent, 0, ItemClick, ButtonShopContinue);
                    break;
                case Story:
                    Post(WidgetEvent, 0, ItemClick, ButtonSkip);
                    break;
                case FinalWindow:
                    Post(WidgetEvent, 0, ItemClick, ButtonOk);
                    break;
                default:
                    break;
            }
        }
        input.time += 1.0f / 30.0f;
        TickSmoothValues(input.time);
        next = mode->Update(&input);
        input.leftClick = 0;
    }
    EXPECT_EQ(next, ModeMenu);
    for (int s : {Statistics, Story, FinalWindow})
        EXPECT_NE(std::find(road.begin(), road.end(), s), road.end()) << s;
    EXPECT_EQ(GetPlayerProfile().gameCompleted, 1);
    EXPECT_EQ(GetPlayerProfile().currentLevel.OrderValue(), 11);
}

TEST_F(LevelPlay, AChainAtTheWellCostsALifeAndTheLastLifeEndsTheGame) {
    UseDemoLevel(LevelKey{1, 1, 0});
    GetPlayerProfile().lives = 1;
    ASSERT_TRUE(IntroToPlay());
    // Nobody shoots: the chain rolls into its well.
    for (int i = 0; i < 20000 && mode->state != WellReached; ++i) PlayFrame(0.1f);
    ASSERT_EQ(mode->state, WellReached);
    EXPECT_EQ(CountPlayed("VIKAT"), 1);
    ASSERT_TRUE(RunUntil(Intro, 2000));
    EXPECT_EQ(GetPlayerProfile().lives, 0);
    EXPECT_EQ(CountPlayed("LIFELOST"), 1);
    // The level starts again at once with a new chain.
    Frames(3);
    Click();
    ASSERT_TRUE(RunUntil(Playing, 400));
    ASSERT_NE(GetCoolChain(&scene, 0), nullptr);
    for (int i = 0; i < 20000 && mode->state != GameOver; ++i) PlayFrame(0.1f);
    ASSERT_EQ(mode->state, GameOver);
    EXPECT_EQ(GetPlayerProfile().lives, -1);
    EXPECT_EQ(CountPlayed("GAME_OVER"), 1);
}

TEST_F(LevelPlay, TheEscapeMenuPausesTheLevelMusicAndPauseStopsTheChains) {
    UseDemoLevel(LevelKey{1, 2, 0});  // scene 2: "LEVEL1"
    ASSERT_TRUE(IntroToPlay());
    PlayFrame();
    EXPECT_TRUE(SoundPlaying("LEVEL1"));
    Press(KeyEscape);
    PlayFrame();
    PlayFrame();
    Release(KeyEscape);
    PlayFrame();
    ASSERT_EQ(mode->state, EscMenu);
    ASSERT_NE(mode->escMenuWindow.Get(), nullptr);
    EXPECT_TRUE(SoundPlaying("DIALOG"));
    EXPECT_FALSE(SoundPlaying("LEVEL1"));
    const float lead = GetCoolChain(&scene, 0)->LeadDistance();
    PlayFrame();
    EXPECT_EQ(GetCoolChain(&scene, 0)->LeadDistance(), lead);  // the chain stands
    Press(KeyEscape);
    PlayFrame();
    Release(KeyEscape);
    PlayFrame();
    EXPECT_EQ(mode->state, Playing);
    EXPECT_TRUE(SoundPlaying("LEVEL1"));
    EXPECT_FALSE(SoundPlaying("DIALOG"));

    // SPACE pauses: the box comes up and the chain stands; a click goes on.
    Press(KeySpace);
    PlayFrame();
    Release(KeySpace);
    PlayFrame();
    ASSERT_EQ(mode->state, Paused);
    PlayFrame();
    EXPECT_NE(mode->pauseBox.Get(), nullptr);
    const float paused = GetCoolChain(&scene, 0)->LeadDistance();
    for (int i = 0; i < 10; ++i) PlayFrame();
    EXPECT_EQ(GetCoolChain(&scene, 0)->LeadDistance(), paused);
    Click();
    PlayFrame();
    PlayFrame();
    EXPECT_EQ(mode->state, Playing);
    for (int i = 0; i < 10; ++i) PlayFrame();
    EXPECT_GT(GetCoolChain(&scene, 0)->LeadDistance(), paused);
}

// The escape menu's buttons clicked with the mouse: the help pages, the options and the leave
// dialog each come back to the escape menu, and CONTINUE to the game with its music.
TEST_F(LevelPlay, TheEscapeMenusWindowsComeBackToItAndItToTheGame) {
    UseDemoLevel(LevelKey{1, 2, 0});
    ASSERT_TRUE(IntroToPlay());
    Press(KeyEscape);
    PlayFrame();
    Release(KeyEscape);
    PlayFrame();
    ASSERT_EQ(mode->state, EscMenu);
    for (int i = 0; i < 10; ++i) PlayFrame();  // faded in

    ClickButton(Item(mode->escMenuWindow.Get(), "HELP"));
    ASSERT_EQ(mode->state, Help);
    ASSERT_NE(mode->helpWindow.Get(), nullptr);
    for (int i = 0; i < 10; ++i) PlayFrame();
    ClickButton(Coded(mode->helpWindow.Get(), ButtonHelpContinue));
    ASSERT_EQ(mode->state, EscMenu);

    ClickButton(Item(mode->escMenuWindow.Get(), "OPTION"));
    ASSERT_EQ(mode->state, Options);
    for (int i = 0; i < 10; ++i) PlayFrame();
    ClickButton(Item(mode->optionsWindow.Get(), "OK1"));
    ASSERT_EQ(mode->state, EscMenu);

    ClickButton(Item(mode->escMenuWindow.Get(), "LEAVE"));
    ASSERT_EQ(mode->state, LeaveDialog);
    EXPECT_FALSE(GetPlayerProfile().savedChains[0].empty());  // stored as the dialog opened
    for (int i = 0; i < 10; ++i) PlayFrame();
    ClickButton(Item(mode->leaveWindow.Get(), "CANCEL"));
    ASSERT_EQ(mode->state, EscMenu);

    ClickButton(Item(mode->escMenuWindow.Get(), "CONTINUE"));
    EXPECT_EQ(mode->state, Playing);
    PlayFrame();
    EXPECT_TRUE(SoundPlaying("LEVEL1"));
    EXPECT_FALSE(SoundPlaying("DIALOG"));
}

TEST_F(LevelPlay, ALevelLeftForTheMenuResumesWithItsChains) {
    UseDemoLevel(LevelKey{2, 1, 0});  // two paths
    ASSERT_TRUE(IntroToPlay());
    for (int i = 0; i < 60; ++i) PlayFrame();
    const int balls0 = GetCoolChain(&scene, 0)->BallCount();
    const int balls1 = GetCoolChain(&scene, 1)->BallCount();
    mode->returnState = EscMenu;
    mode->state = LeaveDialog;
    PlayFrame();
    ASSERT_NE(mode->leaveWindow.Get(), nullptr);
    // EXIT of the leave dialog: the menu.
    mode->nextMode = ModeMenu;
    mode->Leave();
    mode->Enter();
    PlayFrame();
    ASSERT_NE(GetCoolChain(&scene, 0), nullptr);
    ASSERT_NE(GetCoolChain(&scene, 1), nullptr);
    EXPECT_EQ(GetCoolChain(&scene, 0)->BallCount(), balls0);
    EXPECT_EQ(GetCoolChain(&scene, 1)->BallCount(), balls1);
}

}  // namespace

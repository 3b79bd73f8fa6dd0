// The level mode around its states: building the level and leaving it, the names derived from
// the background, the level music, the intro's texts, the rewards, the waves, the danger
// warning, the first-time hints, the stored chains and the choice of the next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/object_type.h"
#include "game/ball.h"
#include "game/pickup.h"
#include "game/score_popup.h"
#include "level/level_elements.h"
#include "level_fixture.h"
#include "particles/particle_system.h"
#include "platform/input_keys.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"

namespace {

using namespace LevelState;

// Drives a level mode through its states with scripted input and posted events, then reads the
// mode's fields, the chains, the player's profile, the sounds played and the files asked for.
// UseLevel describes a level, Enter or EnterAndPlay builds it, and frames carry it to the state
// under test. Where a pass leaves the level, nextMode is set before Leave, because it decides
// there whether chains are kept. The reward tests swap the registered object makers for recording
// ones. Profile and level table outlive a pass, so case loops set or reset what they depend on.
TEST(LevelNames, ShadowAndLevelElementNamesFromTheBackground) {
    struct Case {
        const char* background;
        const char* shadow;
        const char* elements;
    };
    // The shadow name keeps the folder, cuts the extension and adds a suffix. The element name
    // drops the folder too: Graphics\Fon_01.jpg leaves Fon_01, which becomes Levels\Fon_01.lef.
    const Case cases[] = {
        {"Graphics\\Fon_01.jpg", "Graphics\\Fon_01_shadow", "Levels\\Fon_01.lef"},
        {"Graphics\\Fon_Snake_01.jpg", "Graphics\\Fon_Snake_01_shadow", "Levels\\Fon_Snake_01.lef"},
        {"Graphics\\Fon_02", "Graphics\\Fon_02_shadow", "Levels\\Fon_02.lef"},  // no point
        {"Fon_03.jpg", "Fon_03_shadow", "Levels\\Fon_03.lef"},                  // no folder
        {"", "", "Levels\\.lef"},  // nothing derived out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        EXPECT_EQ(ShadowPictureName(c.background), c.shadow);
        EXPECT_EQ(LevelElementFileName(c.background), c.elements);
    }
}

class LevelMode : public LevelModeTest {};

TEST_F(LevelMode, EnterLeaveEnterKeepsThePathAndChainCounts) {
    struct Case {
        const char* name;
        std::vector<ShapeLine> lines;
        int paths;
    };
    // The last case has three shape lines but expects two paths, the number of chains a level can
    // hold.
    const std::vector<Case> cases = {
        {"one path", OnePath(), 1},
        {"two paths", TwoPaths(), 2},
        {"three shapes: two chains fit",
         {{0, 100, 800, 100}, {0, 300, 800, 300}, {0, 500, 800, 500}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRecord& record = UseLevel(1, 0, c.lines);
        // The second round enters the same level again. Paths left over from the first would add
        // up and break the count.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(EnterAndPlay());
            EXPECT_EQ(mode->PathCount(), c.paths);
            int chains = 0;
            for (int i = 0; i < 2; ++i) chains += GetCoolChain(&scene, i) ? 1 : 0;
            EXPECT_EQ(chains, c.paths);
            EXPECT_NE(input.launcher, nullptr);
            mode->nextMode = ModeMap;
            mode->Leave();
            // The launcher is gone with the scene: the next mode sees none.
            EXPECT_EQ(input.launcher, nullptr);
            EXPECT_EQ(mode->PathCount(), 0);
            // Leaving empties the record's segments as well, so the next Enter has to build them
            // again.
            EXPECT_TRUE(record.pathSegments.empty());
            EXPECT_EQ(GetCoolChain(&scene, 0), nullptr);
        }
    }
}

TEST_F(LevelMode, ALevelWithoutPathsIsBuiltAndEndsWon) {
    UseLevel(1, 0, {}, 0);  // scene 0 has no shape file either
    ASSERT_TRUE(EnterAndPlay());
    EXPECT_EQ(mode->PathCount(), 0);
    // With no chain at all the check for cleared chains holds at once, so the level runs to its
    // statistics as a win without a shot.
    EXPECT_TRUE(mode->AllChainsCleared());
    EXPECT_TRUE(RunUntil(Statistics));
    EXPECT_EQ(mode->levelWon, 1);
}

TEST_F(LevelMode, TheBackgroundGivesMaskShadowAndScenery) {
    LevelRecord& record = UseLevel(1, 0, OnePath());
    // Set after UseLevel has made the record and before Enter, which builds the level from it.
    record.backgroundImage = "Graphics\\Fon_07.jpg";
    mode->Enter();
    Frame();
    // Compares the beginning of each name read, so a name asked for with an extension added still
    // counts.
    auto asked = [&](const std::string& prefix) {
        return std::any_of(store.reads.begin(), store.reads.end(),
                           [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(asked("Graphics\\Fon_07.jpg"));
    EXPECT_TRUE(asked("Graphics\\Fon_07_mask"));
    EXPECT_TRUE(asked("Graphics\\Fon_07_shadow"));
}

TEST_F(LevelMode, TheSceneNumberPicksTheLevelMusic) {
    struct Case {
        int scene;
        const char* music;
    };
    for (const Case& c : {Case{1, "LEVEL2"}, Case{2, "LEVEL1"}, Case{25, "LEVEL2"}}) {
        SCOPED_TRACE(c.scene);
        UseSounds(kLevelSounds);
        UseLevel(1, 0, OnePath(), c.scene);
        mode->Enter();
        Frame();
        EXPECT_TRUE(SoundPlaying(c.music));
        mode->nextMode = ModeMap;
        mode->Leave();
        // An update of zero seconds: the music must be gone without time for a fade.
        sounds->Update(0.0f);
        EXPECT_FALSE(SoundPlaying(c.music));
    }
}

TEST_F(LevelMode, TheIntroNamesTheLevelWithItsSceneNames) {
    struct Case {
        int scene;
        std::wstring second;
    };
    // Scene 0 and scenes beyond the name list give empty names.
    for (const Case& c : {Case{1, L"The Reed Shallows "}, Case{0, L""}, Case{99, L""}}) {
        SCOPED_TRACE(c.scene);
        UseLevel(3, 0, OnePath(), c.scene);
        mode->Enter();
        Frames(3);
        // The text joins world and level; the 3 is the level number given to UseLevel.
        EXPECT_EQ(mode->pauseLines[0], L"Level 90-3");
        EXPECT_EQ(mode->pauseLines[1], c.second);
        EXPECT_EQ(mode->pauseRequest, 1);
        mode->nextMode = ModeMap;
        mode->Leave();
    }
}

// --- rewards ---------------------------------------------------------------------------------

struct Thrown {
    int type = 0;
    float x = 0.0f;
    float y = 0.0f;
    // The points a popup shows; it stays 0 for coins and crystals.
    int value = 0;
};
// Global because the recording objects are made through the type registry and have no link to the
// test that reads them.
std::vector<Thrown> g_thrown;

class CRecordingPickup : public CPickup {
public:
    using CPickup::CPickup;
    // Notes the type and the place and does not call the base Init, so the pickup's own start is
    // skipped.
    void Init(float px, float py, float, float, int) override {
        g_thrown.push_back(Thrown{type, px, py, 0});
        state = -1;
    }
};

class CRecordingPopup : public CScorePopup {
public:
    using CScorePopup::CScorePopup;
    // Writes TypeHint itself into the record, which is how Count and PopupValues tell popups from
    // pickups.
    int Init(float px, float py, int value, CDrawedObject*) override {
        g_thrown.push_back(Thrown{TypeHint, px, py, value});
        state = -1;
        return 1;
    }
};

class LevelRewards : public LevelModeTest {
protected:
    void SetUp() override {
        LevelModeTest::SetUp();
        g_thrown.clear();
        // The old makers must be read before the registrations below replace them, or TearDown
        // would put the recording ones back.
        for (int i = 0; i < 3; ++i) saved_[i] = RegisteredObjectMaker(kTypes[i]);
        ASSERT_TRUE(RegisterObjectClass<CRecordingPickup>(TypeCoin));
        ASSERT_TRUE(RegisterObjectClass<CRecordingPickup>(TypeCrystal));
        ASSERT_TRUE(RegisterObjectClass<CRecordingPopup>(TypeHint));
    }
    void TearDown() override {
        // The base finishes first, while the recording makers are still registered.
        LevelModeTest::TearDown();
        for (int i = 0; i < 3; ++i) (void)RegisterObjectType(kTypes[i], saved_[i]);
    }
    int Count(int type) const {
        return static_cast<int>(std::count_if(g_thrown.begin(), g_thrown.end(),
                                              [&](const Thrown& t) { return t.type == type; }));
    }
    // Keeps the order of throwing, so comparing with a case's list checks number, values and order
    // at once.
    std::vector<int> PopupValues() const {
        std::vector<int> out;
        for (const Thrown& t : g_thrown)
            if (t.type == TypeHint) out.push_back(t.value);
        return out;
    }
    // saved_ uses the same indices, so the maker at i belongs to the type at i.
    static constexpr int kTypes[3] = {TypeCoin, TypeCrystal, TypeHint};
    ObjectMaker saved_[3] = {};
};

TEST_F(LevelRewards, ByLevelKindAndChainsSent) {
    struct Case {
        const char* name;
        LevelKind kind;
        int chainsSent;
        bool clearFirst;  // chain 0 burst before the rewards
        int coins;
        int crystals;
        std::vector<int> popups;
    };
    // The popup values fit 2000 plus 1000 for each chain sent: 3000 for one, 4000 for two, 5000
    // for three. The 50 coins of the combo and destroy levels are the moneta of 25 for each of the
    // two paths. The boss level is given the same 25 and still throws 10. Crystals come just where
    // a chain was cleared.
    const std::vector<Case> cases = {
        {"normal, the first chain cleared", LevelKind::Normal, 2, true, 0, 4, {4000, 4000}},
        {"normal, no chain cleared", LevelKind::Normal, 1, false, 0, 0, {3000, 3000}},
        {"boss level after three chains", LevelKind::Snake, 3, false, 10, 0, {5000, 5000}},
        {"combo level: its reward coins", LevelKind::Combo, 1, false, 50, 0, {3000, 3000}},
        {"destroy level: its reward coins", LevelKind::Destroy, 1, false, 50, 0, {3000, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> strings;
        // The special levels take their balls from strings, while a normal level gets none.
        if (c.kind != LevelKind::Normal) strings = {"0011223300", "3322110033"};
        UseLevel(1, static_cast<int>(c.kind), TwoPaths(), 2, strings);
        if (!strings.empty()) GetLevelTable().bossChains[LevelKey{kWorld, 1, 0}].moneta = 25;
        ASSERT_TRUE(EnterAndPlay());
        if (c.clearFirst) GetCoolChain(&scene, 0)->BurstAll();
        // Written after the level has started, because playing counts the chains sent itself.
        GetPlayerProfile().chainsSent = c.chainsSent;
        // Emptied right before the call, so that nothing thrown while playing or by the burst is
        // counted.
        g_thrown.clear();
        mode->RewardChains();
        EXPECT_EQ(Count(TypeCoin), c.coins);
        EXPECT_EQ(Count(TypeCrystal), c.crystals);
        EXPECT_EQ(PopupValues(), c.popups);
        mode->nextMode = ModeMap;
        mode->Leave();
    }
}

// --- waves -----------------------------------------------------------------------------------

TEST_F(LevelMode, ANewWaveComesOnTheTimerOnlyWhenTheRearIsPast100) {
    // One second, or 20 frames of 0.05, so the timer is due long before the chain has come far
    // enough.
    params.CHAIN_TIME = 1.0f;
    UseLevel(1, 0, OnePath());
    ASSERT_TRUE(EnterAndPlay());
    CCoolChain* chain = GetCoolChain(&scene, 0);
    ASSERT_NE(chain, nullptr);
    CPlayerProfile& profile = GetPlayerProfile();
    const int sent = profile.chainsSent;
    // The timer runs out long before the rear has come 100 units along: no wave yet.
    while (chain->rearDistance <= 90.0f && mode->state == Playing) {
        Frame(0.05f);
        ASSERT_EQ(profile.chainsSent, sent);
    }
    // The time limit is exceeded and still no wave came, so the distance of the rear is what held
    // it back.
    EXPECT_GT(mode->chainTimers[0], 1.0f);
    // Paused time does not count.
    Press(KeySpace);
    Frame(0.05f);
    Release(KeySpace);
    ASSERT_TRUE(RunUntil(Paused));
    const float before = mode->chainTimers[0];
    // Two seconds of pause, twice CHAIN_TIME. The timer is then compared exactly, since it must
    // not have moved at all.
    Frames(40, 0.05f);
    EXPECT_EQ(mode->chainTimers[0], before);
    Click();
    ASSERT_TRUE(RunUntil(Playing));
    // Once the rear is past 100 the wave comes and the timer starts again.
    for (int i = 0; i < 100 && profile.chainsSent == sent; ++i) Frame(0.05f);
    EXPECT_EQ(profile.chainsSent, sent + 1);
    // The loop stops in the frame that sends the wave, so a small value here means that the timer
    // was set back and not just left running.
    EXPECT_LT(mode->chainTimers[0], 0.5f);
}

TEST_F(LevelMode, AClearedChainOfASpecialLevelEndsItAfterItsLastRun) {
    // Two strings make two runs: the first is in play after entering and the second waits.
    UseLevel(1, static_cast<int>(LevelKind::Combo), OnePath(), 2, {"0011223300", "3322110033"});
    ASSERT_TRUE(EnterAndPlay());
    CCoolChain* chain = GetCoolChain(&scene, 0);
    ASSERT_NE(chain, nullptr);
    const int used = chain->runsUsed;
    // The first run cleared: the next string rolls in.
    chain->BurstAll();
    Frame();
    EXPECT_EQ(mode->state, Playing);
    // One cleared chain takes exactly one further string, and the level goes on.
    EXPECT_EQ(chain->runsUsed, used + 1);
    EXPECT_GT(chain->BallCount(), 0);
    // The last run cleared: the level is won.
    chain->BurstAll();
    Frame();
    EXPECT_EQ(mode->state, EndBonusRun);
    EXPECT_TRUE(RunUntil(Statistics));
}

// --- danger ----------------------------------------------------------------------------------

TEST_F(LevelMode, DangerBandsByTheFrontsDistanceFromTheWell) {
    struct Case {
        float distance;  // of the front from the path's end
        int band;        // -1: no danger
    };
    // The distances lie well inside their bands, so the exact limits between bands are not tested
    // here. Band 2 is the closest to the end, and at 350 there is no danger.
    const Case cases[] = {{50.0f, 2}, {150.0f, 1}, {250.0f, 0}, {350.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        UseSounds(kLevelSounds);
        UseLevel(1, 0, OnePath());
        // A stored chain of three balls whose front stands where the case asks.
        std::vector<SavedBall>& saved = GetPlayerProfile().savedChains[0];
        saved.clear();
        for (int i = 0; i < 3; ++i) {
            SavedBall b;
            b.kind = 1;
            // The path is 800 long and the balls stand 32 apart, rear ball first. For a distance
            // of 50 they are at 686, 718 and 750, so the front is 50 from the end.
            b.distance = 800.0f - c.distance - 64.0f + 32.0f * static_cast<float>(i);
            // Marks just the rear ball as a start, so the three form one connected segment.
            b.segmentStart = i == 0 ? 1 : 0;
            saved.push_back(b);
        }
        mode->Enter();
        Frame();  // the stored chain starts in the intro's first frame
        ASSERT_NE(GetCoolChain(&scene, 0), nullptr);
        for (int k = 0; k < 3; ++k) ASSERT_NE(mode->endPathSystems[0][k].Get(), nullptr);
        // The second path does not exist in this level, so it has no effects at its end.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(mode->endPathSystems[1][k].Get(), nullptr);
        // Called three times so that a warning repeated on each call would show up in the count
        // below.
        for (int round = 0; round < 3; ++round) mode->UpdateDanger();
        // Exactly one of the three effects may emit, or none when the band is -1.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(mode->endPathSystems[0][k]->emitting, k == c.band ? 1 : 0) << k;
        sounds->Update(0.0f);
        EXPECT_EQ(SoundPlaying("WARNING_HEART"), c.band >= 0);
        EXPECT_EQ(CountPlayed("WARNING"), c.band >= 0 ? 1 : 0);
        mode->nextMode = ModeMap;
        mode->Leave();
    }
}

TEST_F(LevelMode, WithoutTheHeartbeatTheWarningSoundsOnce) {
    std::vector<std::string> names = kLevelSounds;
    // With the name gone no heartbeat can be playing, so the warning must be held back by
    // something other than that sound.
    names.erase(std::find(names.begin(), names.end(), "WARNING_HEART"));
    UseSounds(names);
    UseLevel(1, 0, OnePath());
    std::vector<SavedBall>& saved = GetPlayerProfile().savedChains[0];
    // A single ball at 700 on the path of 800, which puts the front 100 from the end.
    saved.assign(1, SavedBall{1, 0, 700.0f, 1, 0, 0, 0});
    mode->Enter();
    Frame();
    for (int i = 0; i < 10; ++i) {
        mode->UpdateDanger();
        sounds->Update(0.0f);
    }
    EXPECT_EQ(CountPlayed("WARNING"), 1);
    // The danger over, the warning may come again.
    GetCoolChain(&scene, 0)->BurstAll();
    mode->UpdateDanger();
    // Clearing the chain ends the danger, and the flag has to fall with it.
    EXPECT_EQ(mode->warningActive, 0);
}

// --- first-time hints ------------------------------------------------------------------------

TEST_F(LevelMode, EachHintShowsOncePerPlayer) {
    struct Case {
        const char* name;
        LevelKind kind;
        bool lavaPending;
        int page;
        uint32_t bits;
        float x, y;
    };
    // The page is not the number of the bit: page 6 goes with 0x100 and page 7 with 0x80. The boss
    // level leaves 0x01 and 0x04 open, together 0x05, and shows page 2. The waiting super-bonus is
    // the one hint here placed away from 400, 300.
    const std::vector<Case> cases = {
        {"the first chain", LevelKind::Normal, false, 0, 0x01, 400.0f, 300.0f},
        {"a combo level", LevelKind::Combo, false, 6, 0x100, 400.0f, 300.0f},
        {"a destroy level", LevelKind::Destroy, false, 7, 0x80, 400.0f, 300.0f},
        // Two hints that hold in one frame: both are seen, the last one shows.
        {"a boss level", LevelKind::Snake, false, 2, 0x05, 400.0f, 300.0f},
        {"a super-bonus waits", LevelKind::Normal, true, 1, 0x02, 260.0f, 491.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> strings;
        if (c.kind != LevelKind::Normal) strings = {"00112233001122330011", "3322110033"};
        UseLevel(1, static_cast<int>(c.kind), OnePath(), 2, strings);
        CPlayerProfile& profile = GetPlayerProfile();
        // Every hint seen but the ones of this case.
        profile.hintFlags = ~c.bits;
        ASSERT_TRUE(EnterAndPlay());
        // Set once play has begun, so the hint is triggered during the level and not by entering
        // it.
        profile.lavaPending = c.lavaPending ? 1 : 0;
        ASSERT_TRUE(RunUntil(InGameHelp, 2000));
        EXPECT_EQ(mode->helpPage, c.page);
        EXPECT_EQ(mode->helpX, c.x);
        EXPECT_EQ(mode->helpY, c.y);
        // With the other bits set beforehand, this value shows that the case's own bits were
        // added, both of them for the boss level.
        EXPECT_EQ(profile.hintFlags, 0xFFFFFFFFu);
        Frame();
        EXPECT_EQ(mode->helpUp, 1);
        ASSERT_NE(mode->helpPicture.Get(), nullptr);
        // Pages count from 0 and the picture files from 1, so page 6 asks for menu_ingame_help_7.
        const std::string picture = "Graphics\\menu_ingame_help_" + std::to_string(c.page + 1);
        EXPECT_NE(std::find_if(store.reads.begin(), store.reads.end(),
                               [&](const std::string& r) { return r.rfind(picture, 0) == 0; }),
                  store.reads.end());
        Click();
        Frame();
        EXPECT_EQ(mode->state, Playing);
        EXPECT_EQ(mode->helpUp, 0);
        // Played again, the level shows no hint.
        mode->nextMode = ModeMap;
        mode->Leave();
        ASSERT_TRUE(EnterAndPlay());
        for (int i = 0; i < 300; ++i) {
            Frame();
            ASSERT_NE(mode->state, InGameHelp);
            // The level may leave play by itself within the 300 frames; the rest would then say
            // nothing about hints.
            if (mode->state != Playing) break;
        }
        mode->nextMode = ModeMap;
        mode->Leave();
    }
}

TEST_F(LevelMode, TheShopHintComesBeforeTheFirstShop) {
    UseLevel(1, 0, OnePath());
    GetPlayerProfile().hintFlags = ~0x40u;
    ASSERT_TRUE(EnterAndPlay());
    // Jumps straight to the shop; the next frame must turn to the hint before the shop is shown.
    mode->state = UpgradeShop;
    Frame();
    EXPECT_EQ(mode->state, InGameHelp);
    EXPECT_EQ(mode->helpPage, 5);
    Frame();
    Click();
    Frame();
    // Closing the hint leads back to the state it interrupted, here the shop and not play.
    EXPECT_EQ(mode->state, UpgradeShop);
    EXPECT_EQ(GetPlayerProfile().hintFlags & 0x40u, 0x40u);
}

// --- stored chains ---------------------------------------------------------------------------

TEST_F(LevelMode, TheLeaveDialogStoresEachChainOnceAndTheLevelResumesWithIt) {
    UseLevel(1, 0, TwoPaths());
    ASSERT_TRUE(EnterAndPlay());
    Frames(30);
    CPlayerProfile& profile = GetPlayerProfile();
    const int balls0 = GetCoolChain(&scene, 0)->BallCount();
    const int balls1 = GetCoolChain(&scene, 1)->BallCount();
    // Opens the dialog twice. If storing added to the list instead of replacing it, the second
    // opening would find twice balls0.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        mode->resumeState = Playing;
        mode->returnState = EscMenu;
        mode->state = LeaveDialog;
        Frame();
        EXPECT_NE(mode->leaveWindow.Get(), nullptr);
        EXPECT_EQ(static_cast<int>(profile.savedChains[0].size()), balls0);
        EXPECT_EQ(static_cast<int>(profile.savedChains[1].size()), balls1);
        // CANCEL
        mode->leaveWindow->Close();
        // CANCEL is played by hand: window, handle, state and dialogOpen are all put back, so that
        // the next pass opens the dialog afresh.
        mode->leaveWindow.Reset();
        mode->state = Playing;
        mode->dialogOpen = 0;
        Frame();
    }
    // EXIT: the menu; the stored chains stay for the next time.
    mode->nextMode = ModeMenu;
    mode->Leave();
    EXPECT_EQ(static_cast<int>(profile.savedChains[0].size()), balls0);
    mode->Enter();
    // Entering has found the stored chains, which makes this a resumed level.
    EXPECT_EQ(mode->noSavedChains, 0);
    Frame();  // the stored chains roll in with the intro
    ASSERT_NE(GetCoolChain(&scene, 0), nullptr);
    EXPECT_EQ(GetCoolChain(&scene, 0)->BallCount(), balls0);
    EXPECT_EQ(GetCoolChain(&scene, 1)->BallCount(), balls1);
    // The stored balls are used up when the chain starts, so they cannot roll in a second time.
    EXPECT_TRUE(profile.savedChains[0].empty());
    Frames(3);
    Click();
    Frame();
    EXPECT_TRUE(RunUntil(Playing, 5));  // no start bonus run for a resumed level
}

TEST_F(LevelMode, LeavingABossLevelStoresItsChainsUnlessItWasWon) {
    struct Case {
        const char* name;
        int nextMode;
        bool won;
        bool stored;
    };
    // The chain is kept just when an unfinished level is left for the menu. Going to the map or
    // having won drops it.
    const Case cases[] = {
        {"for the menu", ModeMenu, false, true},
        {"for the map", ModeMap, false, false},
        {"won, for the menu", ModeMenu, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLevel(1, static_cast<int>(LevelKind::Snake), OnePath(), 25, {"0011223300112233"});
        ASSERT_TRUE(EnterAndPlay());
        Frames(5);
        const int balls = GetCoolChain(&scene, 0)->BallCount();
        // The leave dialog opened first stores the chain too.
        mode->returnState = EscMenu;
        // The frame in the leave dialog fills the list first. An expected 0 therefore means that
        // Leave cleared it, and not merely that nothing was stored.
        mode->state = LeaveDialog;
        Frame();
        mode->levelWon = c.won ? 1 : 0;
        mode->nextMode = c.nextMode;
        mode->Leave();
        const std::vector<SavedBall>& saved = GetPlayerProfile().savedChains[0];
        EXPECT_EQ(static_cast<int>(saved.size()), c.stored ? balls : 0);
        // Clears the progress between passes, or the chain stored by the first case would roll
        // into the second.
        GetPlayerProfile().ResetLevelProgress();
    }
}

// --- after the shop --------------------------------------------------------------------------

TEST_F(LevelMode, ContinueAfterTheShopChoosesTheNextLevel) {
    // Level 2 is set up before level 1 and still counts as the one after it; the first case relies
    // on that order.
    UseLevel(2, 0, OnePath());
    UseLevel(1, 0, OnePath());
    struct Case {
        const char* name;
        LevelKey current;
        int state;
        int nextMode;
        LevelKey next;
    };
    // Without a following level the mode stays, with nextMode at -1, and goes to the story. The
    // current level is then left as it was.
    const Case cases[] = {
        {"a level with one after it", {kWorld, 1, 0}, Playing, ModeMap, {kWorld, 2, 0}},
        {"the last level", {kWorld, 2, 0}, Story, -1, {kWorld, 2, 0}},
        {"a level the order lacks", {kWorld, 5, 0}, Story, -1, {kWorld, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Enter is not called in this test, so the profile pointer has to be set by hand.
        mode->profile = &GetPlayerProfile();
        GetPlayerProfile().currentLevel = c.current;
        GetPlayerProfile().levelAdvanced = 0;
        mode->state = Playing;
        mode->nextMode = -1;
        mode->ContinueAfterShop();
        EXPECT_EQ(mode->state, c.state);
        EXPECT_EQ(mode->nextMode, c.nextMode);
        EXPECT_EQ(GetPlayerProfile().currentLevel.OrderValue(), c.next.OrderValue());
        EXPECT_EQ(GetPlayerProfile().levelAdvanced, c.nextMode == ModeMap ? 1 : 0);
        if (c.nextMode == ModeMap) {
            EXPECT_EQ(GetLevelTable().startLevel.OrderValue(), c.next.OrderValue());
        }
    }
}

TEST_F(LevelMode, GameOverEndsInTheMenuWithANewGame) {
    UseLevel(1, 0, OnePath());
    // The life lost below takes the count from 0 to -1, and that ends the game; a player with a
    // life left would not get there.
    GetPlayerProfile().lives = 0;
    ASSERT_TRUE(EnterAndPlay());
    Frame();
    // Posts the loss as events instead of waiting for a chain to roll the whole path.
    PostChain(ChainAtWell, 0);
    PostChain(ChainDrained, 0);
    ASSERT_TRUE(RunUntil(GameOver, 5));
    EXPECT_EQ(GetPlayerProfile().lives, -1);
    Frame();
    Click();
    Frame();
    ASSERT_TRUE(RunUntil(HighScores, 3));
    Frame();
    EXPECT_NE(mode->hiScoreWindow.Get(), nullptr);
    Post(WidgetEvent, 0, ItemClick, ButtonBack);  // the high-score window's OK
    int next = -1;
    for (int i = 0; i < 5 && next < 0; ++i) {
        input.time += 1.0f / 60.0f;
        // Update is called directly because its result, the mode to go to, is what the loop waits
        // for.
        next = mode->Update(&input);
    }
    EXPECT_EQ(next, ModeMenu);
    // A new game has begun: the count is back from -1 to 5.
    EXPECT_EQ(GetPlayerProfile().lives, 5);
    EXPECT_GE(CountPlayed("GAME_OVER"), 1);
}

}  // namespace

namespace {

// The developer's chords: Ctrl+Shift+F12 switches the aid on, then Ctrl+F11 wins the level at
// once and Ctrl+F10 gives a life per press.
TEST_F(LevelMode, TheDeveloperAidWinsEachKindOfLevelItsOwnWay) {
    struct Case {
        const char* name;
        LevelKind kind;
        int after;  // the state the frame after the chord leads to
    };
    const Case cases[] = {
        {"normal: the flask fills and the level ends", LevelKind::Normal, EndBonusRun},
        {"boss: the boss's end", LevelKind::Snake, BossHit},
        {"combo: the end bonus run", LevelKind::Combo, EndBonusRun},
        {"destroy: the end bonus run", LevelKind::Destroy, EndBonusRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSounds(kLevelSounds);
        std::vector<std::string> strings;
        if (c.kind != LevelKind::Normal) strings = {"0011223300", "3322110033"};
        UseLevel(1, static_cast<int>(c.kind), OnePath(), 2, strings);
        ASSERT_TRUE(EnterAndPlay());
        CPlayerProfile& profile = GetPlayerProfile();
        // Without the switch the win chord does nothing.
        Press(KeyLeftCtrl);
        Press(KeyF11);
        Frame();
        EXPECT_EQ(mode->state, Playing);
        Release(KeyF11);
        Press(KeyLeftShift);
        Press(KeyF12);
        Frame();
        // A second frame with the chord still held. If holding counted again, the aid would be
        // switched back off or its sound played twice.
        Frame();
        Release(KeyLeftShift);
        Release(KeyF12);
        EXPECT_EQ(profile.cheatMode, 1);
        sounds->Update(0.0f);
        EXPECT_EQ(CountPlayed("BOSS_SHAR"), 1);
        const int lives = profile.lives;
        // Each press is held for two frames and then released for one. Two presses give 2 lives
        // and not 4, and the frame with the key up is what makes the next press a new one.
        for (int press = 0; press < 2; ++press) {
            Press(KeyF10);
            Frame();
            Frame();
            Release(KeyF10);
            Frame();
        }
        EXPECT_EQ(profile.lives, lives + 2);
        Press(KeyF11);
        Frame();
        Release(KeyF11);
        Release(KeyLeftCtrl);
        Frame();
        EXPECT_EQ(mode->state, c.after);
        if (c.kind == LevelKind::Normal) {
            // The win of a normal level goes through the flask, which must hold more than one
            // INC_KOLBA afterwards.
            EXPECT_GT(profile.flaskValue, params.INC_KOLBA);
        }
        // The switch is kept in the profile and outlasts Leave; left on, it would let the next
        // pass win where the chord must still do nothing.
        profile.cheatMode = 0;
        mode->nextMode = ModeMap;
        mode->Leave();
    }
}

}  // namespace

namespace {

// Wallpapers exist for worlds 1 to 12: the reward of a boss level in a later world opens no
// view, and the wall's OK leads on to the shop.
TEST_F(LevelMode, AWallpaperRewardPastTheLastWorldOpensNoView) {
    UseLevel(1, static_cast<int>(LevelKind::Snake), OnePath(), 25, {"0011223300112233"});
    ASSERT_TRUE(EnterAndPlay());
    // Jumps to the statistics without winning; the frame below builds the wall that the reward
    // belongs to.
    mode->state = Statistics;
    Frame();
    ASSERT_NE(mode->statsWall.Get(), nullptr);
    Post(WallpaperReward, 0, 0);
    Frame();
    Frame();
    EXPECT_EQ(mode->wallpaperView.Get(), nullptr);
    ASSERT_NE(mode->statsWall.Get(), nullptr);
    // With no view open there is nothing to close that could enable the wall again, so it has to
    // stay enabled or its OK could not be clicked.
    EXPECT_EQ(mode->statsWall->enabled, 1);
    EXPECT_EQ(mode->state, Statistics);
    Post(WidgetEvent, 0, ItemClick, ButtonFileItem);
    Frame();
    EXPECT_EQ(mode->state, UpgradeShop);
}

}  // namespace

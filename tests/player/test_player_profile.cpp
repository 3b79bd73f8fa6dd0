// The player record: initial values, upgrade maps, the flask, timers and the resets.
#include <gtest/gtest.h>

#include "engine/frame_input.h"
#include "level/level_table.h"
#include "player/player_profile.h"
#include "support/level_services_scope.h"
#include "support/player_home.h"

namespace {

// Checks the player record by driving local CPlayerProfile objects and comparing their public
// fields afterwards. Timer steps go in through UpdateTimers, which turns the gap since lastTime
// into play time and a countdown of the timed effects. Flask amounts go in through AddProgress,
// which feeds the segment list, flaskValue and the target of progressCounter together. AddProgress
// scales by parameters that come from outside the record, so those cases first prepare a level or
// install level services. The last test starts from a fully dirtied record and compares what the
// four resets clear and keep.
TEST(PlayerProfile, InitialValues) {
    const CPlayerProfile p;
    EXPECT_EQ(p.progressCounter.speed, 0.5f);
    EXPECT_EQ(p.score.speed, 120.0f);
    EXPECT_EQ(p.score.value, 0.0f);
    EXPECT_EQ(p.lives, 5);
    EXPECT_EQ(p.musicVolume, 1.0f);
    EXPECT_EQ(p.soundVolume, 1.0f);
    EXPECT_EQ(p.fullScreen, 1);
    EXPECT_EQ(p.newGame, 1);
    EXPECT_EQ(p.currentLevel.world, 1);
    EXPECT_EQ(p.currentLevel.level, 1);
    EXPECT_EQ(p.currentLevel.kind, 0);
    ASSERT_EQ(p.progressList.size(), 1u);
    EXPECT_EQ(p.progressList[0], (ProgressEntry{1, 0.0f}));
    EXPECT_TRUE(p.savedChains[0].empty());
    EXPECT_TRUE(p.timedEffects.empty());
    EXPECT_EQ(p.difficulty, 0);
}

TEST(PlayerProfile, UpgradeMapsByTypeAndShopRow) {
    // The two enums number the same eight fields differently, and no index names the same field in
    // both. Index 1, for example, is destroyLevel as an UpgradeType but stopLevel as a ShopRow, so
    // a level set by type must not be read back with the same number as a row.
    const struct {
        int index;
        int CPlayerProfile::*byType;
        int CPlayerProfile::*byRow;
    } maps[] = {
        {0, &CPlayerProfile::recolorLevel, &CPlayerProfile::backLevel},
        {1, &CPlayerProfile::destroyLevel, &CPlayerProfile::stopLevel},
        {2, &CPlayerProfile::stopLevel, &CPlayerProfile::destroyLevel},
        {3, &CPlayerProfile::pricelLevel, &CPlayerProfile::fireballLevel},
        {4, &CPlayerProfile::fireballLevel, &CPlayerProfile::freezeLevel},
        {5, &CPlayerProfile::freezeLevel, &CPlayerProfile::lightingLevel},
        {6, &CPlayerProfile::backLevel, &CPlayerProfile::pricelLevel},
        {7, &CPlayerProfile::lightingLevel, &CPlayerProfile::recolorLevel},
    };
    for (const auto& m : maps) {
        CPlayerProfile p;
        p.SetUpgradeLevel(UpgradeType(m.index), 3);
        EXPECT_EQ(p.*m.byType, 3) << m.index;
        int set = 0;
        // Counting the non-zero fields catches a setter that writes the right field and a second
        // one as well.
        for (int* f : {&p.recolorLevel, &p.destroyLevel, &p.stopLevel, &p.pricelLevel,
                       &p.fireballLevel, &p.freezeLevel, &p.backLevel, &p.lightingLevel})
            set += *f != 0;
        EXPECT_EQ(set, 1) << m.index;

        CPlayerProfile q;
        // Written straight to the field, so the getter is checked without relying on
        // SetUpgradeLevel.
        q.*m.byRow = 2;
        EXPECT_EQ(q.GetUpgradeLevel(ShopRow(m.index)), 2) << m.index;
    }
    CPlayerProfile p;
    // Non-zero levels make a wrong fallback visible: if an unknown row ended up at one of these
    // fields it would return 3 instead of 0. Row 8 is the first one past the table.
    p.backLevel = p.stopLevel = p.recolorLevel = 3;
    for (int row : {8, 9, -1, 100}) EXPECT_EQ(p.GetUpgradeLevel(ShopRow(row)), 0) << row;
    const CPlayerProfile before = p;
    // An unknown type must be ignored, not mapped to a neighbour, so the fields are compared with
    // the copy taken just before.
    for (int type : {8, -1, 42}) p.SetUpgradeLevel(UpgradeType(type), 2);
    EXPECT_EQ(p.recolorLevel, before.recolorLevel);
    EXPECT_EQ(p.backLevel, before.backLevel);
    EXPECT_EQ(p.lightingLevel, 0);
}

TEST(PlayerProfile, SuperBonusHandlersSetTheirFlag) {
    // The order must match SuperBonusHandlers, because entry i of one is checked against entry i
    // of the other.
    int CPlayerProfile::*flags[] = {&CPlayerProfile::lavaPending, &CPlayerProfile::recolorPending,
                                    &CPlayerProfile::goldPending};
    for (int i = 0; i < 3; ++i) {
        CPlayerProfile p;
        (p.*SuperBonusHandlers[i])();
        for (int j = 0; j < 3; ++j) EXPECT_EQ(p.*flags[j], i == j ? 1 : 0) << i << j;
    }
}

TEST(PlayerProfile, CopiesTakeEveryField) {
    CPlayerProfile p;
    p.score.value = 3.0f;
    p.score.target = 40.0f;
    // Start puts the counter into the Rising state, so the copies below also have to carry the
    // state and not just the numbers.
    p.score.Start();
    p.timedEffects[2] = 7.5f;
    p.savedChains[1].push_back(SavedBall{1, 2, 3.0f, 1, 4, 1, 1});
    p.name = L"Mira";
    const CPlayerProfile copy(p);
    EXPECT_EQ(copy.score.value, 3.0f);
    EXPECT_EQ(copy.score.target, 40.0f);
    EXPECT_EQ(copy.score.speed, 120.0f);
    EXPECT_EQ(copy.score.state, int(CSmoothValue::Rising));
    EXPECT_EQ(copy.timedEffects, p.timedEffects);
    EXPECT_EQ(copy.savedChains[1], p.savedChains[1]);
    CPlayerProfile assigned;
    assigned = p;
    EXPECT_EQ(assigned.name, L"Mira");
    EXPECT_EQ(assigned.score.state, int(CSmoothValue::Rising));
}

// Timers on a bare clock: (time, paused) steps and what they leave.
TEST(PlayerProfile, UpdateTimers) {
    const struct {
        const char* what;
        float start, next;
        bool paused;
        float initial;            // seconds of the aim effect before the step
        float playTime, seconds;  // after the step; seconds -1 when the effect is gone
        std::uint32_t effects;
    } cases[] = {
        {"normal step", 10.0f, 10.5f, false, 2.0f, 0.5f, 1.5f, 2},
        {"step above a second counts as 0", 10.0f, 11.5f, false, 2.0f, 0.0f, 2.0f, 2},
        {"paused", 10.0f, 10.5f, true, 2.0f, 0.0f, 2.0f, 2},
        {"exactly 0 left survives", 10.0f, 10.5f, false, 0.5f, 0.5f, 0.0f, 2},
        {"below 0 ends the effect", 10.0f, 10.75f, false, 0.5f, 0.75f, -1.0f, 0},
    };
    for (const auto& c : cases) {
        CPlayerProfile p;
        p.lastTime = c.start;
        // Bit 1 has no timed entry, so it has to survive every row, while bit 2 goes when its time
        // runs out.
        p.activeEffects = 2 | 1;
        p.SetTimedEffect(c.initial, 2);
        p.UpdateTimers(c.next, c.paused);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.playTime, c.playTime);
        // The clock moves on even when the step is paused or too long. Otherwise the skipped time
        // would be charged to the next normal step.
        EXPECT_EQ(p.lastTime, c.next);
        // In the last row 0.5 - 0.75 gives -0.25, so the entry itself must be gone, not kept with
        // a negative time.
        if (c.seconds < 0) {
            EXPECT_TRUE(p.timedEffects.empty());
        } else {
            // The count has to be checked before the lookup: operator[] inserts a missing key with
            // 0, which would let the row expecting exactly 0 seconds pass without any entry.
            ASSERT_EQ(p.timedEffects.count(2), 1u);
            EXPECT_FLOAT_EQ(p.timedEffects[2], c.seconds);
        }
        EXPECT_EQ(p.activeEffects, c.effects | 1);
    }
}

TEST(PlayerProfile, ExpiredEffectClearsRatherThanToggles) {
    CPlayerProfile p;
    p.activeEffects = EffectFlag::STOP;  // the aim bit was already switched off
    p.SetTimedEffect(0.1f, EffectFlag::PRICEL);
    // The first call only sets lastTime to 0, so the second is a step of 0.5 seconds, more than
    // the 0.1 the effect has. Flipping the bit at expiry would switch it on here, and the mask
    // would no longer equal STOP.
    p.UpdateTimers(0.0f, false);
    p.UpdateTimers(0.5f, false);
    EXPECT_EQ(p.activeEffects, std::uint32_t(EffectFlag::STOP));
    EXPECT_TRUE(p.timedEffects.empty());
}

TEST(PlayerProfile, TimedEffectReplacesRunningOneAndFollowsFrameInput) {
    CPlayerProfile p;
    p.SetTimedEffect(5.0f, 2);
    // The new time replaces the old one and is not added to it: 40 seconds remain, not 45, and the
    // first frame of 0.25 leaves 39.75.
    p.SetTimedEffect(40.0f, 2);
    ASSERT_EQ(p.timedEffects.size(), 1u);
    FrameInput input;
    input.time = 0.25f;
    p.UpdateTimers(input);
    EXPECT_FLOAT_EQ(p.timedEffects[2], 39.75f);
    input.time = 0.5f;
    input.paused = 1;
    p.UpdateTimers(input);
    EXPECT_FLOAT_EQ(p.timedEffects[2], 39.75f);
    EXPECT_EQ(p.lastTime, 0.5f);
    input.time = 0.75f;  // first unpaused frame counts one normal step
    input.paused = 0;
    p.UpdateTimers(input);
    // Two unpaused frames of 0.25 each. The paused frame moved lastTime to 0.5, so the last step
    // is 0.75 - 0.5 and not 0.75 - 0.25.
    EXPECT_FLOAT_EQ(p.playTime, 0.5f);
}

// The flask runs on the live profile's current level: point it at a level of our own.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPlayerProfile& live = GetPlayerProfile();
        saved_ = live.currentLevel;
        savedDifficulty_ = live.difficulty;
        // The key must be set before GetCurrentLevel is called, or the two parameters below would
        // be written to whichever level was current before.
        live.currentLevel = LevelKey{97, 3, 0};
        live.difficulty = NORMAL;
        DifficultyParams& params = GetCurrentLevel().difficulties[NORMAL];
        params.INC_KOLBA = 10.0f;
        params.SCORE_LEVEL = 2.0f;
    }
    void TearDown() override {
        GetPlayerProfile().currentLevel = saved_;
        GetPlayerProfile().difficulty = savedDifficulty_;
    }
    // As a member it exists before SetUp touches the live profile and is destroyed only after
    // TearDown has put the key and difficulty back.
    CTempPlayerHome home_;
    LevelKey saved_;
    int savedDifficulty_ = 0;
};

TEST_F(ProgressTest, WholeAmountsOpenSegmentsAndPartialRunsShareOne) {
    CPlayerProfile p;
    // The initial entry has colour 1, so passing 2 never joins by colour. The first 1.0 opens a
    // segment, the first 0.7 opens another, the second 0.7 joins it to make 1.4, and the final 1.0
    // opens a third. The new entries are stored with colour 1 although 2 is passed.
    for (float amount : {1.0f, 0.7f, 0.7f, 1.0f}) p.AddProgress(2, amount);
    const std::vector<ProgressEntry> expected = {{1, 0.0f}, {1, 1.0f}, {1, 1.4f}, {1, 1.0f}};
    ASSERT_EQ(p.progressList.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(p.progressList[i].colour, 1);
        EXPECT_FLOAT_EQ(p.progressList[i].amount, expected[i].amount) << i;
    }
    // The amounts sum to 3.4, and SCORE_LEVEL 2 doubles that to 6.8. This stays below INC_KOLBA
    // 10, so the flask never fills and segments can keep opening.
    EXPECT_FLOAT_EQ(p.flaskValue, 3.4f * 2.0f);
    EXPECT_FLOAT_EQ(p.progressCounter.target, 3.4f * 2.0f);
    EXPECT_EQ(p.progressCounter.state, int(CSmoothValue::Rising));
    EXPECT_EQ(p.lastWasPartial, 0);
}

TEST_F(ProgressTest, FullFlaskKeepsItsSegmentsButStillCounts) {
    CPlayerProfile p;
    p.flaskValue = 10.0f;  // at INC_KOLBA
    // The share is 1.0 * 2 = 2. The flask goes past its limit to 12 without being capped, while
    // the counter, which started at 0, receives only the share.
    p.AddProgress(2, 1.0f);
    EXPECT_EQ(p.progressList.size(), 1u);
    EXPECT_FLOAT_EQ(p.flaskValue, 12.0f);
    EXPECT_FLOAT_EQ(p.progressCounter.target, 2.0f);
}

TEST_F(ProgressTest, MatchingColorJoinsTheLastSegment) {
    CPlayerProfile p;
    // A whole amount normally opens a segment, but a matching colour takes precedence and the list
    // keeps its single entry.
    p.AddProgress(1, 1.0f);  // the initial entry has colour 1
    ASSERT_EQ(p.progressList.size(), 1u);
    EXPECT_FLOAT_EQ(p.progressList[0].amount, 1.0f);
}

// The flask takes its parameters from the level services: without them (a program that never
// registered the level data) no share and no new segment, as for a level the table lacks.
TEST(PlayerProfile, FlaskTakesItsParametersFromTheLevelServices) {
    struct Case {
        const char* name;
        bool installed;
        float flask;
        std::size_t segments;
    };
    const Case cases[] = {
        {"no services", false, 0.0f, 1},
        {"INC_KOLBA 10, SCORE_LEVEL 3", true, 3.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelServices services;
        if (c.installed) services.flaskParams = [] { return FlaskParams{10.0f, 3.0f}; };
        // Local to the loop body, so each case has its own scope, which ends before the next case
        // starts.
        CLevelServicesScope scope(std::move(services));
        CPlayerProfile p;
        // Colour 2 differs from the initial entry's colour 1. With colour 1 the amount would join
        // that entry, and the installed case would show one segment instead of two. Its flask
        // value is 1.0 * 3 = 3.
        p.AddProgress(2, 1.0f);
        EXPECT_FLOAT_EQ(p.flaskValue, c.flask);
        EXPECT_FLOAT_EQ(p.progressCounter.target, c.flask);
        EXPECT_EQ(p.progressList.size(), c.segments);
    }
}

// Which fields each reset changes: a profile with every field dirty, then each reset.
TEST(PlayerProfile, Resets) {
    auto dirty = [] {
        CPlayerProfile p;
        p.score.value = p.score.target = 500.0f;
        p.progressCounter.value = p.progressCounter.target = 30.0f;
        p.flaskValue = 9.0f;
        p.progressList.push_back(ProgressEntry{1, 2.0f});
        p.coins = p.crystals = 4;
        p.shotsFired = 10;
        p.playTime = 20.0f;
        p.chainsSent = 2;
        p.maxCombo = 3;
        p.lives = 1;
        p.bossBeaten = p.lavaPending = p.recolorPending = p.goldPending = 1;
        p.shotType = 16;
        p.savedChains[0].resize(2);
        p.savedChains[1].resize(1);
        // Neither 0 nor 1, the values the resets write, so a reset that leaves the field alone
        // shows up as 2.
        p.newGame = 2;
        p.gameCompleted = 0;
        p.currentLevel = LevelKey{2, 4, 1};
        p.hintFlags = 0xFF;
        p.backLevel = p.stopLevel = p.pricelLevel = p.destroyLevel = 2;
        p.recolorLevel = p.fireballLevel = p.freezeLevel = p.lightingLevel = 3;
        p.activeEffects = 7;
        p.timedEffects[2] = 3.0f;
        p.difficulty = 2;
        p.fullScreen = 0;
        p.musicVolume = 0.3f;
        p.name = L"Kept";
        p.levelAdvanced = 1;
        p.cheatMode = 1;
        p.lastWasPartial = 1;
        return p;
    };
    enum Reset { Game, Completion, NewGame, Level };
    for (Reset r : {Game, Completion, NewGame, Level}) {
        // Every reset gets a newly dirtied record, so nothing cleared by one can hide a gap in the
        // next.
        CPlayerProfile p = dirty();
        switch (r) {
            case Game:
                p.ResetGame();
                break;
            case Completion:
                p.ResetAfterCompletion();
                break;
            case NewGame:
                p.StartNewGame();
                break;
            case Level:
                p.ResetLevelProgress();
                break;
        }
        SCOPED_TRACE(int(r));
        // The three whole-game resets share the clearing of score, coins, crystals, lives and shot
        // type. ResetLevelProgress keeps those and clears only what belongs to the level being
        // played.
        const bool game = r != Level;
        EXPECT_EQ(p.score.value, game ? 0.0f : 500.0f);
        EXPECT_EQ(p.score.target, game ? 0.0f : 500.0f);
        EXPECT_EQ(p.progressCounter.target, game ? 0.0f : 30.0f);
        // A level reset empties the flask and its segments but leaves the progressCounter target
        // at 30, so the two must not be assumed equal afterwards.
        EXPECT_EQ(p.flaskValue, 0.0f);
        ASSERT_EQ(p.progressList.size(), 1u);
        EXPECT_EQ(p.progressList[0], (ProgressEntry{1, 0.0f}));
        EXPECT_EQ(p.coins, game ? 0 : 4);
        EXPECT_EQ(p.crystals, game ? 0 : 4);
        EXPECT_EQ(p.shotsFired, 0);
        EXPECT_EQ(p.playTime, 0.0f);
        EXPECT_EQ(p.chainsSent, 0);
        EXPECT_EQ(p.maxCombo, 0);
        EXPECT_EQ(p.lives, game ? 5 : 1);
        EXPECT_EQ(p.bossBeaten + p.lavaPending + p.recolorPending + p.goldPending, 0);
        EXPECT_EQ(p.shotType, game ? 0 : 16);
        EXPECT_TRUE(p.savedChains[0].empty() && p.savedChains[1].empty());
        EXPECT_EQ(p.newGame, r == NewGame ? 1 : r == Level ? 2 : 0);
        EXPECT_EQ(p.gameCompleted, r == Completion ? 1 : 0);
        // Only these two go back to world 1, level 1, kind 0. The others stay on the dirty key {2,
        // 4, 1}.
        const bool toStart = r == Completion || r == NewGame;
        EXPECT_EQ(p.currentLevel.world, toStart ? 1 : 2);
        EXPECT_EQ(p.currentLevel.level, toStart ? 1 : 4);
        EXPECT_EQ(p.currentLevel.kind, toStart ? 0 : 1);
        // Hints and bought upgrades outlast finishing the game; only StartNewGame clears them. One
        // upgrade from each dirty group, 2 and 3, stands for the eight.
        EXPECT_EQ(p.hintFlags, r == NewGame ? 0u : 0xFFu);
        EXPECT_EQ(p.backLevel, r == NewGame ? 0 : 2);
        EXPECT_EQ(p.lightingLevel, r == NewGame ? 0 : 3);
        // The mask and the timed entries are not cleared together: StartNewGame zeroes the mask
        // but keeps the entry, while ResetLevelProgress clears both.
        EXPECT_EQ(p.activeEffects, r == NewGame || r == Level ? 0u : 7u);
        EXPECT_EQ(p.timedEffects.size(), r == Level ? 0u : 1u);
        // never touched by a reset
        EXPECT_EQ(p.difficulty, 2);
        EXPECT_EQ(p.fullScreen, 0);
        EXPECT_EQ(p.musicVolume, 0.3f);
        EXPECT_EQ(p.name, L"Kept");
        EXPECT_EQ(p.levelAdvanced, 1);
        EXPECT_EQ(p.cheatMode, 1);
        EXPECT_EQ(p.lastWasPartial, 1);
    }
}

}  // namespace

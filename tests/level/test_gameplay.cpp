// "Gonfig\gameplay.txt": levels, parameters with their defaults, level lines and multipliers,
// the start level and the chains of the special levels.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "level/level_table.h"
#include "player/player_profile.h"

namespace {

// Feeds small gameplay texts to CLevelTable and checks the level list, the difficulty parameters,
// the start level and the boss chains that come out. Most tests put one record after this shared
// list, because parameters reach only levels that are already listed. Each *A line gives world,
// level, scene and kind, so the list holds 1-1, 1-2, 1-3 of kind 1 and 2-1 of kind 2. Load parses
// a text, and Block then picks one difficulty of one level. The last test reads the campaign's own
// files and walks each level through shape loading and conversion.
const char* kLevels = R"(
*FON_LEVEL {
	*L {
		*A 1 1 1 0
		*A 1 2 2 0
		*A 1 3 3 1
		*A 2 1 25 2
	}
}
)";

// Parses from memory through the reader overload of LoadGameplay, so these cases need no file. The
// table is returned by value, and each case starts from a fresh one.
CLevelTable Load(const std::string& text) {
    CLevelTable table;
    CKeywordReader reader(KeywordSource::Text, text);
    table.LoadGameplay(reader);
    return table;
}

using Key = LevelKey;

// Difficulty 0 is easy, 1 normal and 2 hard. The kind in the key can stay 0 because lookups go by
// world and level alone. The reference points into the table, so the table must outlive it.
const DifficultyParams& Block(CLevelTable& t, int world, int level, int difficulty) {
    return t.Record(LevelKey{world, level, 0}).difficulties[difficulty];
}

TEST(GameplayFile, LevelListRecordsAndOrder) {
    CLevelTable t = Load(R"(*FON_LEVEL {
	*L {
		*A 2 1 4 0
		*A 1 2 2 2
		*A 1 1 1 0
		*A 2 2 25 1
	}
})");
    ASSERT_EQ(t.levelList.size(), 4u);
    // The lines come in the order 2-1, 1-2, 1-1, 2-2, but the list is sorted by world and then
    // level.
    const int expected[][3] = {{1, 1, 0}, {1, 2, 2}, {2, 1, 0}, {2, 2, 1}};  // world, level, kind
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.levelList[i].world, expected[i][0]);
        EXPECT_EQ(t.levelList[i].level, expected[i][1]);
        EXPECT_EQ(t.levelList[i].kind, expected[i][2]);
    }
    // levelOrder keeps the position of the line in the file, counted from 0, unlike the sorted
    // list. The parentheses around the key are needed: square brackets do not shield commas from
    // the macro, which would otherwise see extra arguments.
    EXPECT_EQ(t.levelOrder[(Key{2, 1, 0})], 0);
    EXPECT_EQ(t.levelOrder[(Key{1, 2, 0})], 1);
    EXPECT_EQ(t.levelOrder[(Key{1, 1, 0})], 2);
    // The level was listed with kind 1 and is found with kind 0; the record's own key keeps the
    // real kind.
    const LevelRecord& boss = t.levels.at(LevelKey{2, 2, 0});
    // Scene 25 gets a snake picture, while scene 2 below gets the picture numbered 02.
    EXPECT_EQ(boss.backgroundImage, "Graphics\\Fon_Snake_01.jpg");
    EXPECT_TRUE(boss.isSnakeLevel);
    EXPECT_EQ(boss.scene, 25);
    EXPECT_EQ(boss.key.kind, 1);
    EXPECT_EQ(t.levels.at(LevelKey{1, 2, 0}).backgroundImage, "Graphics\\Fon_02.jpg");
    EXPECT_FALSE(t.levels.at(LevelKey{1, 2, 0}).isSnakeLevel);
    // Without START_LEVEL the start levels stay at (1, 1).
    EXPECT_EQ(t.startLevel.OrderValue(), 11);
    EXPECT_EQ(t.resolvedStartLevel.OrderValue(), 11);
}

// One parameter record after the level list of kLevels; the value asked for at (world, level).
TEST(GameplayFile, ParameterCases) {
    // A record is applied in steps. The value after *T goes to all listed levels, then the *X
    // lines replace it for one level, or for a whole world when the level is 0. Normal and hard
    // are then computed from the easy value, and easy is multiplied last. With 10 and multipliers
    // 2, 3 and 4 this gives 20, 30 and 40; multiplying easy first would give 20, 60 and 80.
    const struct {
        const char* what;
        const char* record;
        int world, level;
        // Products are truncated toward zero. A float 1.3 is slightly below 1.3, so 20 times it in
        // double is 25.999999 and becomes 25. Values beyond the int range stop at INT_MAX, since
        // converting them directly would be undefined.
        int CountBall[3];  // easy, normal, hard of COUNT_BALL (unless the record is about another
                           // key)
    } counts[] = {
        {"default only", "*COUNT_BALL {\n*T 30 {\n}\n}", 1, 2, {30, 30, 30}},
        {"hard multiplier truncates the double product",
         "*COUNT_BALL {\n*T 20 {\n}\n*MULT_HARD 1.3\n}",
         1,
         1,
         {20, 20, 25}},
        {"level line", "*COUNT_BALL {\n*T 20 {\n*X 1 2 33\n}\n}", 1, 2, {33, 33, 33}},
        {"level line leaves others", "*COUNT_BALL {\n*T 20 {\n*X 1 2 33\n}\n}", 1, 1, {20, 20, 20}},
        {"level 0 sets the world", "*COUNT_BALL {\n*T 20 {\n*X 1 0 44\n}\n}", 1, 3, {44, 44, 44}},
        {"level 0 leaves other worlds",
         "*COUNT_BALL {\n*T 20 {\n*X 1 0 44\n}\n}",
         2,
         1,
         {20, 20, 20}},
        {"later line overrides",
         "*COUNT_BALL {\n*T 20 {\n*X 1 0 44\n*X 1 3 12\n}\n}",
         1,
         3,
         {12, 12, 12}},
        {"no default keeps the record's",
         "*COUNT_BALL {\n*T {\n*X 1 1 9\n}\n}",
         1,
         2,
         {20, 20, 20}},
        {"real in an integer field truncates",
         "*COUNT_BALL {\n*T 25.9 {\n}\n}",
         1,
         1,
         {25, 25, 25}},
        {"multipliers from E, easy last",
         "*COUNT_BALL {\n*T 10 {\n}\n*MULT_EASY 2.0\n*MULT_NORMAL 3.0\n*MULT_HARD 4.0\n}",
         1,
         1,
         {20, 30, 40}},
        {"integer multipliers",
         "*COUNT_BALL {\n*T 10 {\n}\n*MULT_NORMAL 2\n*MULT_HARD 3\n}",
         1,
         1,
         {10, 20, 30}},
        {"last multiplier of a name counts",
         "*COUNT_BALL {\n*T 10 {\n}\n*MULT_HARD 2.0\n*MULT_HARD 5.0\n}",
         1,
         1,
         {10, 10, 50}},
        {"multiplier below one",
         "*COUNT_BALL {\n*T 10 {\n}\n*MULT_NORMAL 0.55\n}",
         1,
         1,
         {10, 5, 10}},
        {"negative value truncates toward zero",
         "*COUNT_BALL {\n*T -7 {\n}\n*MULT_HARD 1.5\n}",
         1,
         1,
         {-7, -7, -10}},
        {"huge value clamps",
         "*COUNT_BALL {\n*T 1.0e30 {\n}\n*MULT_HARD 1000.0\n}",
         1,
         1,
         {INT_MAX, INT_MAX, INT_MAX}},
        {"multiplier of a huge integer clamps",
         "*COUNT_BALL {\n*T 2000000000 {\n}\n*MULT_HARD 2\n}",
         1,
         1,
         {2000000000, 2000000000, INT_MAX}},
        {"key twice multiplies easy twice",
         "*COUNT_BALL {\n*T 10 {\n}\n*MULT_EASY 2.0\n*MULT_HARD 3.0\n}\n*COUNT_BALL {\n*T {\n*X 1 "
         "2 10\n}\n*MULT_EASY 2.0\n*MULT_HARD 3.0\n}",
         1,
         1,
         {40, 20, 60}},
        {"key twice, line set anew",
         "*COUNT_BALL {\n*T 10 {\n}\n*MULT_EASY 2.0\n*MULT_HARD 3.0\n}\n*COUNT_BALL {\n*T {\n*X 1 "
         "2 10\n}\n*MULT_EASY 2.0\n*MULT_HARD 3.0\n}",
         1,
         2,
         {20, 10, 30}},
        {"short level line skipped",
         "*COUNT_BALL {\n*T 20 {\n*X 1 2\n*X 1\n}\n}",
         1,
         2,
         {20, 20, 20}},
        {"line for an unlisted level creates nothing",
         "*COUNT_BALL {\n*T 20 {\n*X 5 5 99\n}\n}",
         1,
         1,
         {20, 20, 20}},
        {"level number out of range",
         "*COUNT_BALL {\n*T 20 {\n*X 1 2147483647 9\n*X 1 -1 9\n*X 1 12 9\n}\n}",
         1,
         2,
         {20, 20, 20}},
        {"first value not a table", "*COUNT_BALL 12 {\n*X 1 1 3\n}", 1, 1, {20, 20, 20}},
        {"no values at all", "*COUNT_BALL", 1, 1, {20, 20, 20}},
        {"case matters", "*count_ball {\n*T 30 {\n}\n}", 1, 1, {20, 20, 20}},
    };
    // The cases with a key given twice show that a second record works on what the first left. At
    // 1-1 the first leaves easy 20; the second has no default, so normal becomes 20, hard 20 x 3 =
    // 60 and easy 20 x 2 = 40. At 1-2 the *X line sets easy back to 10, which gives 20, 10 and 30.
    for (const auto& c : counts) {
        // The level list comes first so that the record finds levels to fill. Where a record
        // changes nothing, the expected 20 is the field's own default.
        CLevelTable t = Load(std::string(kLevels) + c.record + "\n");
        SCOPED_TRACE(c.what);
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(Block(t, c.world, c.level, d).COUNT_BALL, c.CountBall[d]) << d;
        // Parameter lines must not create levels. A line for 5-5 is dropped, and so is level 12 of
        // world 1, whose order value 1 x 10 + 12 = 22 would equal that of 2-2.
        EXPECT_EQ(t.levels.size(), 4u);
    }
}

TEST(GameplayFile, WholeAndRealKinds) {
    // INC_KOLBA is kept in a float but holds whole numbers: 150.7 is stored as 150 and 99.9 as 99.
    // BEGIN_SPEED keeps its fraction. The second INC_KOLBA record has no default, so it sets a new
    // base only for 1-3, yet its multiplier reaches the other levels too.
    CLevelTable t =
        Load(std::string(kLevels) +
             "*INC_KOLBA {\n*T 150.7 {\n*X 1 2 99.9\n}\n}\n"
             "*INC_KOLBA {\n*T {\n*X 1 3 10\n}\n*MULT_HARD 1.55\n}\n"
             "*BEGIN_SPEED {\n*T 1.1 {\n}\n*MULT_HARD 1.3\n}\n"
             "*SCORE_LEVEL {\n*T 2 {\n}\n*MULT_NORMAL 0.5\n}\n"
             "*BOSS_YELLOW_DEGSEC {\n*T 30.0 {\n}\n}\n*BOSS_YELLOW_SPEED {\n*T 40.0 {\n}\n}\n");
    // The product 232.5 is truncated as well, which leaves 232. Easy and normal stay at 150
    // because only hard has a multiplier.
    for (int d = 0; d < 3; ++d)
        EXPECT_EQ(Block(t, 1, 1, d).INC_KOLBA, d == 2 ? 232.0f : 150.0f) << d;  // 150 x 1.55
    EXPECT_EQ(Block(t, 1, 2, 0).INC_KOLBA, 99.0f);
    EXPECT_EQ(Block(t, 1, 3, 2).INC_KOLBA, 15.0f);  // 10 x 1.55 = 15.5, truncated
    EXPECT_EQ(Block(t, 1, 1, 0).BEGIN_SPEED, 1.1f);
    // For a real field the product is kept as it is, with no truncation.
    EXPECT_EQ(Block(t, 1, 1, 2).BEGIN_SPEED, 1.1f * 1.3f);
    // A default reaches both worlds, so 2-1 has 2 x 0.5 = 1 on normal.
    EXPECT_EQ(Block(t, 2, 1, 1).SCORE_LEVEL, 1.0f);
    EXPECT_EQ(Block(t, 2, 1, 0).BOSS_YELLOW_DEGSEC, 30.0f);
    EXPECT_EQ(Block(t, 2, 1, 0).BOSS_YELLOW_SPEED, 40.0f);
    // untouched fields keep the record defaults
    EXPECT_EQ(Block(t, 1, 1, 1).COLOR_BALL, 4);
    EXPECT_EQ(Block(t, 1, 1, 2).CHAIN_TIME, 120.0f);
}

// Every key reaches its own field.
TEST(GameplayFile, EveryKeyFillsItsField) {
    // Each row sets exactly one of the two member pointers, and the null one tells the loop which
    // type the field has. A new parameter needs a row here and a new count in the assertion below.
    const struct {
        const char* key;
        int DifficultyParams::*intField;
        float DifficultyParams::*floatField;
    } keys[] = {
        {"COLOR_BALL", &DifficultyParams::COLOR_BALL, nullptr},
        {"COUNT_BALL", &DifficultyParams::COUNT_BALL, nullptr},
        {"INC_KOLBA", nullptr, &DifficultyParams::INC_KOLBA},
        {"EQUAL_BALL", &DifficultyParams::EQUAL_BALL, nullptr},
        {"BONUS_AVERAGE", nullptr, &DifficultyParams::BONUS_AVERAGE},
        {"COIN_AVERAGE", nullptr, &DifficultyParams::COIN_AVERAGE},
        {"CRYSTALS_AVERAGE", nullptr, &DifficultyParams::CRYSTALS_AVERAGE},
        {"BEGIN_SPEED", nullptr, &DifficultyParams::BEGIN_SPEED},
        {"FON_DISTANCE_FOR_NORMAL_SPEED", &DifficultyParams::FON_DISTANCE_FOR_NORMAL_SPEED,
         nullptr},
        {"NORMAL_SPEED", nullptr, &DifficultyParams::NORMAL_SPEED},
        {"END_SPEED", nullptr, &DifficultyParams::END_SPEED},
        {"CHAIN_TIME", nullptr, &DifficultyParams::CHAIN_TIME},
        {"DEST_FOR_BONUS", &DifficultyParams::DEST_FOR_BONUS, nullptr},
        {"SCORE_LEVEL", nullptr, &DifficultyParams::SCORE_LEVEL},
        {"BOSS_TIME_ACCELERATION", nullptr, &DifficultyParams::BOSS_TIME_ACCELERATION},
        {"BOSS_TIME_CREISER", nullptr, &DifficultyParams::BOSS_TIME_CREISER},
        {"BOSS_TIME_CREISER_MAX", nullptr, &DifficultyParams::BOSS_TIME_CREISER_MAX},
        {"BOSS_TIME_FIRE", nullptr, &DifficultyParams::BOSS_TIME_FIRE},
        {"BOSS_GREEN_SPEED", nullptr, &DifficultyParams::BOSS_GREEN_SPEED},
        {"BOSS_GREEN_DEGSEC", nullptr, &DifficultyParams::BOSS_GREEN_DEGSEC},
        {"BOSS_BLACK_SPEED", nullptr, &DifficultyParams::BOSS_BLACK_SPEED},
        {"BOSS_BLACK_DEGSEC", nullptr, &DifficultyParams::BOSS_BLACK_DEGSEC},
        {"BOSS_CYAN_SPEED", nullptr, &DifficultyParams::BOSS_CYAN_SPEED},
        {"BOSS_CYAN_DEGSEC", nullptr, &DifficultyParams::BOSS_CYAN_DEGSEC},
        {"BOSS_RED_SPEED", nullptr, &DifficultyParams::BOSS_RED_SPEED},
        {"BOSS_BLUE_SPEED", nullptr, &DifficultyParams::BOSS_BLUE_SPEED},
        {"BOSS_YELLOW_DEGSEC", nullptr, &DifficultyParams::BOSS_YELLOW_DEGSEC},
        {"BOSS_YELLOW_SPEED", nullptr, &DifficultyParams::BOSS_YELLOW_SPEED},
    };
    ASSERT_EQ(std::size(keys), 28u);
    for (const auto& k : keys) {
        // The value 7 and the multiplier 2 are whole, so int and float fields can share one
        // expectation: 7 on easy and normal, 14 on hard.
        CLevelTable t =
            Load(std::string(kLevels) + "*" + k.key + " {\n*T 7 {\n}\n*MULT_HARD 2\n}\n");
        const DifficultyParams defaults;
        for (int d = 0; d < 3; ++d) {
            // Starts from a default block and changes the one field. Comparing whole blocks also
            // catches a key that writes into a second field.
            DifficultyParams expected = defaults;
            if (k.intField)
                expected.*k.intField = d == 2 ? 14 : 7;
            else
                expected.*k.floatField = d == 2 ? 14.0f : 7.0f;
            // Level 1-3 has no line of its own in the record, so the value arrives through the
            // default.
            EXPECT_EQ(Block(t, 1, 3, d), expected) << k.key << " " << d;
        }
    }
}

TEST(GameplayFile, ParameterBeforeTheLevelListChangesNothing) {
    // Parameters are written into the records that exist when the line is read. Here none do, and
    // the levels listed afterwards start with plain defaults; neither the 50, the line for 1-1 nor
    // the multiplier is kept for later.
    CLevelTable t =
        Load(std::string("*COUNT_BALL {\n*T 50 {\n*X 1 1 60\n}\n*MULT_HARD 2.0\n}\n") + kLevels);
    for (int d = 0; d < 3; ++d) EXPECT_EQ(Block(t, 1, 1, d), DifficultyParams{});
}

TEST(GameplayFile, StartLevel) {
    // start is what the file says, while resolved is the listed level it names, including that
    // level's kind. If the level is not listed, resolved stays at 1-1: 4-4 is remembered as the
    // start level but resolves to 1-1.
    const struct {
        const char* records;
        LevelKey start, resolved;
    } cases[] = {
        {"*START_LEVEL 1 3\n", {1, 3, 0}, {1, 3, 1}},
        {"*START_LEVEL 2 1\n*START_LEVEL 1 2\n", {1, 2, 0}, {1, 2, 0}},  // the last one counts
        {"*START_LEVEL 4 4\n", {4, 4, 0}, {1, 1, 0}},                    // not listed
        {"*START_LEVEL 1\n", {1, 1, 0}, {1, 1, 0}},                      // malformed: skipped
        {"*START_LEVEL 2.0 1\n", {2, 1, 0}, {2, 1, 2}},                  // a real reads truncated
    };
    for (const auto& c : cases) {
        CLevelTable t = Load(std::string(kLevels) + c.records);
        SCOPED_TRACE(c.records);
        EXPECT_EQ(t.startLevel.world, c.start.world);
        EXPECT_EQ(t.startLevel.level, c.start.level);
        EXPECT_EQ(t.resolvedStartLevel.world, c.resolved.world);
        EXPECT_EQ(t.resolvedStartLevel.level, c.resolved.level);
        // The file gives only world and level, so the kind must come from the level list: 1-3
        // resolves to kind 1 and 2-1 to kind 2.
        EXPECT_EQ(t.resolvedStartLevel.kind, c.resolved.kind);
        // A player read under this table lands on the resolved start level, or keeps its own
        // level when that is 1-1 (a start level naming no listed level moves nobody).
        CPlayerProfile p;
        p.currentLevel = LevelKey{1, 2, 0};
        // The profile starts at 1-2, so when the table resolves to 1-1 the expected order value
        // remains 12 instead of dropping to 11.
        ApplyStartLevel(p, t);
        const bool moves = !(c.resolved == LevelKey{1, 1, 0});
        EXPECT_EQ(p.currentLevel.OrderValue(), moves ? c.resolved.OrderValue() : 12);
        EXPECT_EQ(p.currentLevel.kind, moves ? c.resolved.kind : 0);
    }
}

// A level listed twice is one step of the order: its next level is the level after it, not
// itself, and the later line decides its kind and scene.
TEST(GameplayFile, RepeatedLevelsAreListedOnce) {
    CLevelTable t = Load(R"(*FON_LEVEL {
	*L {
		*A 1 1 1 0
		*A 1 2 2 0
		*A 1 2 3 3
		*A 1 3 4 0
	}
}
*FON_LEVEL {
	*L {
		*A 1 1 5 0
	}
})");
    // Six lines name three different levels: 1-2 appears twice in one record, and 1-1 appears
    // again in a second one.
    ASSERT_EQ(t.levelList.size(), 3u);
    EXPECT_EQ(t.levelList[1].OrderValue(), 12);
    EXPECT_EQ(t.levelList[1].kind, 3);
    EXPECT_EQ(t.levels.at(LevelKey{1, 2, 0}).scene, 3);
    EXPECT_EQ(t.levels.at(LevelKey{1, 2, 0}).key.kind, 3);
    // The later *FON_LEVEL record updates the level already there, so its scene changes from 1 to
    // 5 and no new entry is added.
    EXPECT_EQ(t.levels.at(LevelKey{1, 1, 0}).scene, 5);
    const struct {
        LevelKey from;
        int next;  // world * 10 + level, 0 for none
    } cases[] = {{{1, 1, 0}, 12}, {{1, 2, 3}, 13}, {{1, 3, 0}, 0}};
    // If 1-2 were in the list twice, the level after it would be 1-2 again and play could not move
    // on. After the last level there is no next one, written as 0 here.
    for (const auto& c : cases) {
        const std::optional<LevelKey> next = t.NextLevel(c.from);
        EXPECT_EQ(next ? next->OrderValue() : 0, c.next) << c.from.OrderValue();
    }
    // The map places each sign by the level's last line within its record.
    EXPECT_EQ(t.levelOrder.at(LevelKey{1, 2, 0}), 2);
    // Positions restart with each *FON_LEVEL record. Counting on from the four lines of the first
    // record would give 4 instead of 0.
    EXPECT_EQ(t.levelOrder.at(LevelKey{1, 1, 0}), 0);
}

TEST(GameplayFile, BossChains) {
    // Each *S names a level by world and level, *CHAIN lines add strings and *MONETA sets a
    // number. Unknown keys such as *OTHER are passed over without ending the record.
    CLevelTable t = Load(std::string(kLevels) + R"(*BOSS_CHAIN {
	*S 1 3 {
		*CHAIN 1 "012"
		*CHAIN 2 "ab"
		*MONETA 10
		*OTHER 5
		*MONETA 20
	}
	*S 2 1 {
		*CHAIN 1 "0"
	}
	*S 1 3 {
		*CHAIN 1 "77777"
		*MONETA 3
	}
	*S {
		*CHAIN 1 "9"
	}
}
)");
    // Four *S records leave two entries: 1-3 is given twice, and the one without a level is
    // skipped.
    ASSERT_EQ(t.bossChains.size(), 2u);
    const BossChain& first = t.bossChains.at(LevelKey{1, 3, 0});  // replaced by the later record
    // Replacing means the whole entry. No chain of the earlier record is left, and moneta is 3
    // rather than the 20 read before.
    EXPECT_EQ(first.chains, std::vector<std::string>{"77777"});
    EXPECT_EQ(first.totalLength, 5);
    EXPECT_EQ(first.moneta, 3);
    const BossChain& second = t.bossChains.at(LevelKey{2, 1, 0});
    // A record without *MONETA gets 0.
    EXPECT_EQ(second.moneta, 0);
    EXPECT_EQ(second.totalLength, 1);

    // Loads the two-chain record by itself, because in the table above the later record for 1-3
    // has replaced it.
    CLevelTable two = Load(std::string(kLevels) +
                           "*BOSS_CHAIN {\n*S 1 3 {\n*CHAIN 1 \"012\"\n*CHAIN 2 \"ab\"\n"
                           "*MONETA 10\n*MONETA 20\n}\n}\n");
    const BossChain& c = two.bossChains.at(LevelKey{1, 3, 0});
    EXPECT_EQ(c.chains, (std::vector<std::string>{"012", "ab"}));
    // The total counts the characters of all chains, 3 for "012" and 2 for "ab". Of two *MONETA
    // lines the last one counts.
    EXPECT_EQ(c.totalLength, 5);
    EXPECT_EQ(c.moneta, 20);
}

TEST(GameplayFile, MalformedLevelLines) {
    // Two kinds of damage are mixed here. A line with too few numbers, world 0 or level 12 is
    // dropped whole, while a scene of 99 or -3 costs the level only its scene. The leftovers after
    // the list, such as a bare number, an unknown key, a stray brace and a key at the end of the
    // text, must not stop the reader or disturb the levels read before.
    CLevelTable t = Load(R"(*FON_LEVEL {
	*L {
		*A 1 1 1
		*A 1 12 1 0
		*A 0 2 1 0
		*A 1 4 99 0
		*A 1 5 -3 0
		"text"
		*A 1 6 6 0
	}
}
*FON_LEVEL 3
*UNKNOWN_KEY {
	*T 5 {
	}
}
}
*FON_LEVEL
)");
    ASSERT_EQ(t.levelList.size(), 3u);  // (1, 4), (1, 5) and (1, 6)
    EXPECT_EQ(t.levels.count(LevelKey{1, 1, 0}), 0u);
    const LevelRecord& noScene = t.levels.at(LevelKey{1, 4, 0});
    // Scene 0 means no scene, and no background picture is set for it.
    EXPECT_EQ(noScene.scene, 0);
    EXPECT_TRUE(noScene.backgroundImage.empty());
    EXPECT_EQ(t.levels.at(LevelKey{1, 5, 0}).scene, 0);
    // Dropped lines take no position: 1-4 is 0, 1-5 is 1 and 1-6 is 2, although 1-6 is the seventh
    // entry in the text.
    EXPECT_EQ(t.levelOrder.at(LevelKey{1, 6, 0}), 2);
}

TEST(GameplayFile, MissingFileLeavesTheTableEmpty) {
    CLevelTable t;
    // A file that cannot be opened is no error for the caller. The table stays as constructed,
    // with both start levels at 1-1.
    t.LoadGameplay("Gonfig\\no such file.txt");
    EXPECT_TRUE(t.levels.empty());
    EXPECT_TRUE(t.levelList.empty());
    EXPECT_EQ(t.startLevel.OrderValue(), 11);
    EXPECT_EQ(t.resolvedStartLevel.OrderValue(), 11);
}

// The campaign shipped in data/: two worlds with a normal, a combo and a boss level, each with
// shapes and the parameters a level needs.
TEST(GameplayFile, ShippedCampaign) {
    CLevelTable t;
    t.LoadGameplay("Gonfig\\gameplay.txt");
    t.LoadLevelNames("Gonfig\\nameLevels.txt");
    ASSERT_GE(t.levelList.size(), 3u);
    std::set<int> worlds, kinds;
    int underMask = 0;
    for (const LevelKey& key : t.levelList) {
        worlds.insert(key.world);
        kinds.insert(key.kind);
        SCOPED_TRACE(key.OrderValue());
        // Must be a reference: LoadLevelShapes fills the record inside the table, and a copy taken
        // here would stay without shapes.
        LevelRecord& record = t.Record(key);
        EXPECT_GE(record.scene, 1);
        EXPECT_FALSE(record.backgroundImage.empty());
        t.LoadLevelShapes(key);
        EXPECT_FALSE(record.shapes.empty());
        // Conversion turns the loaded shapes into path segments, so it has to follow
        // LoadLevelShapes and come before pathSegments is read.
        record.ConvertShapes();
        ASSERT_FALSE(record.pathSegments.empty());
        EXPECT_LE(record.pathSegments.size(), 2u);  // at most two chains run
        for (const std::vector<PathSegment>& path : record.pathSegments) {
            // The assertion also protects the call to back() below, which is undefined for an
            // empty path.
            ASSERT_GE(path.size(), 2u);
            for (const PathSegment& s : path) underMask += s.value > 0.0f;  // balls on layer 9
            // every path ends at its well inside the screen, clear of the launcher's line
            const Vec2 well = path.back().P3;
            EXPECT_GT(well.x, 40.0f);
            EXPECT_LT(well.x, 760.0f);
            EXPECT_GT(well.y, 40.0f);
            EXPECT_LT(well.y, 470.0f);
            // Segments may begin up to 100 units beyond the left or right edge, so a chain can
            // enter from outside the picture. Vertically they have to stay between 0 and 480.
            for (const PathSegment& s : path) {
                EXPECT_GT(s.P0.x, -100.0f);
                EXPECT_LT(s.P0.x, 900.0f);
                EXPECT_GT(s.P0.y, 0.0f);
                EXPECT_LT(s.P0.y, 480.0f);
            }
        }
        // Multipliers act on each difficulty separately, and truncation could bring a small whole
        // value down to 0, so all three blocks are checked.
        for (int d = 0; d < 3; ++d) {
            const DifficultyParams& p = record.difficulties[d];
            EXPECT_GT(p.COUNT_BALL, 0);
            EXPECT_GE(p.COLOR_BALL, 2);
            EXPECT_GT(p.INC_KOLBA, 0.0f);
            EXPECT_GT(p.SCORE_LEVEL, 0.0f);
            EXPECT_GT(p.NORMAL_SPEED, 0.0f);
        }
        // A level of any kind other than 0 takes its chains from bossChains; the count is asserted
        // first because at() throws for a missing key.
        if (key.kind != 0) {
            ASSERT_EQ(t.bossChains.count(key), 1u);
            EXPECT_FALSE(t.bossChains.at(key).chains.empty());
            EXPECT_GT(t.bossChains.at(key).moneta, 0);
        }
        // Names are found by scene number, counted from 1, and not by the level's place in the
        // list: scene 3 uses levelNames[2]. The size is asserted before the element is read.
        ASSERT_GE(int(t.levelNames.size()), record.scene);
        EXPECT_NE(t.levelNames[record.scene - 1].texts[0], L" ");
    }
    EXPECT_GE(worlds.size(), 2u);
    // The campaign has to contain all four kinds, 0 to 3, so that each one can be reached in play.
    EXPECT_TRUE(kinds.count(0) && kinds.count(1) && kinds.count(2) && kinds.count(3));
    EXPECT_GT(underMask, 0) << "some chain runs under its level's mask";
    // A start level of 1-1 moves nobody, so players keep the level stored in their profile.
    EXPECT_EQ(t.resolvedStartLevel.OrderValue(), 11);
}

}  // namespace

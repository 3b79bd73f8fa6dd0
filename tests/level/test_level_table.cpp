// The level table: key order, next level, default records, level names and level shapes.
#include <gtest/gtest.h>

#include "level/level_table.h"
#include "player/player_profile.h"
#include "support/player_home.h"

namespace {

// Checks the level table from its keys up to the shapes loaded for a level. Keys compare by world
// * 10 + level, and NextLevel follows that order. Looking up an unknown key adds a default entry,
// so a read can change the table. The name and shape parsers get small texts, while the last test
// reads the gameplay file and loads and converts the shapes of its first level twice. One test
// works on the live profile and puts its fields back afterwards.
TEST(LevelKey, OrderAndEqualityIgnoreTheKind) {
    const struct {
        LevelKey a, b;
        bool equal, less;
    } cases[] = {
        {{1, 3, 0}, {1, 3, 1}, true, false},
        {{1, 12, 0}, {2, 2, 0}, true, false},  // why level numbers stay within 0..9
        {{1, 9, 0}, {2, 0, 0}, false, true},
        {{2, 1, 3}, {1, 9, 0}, false, false},
        {{9999, 9, 0}, {214748364, 7, 0}, false, true},  // no overflow for large worlds
    };
    // In order values, 1-12 and 2-2 both give 22 and so count as equal, 1-9 gives 19 and 2-0 gives
    // 20, and 214748364 * 10 + 7 is 2147483647, exactly the largest 32-bit int.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.OrderValue() << " " << c.b.OrderValue();
        EXPECT_EQ(c.a < c.b, c.less) << c.a.OrderValue() << " " << c.b.OrderValue();
    }
    std::map<LevelKey, int> m;
    m[LevelKey{1, 3, 0}] = 1;
    m[LevelKey{1, 3, 1}] = 2;
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(m.begin()->second, 2);
}

TEST(LevelTable, NextLevel) {
    CLevelTable t;
    // The order values are 11, 19, 21 and 30. An unlisted 1-5 is 15, so the first larger one, 19,
    // comes next.
    t.levelList = {{1, 1, 0}, {1, 9, 2}, {2, 1, 1}, {3, 0, 0}};
    const struct {
        LevelKey from;
        bool has;
        LevelKey next;
    } cases[] = {
        {{1, 1, 0}, true, {1, 9, 2}},
        {{1, 9, 0}, true, {2, 1, 1}},  // found by world and level; the next keeps its own kind
        {{2, 1, 1}, true, {3, 0, 0}},
        {{3, 0, 0}, false, {}},        // the last has none
        {{1, 5, 0}, true, {1, 9, 2}},  // not listed: the next listed level in order
        {{0, 4, 0}, true, {1, 1, 0}},
        {{7, 7, 0}, false, {}},
    };
    for (const auto& c : cases) {
        const std::optional<LevelKey> next = t.NextLevel(c.from);
        ASSERT_EQ(next.has_value(), c.has) << c.from.OrderValue();
        if (c.has) {
            EXPECT_EQ(next->OrderValue(), c.next.OrderValue());
            EXPECT_EQ(next->kind, c.next.kind);
        }
    }
    EXPECT_FALSE(CLevelTable{}.NextLevel(LevelKey{1, 1, 0}).has_value());
}

TEST(LevelTable, UnknownKeysGetDefaultRecordsAndOrders) {
    CLevelTable t;
    LevelRecord& r = t.Record(LevelKey{4, 5, 2});
    EXPECT_EQ(r.key.world, 4);
    EXPECT_EQ(r.key.kind, 2);
    EXPECT_EQ(r.scene, 0);
    for (const DifficultyParams& p : r.difficulties) {
        EXPECT_EQ(p.COUNT_BALL, 20);
        EXPECT_EQ(p.COLOR_BALL, 4);
        EXPECT_EQ(p.CHAIN_TIME, 120.0f);
        EXPECT_EQ(p.INC_KOLBA, 0.0f);
    }
    EXPECT_EQ(t.levels.size(), 1u);
    EXPECT_EQ(t.LevelOrder(LevelKey{8, 8, 0}), 0);
    // Asking for an order also stores the 0 it returns.
    EXPECT_EQ(t.levelOrder.count(LevelKey{8, 8, 0}), 1u);
}

TEST(LevelTable, CurrentLevelFollowsTheLiveProfile) {
    CTempPlayerHome home;
    CPlayerProfile& live = GetPlayerProfile();
    const LevelKey savedLevel = live.currentLevel;
    const int savedDifficulty = live.difficulty;
    live.currentLevel = LevelKey{98, 1, 0};
    LevelRecord& record = GetCurrentLevel();
    EXPECT_EQ(&record, &GetLevelTable().levels.at(LevelKey{98, 1, 0}));
    record.difficulties[HARD].COUNT_BALL = 77;
    live.difficulty = HARD;
    EXPECT_EQ(GetCurrentLevel().GetDifficultyParams().COUNT_BALL, 77);
    live.difficulty = 5;  // out of range reads as EASY
    EXPECT_EQ(GetCurrentLevel().GetDifficultyParams().COUNT_BALL, 20);
    live.currentLevel = savedLevel;
    live.difficulty = savedDifficulty;
}

TEST(LevelTable, StartLevelMovesEveryReadPlayer) {
    CLevelTable table;
    table.startLevel = LevelKey{2, 3, 0};
    // The kind differs from the one in startLevel, so the checks show that the resolved key is
    // what the player receives.
    table.resolvedStartLevel = LevelKey{2, 3, 1};
    CPlayerProfile p;
    p.currentLevel = LevelKey{1, 5, 0};
    ApplyStartLevel(p, table);
    EXPECT_EQ(p.currentLevel.world, 2);
    EXPECT_EQ(p.currentLevel.level, 3);
    EXPECT_EQ(p.currentLevel.kind, 1);

    CLevelTable plain;  // no START_LEVEL: (1, 1) never moves a player
    p.currentLevel = LevelKey{1, 5, 0};
    ApplyStartLevel(p, plain);
    EXPECT_EQ(p.currentLevel.level, 5);

    CLevelTable unlisted;  // START_LEVEL names no listed level: it resolves to 1-1, nobody moves
    unlisted.startLevel = LevelKey{4, 4, 0};
    // resolvedStartLevel keeps its default here, so the player stays on 1-5, whose order value is
    // 1 * 10 + 5 = 15.
    ApplyStartLevel(p, unlisted);
    EXPECT_EQ(p.currentLevel.OrderValue(), 15);
}

TEST(SceneNames, Table) {
    // Scenes 1 to 24 use the number itself in two digits. The snake scenes, 25 to 36, are numbered
    // from 1 again, so 36 gives 36 - 24 = 12. Numbers outside 1 to 36 give an empty name.
    const struct {
        int scene;
        const char* name;
    } cases[] = {{1, "Fon_01"},        {9, "Fon_09"}, {24, "Fon_24"}, {25, "Fon_Snake_01"},
                 {36, "Fon_Snake_12"}, {0, ""},       {37, ""},       {-5, ""}};
    for (const auto& c : cases) EXPECT_EQ(SceneName(c.scene), c.name) << c.scene;
}

TEST(LevelNames, Entries) {
    using E = LevelNameEntry;
    // Each text line is added with one space after it, so A and B become "A B ". A digit line
    // starts an entry, but the first one takes over the entry already open, which is why "pre" and
    // A end up together. A "|" switches to the second text. With a byte-order mark in front, "1"
    // is not seen as a digit line and stays as text.
    const struct {
        const wchar_t* text;
        std::vector<E> entries;
    } cases[] = {
        {L"1\nA\nB\n|\nC\n2\nD", {E{{L"A B ", L"C "}}, E{{L"D ", L""}}}},
        {L"1\nA\n", {E{{L"A  ", L""}}}},               // a final line feed ends in an empty line
        {L"1\r\nA\r\n|\r\nB", {E{{L"A\r ", L"B "}}}},  // carriage returns stay in the lines
        {L"", {E{{L" ", L""}}}},                       // what a missing file gives
        {L"pre\n1\nA", {E{{L"pre A ", L""}}}},         // lines before the first digit line
        {L"1\n|\nx\n|\ny", {E{{L"", L"x y "}}}},       // a second "|" stays on text two
        {L"\uFEFF1\nA", {E{{L"\uFEFF1 A ", L""}}}},    // a byte-order mark is a plain unit
        {L"1\n2\n3", {E{}, E{}, E{}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLevelNames(c.text), c.entries) << c.entries.size();
}

// Six shape records and one helper. Three shape names contain "Mask", at the start, at the end and
// in the middle; the lower-case one does not match. Path02 follows the helper, which shows that
// reading goes on past a dropped record.
const char* kShapes = R"(*3DSMAX_ASCIIEXPORT 200
*SHAPEOBJECT {
	*NODE_NAME "Path01"
	*SHAPE_LINECOUNT 1
	*SHAPE_LINE 0 {
		*SHAPE_VERTEX_KNOT 0 -400.0 0.0 300.0
		*SHAPE_VERTEX_KNOT 1 400.0 0.0 -300.0
	}
}
*SHAPEOBJECT {
	*NODE_NAME "MaskTop"
}
*SHAPEOBJECT {
	*NODE_NAME "RoadMask"
}
*SHAPEOBJECT {
	*NODE_NAME "theMaskedOne"
}
*SHAPEOBJECT {
	*NODE_NAME "mask in lower case"
}
*HELPEROBJECT {
	*NODE_NAME "KOLODEC_POS_1"
}
*SHAPEOBJECT {
	*NODE_NAME "Path02"
}
)";

TEST(LevelShapes, MaskShapesAndOtherRecordsAreDropped) {
    CKeywordReader reader(KeywordSource::Text, kShapes);
    const std::vector<KeywordNode> shapes = ReadLevelShapes(reader);
    ASSERT_EQ(shapes.size(), 3u);
    std::vector<std::string> names;
    // The name is the first value of the block's first record, so *NODE_NAME has to come first.
    for (const KeywordNode& s : shapes) names.push_back(s.values[0].Child().values[0].text);
    EXPECT_EQ(names, (std::vector<std::string>{"Path01", "mask in lower case", "Path02"}));
    EXPECT_EQ(shapes[0].values.size(), 3u);  // the block is kept whole
}

TEST(LevelShapes, LoadingTwiceKeepsOneCopy) {
    CLevelTable t;
    t.LoadGameplay("Gonfig\\gameplay.txt");
    ASSERT_FALSE(t.levelList.empty());
    const LevelKey first = t.levelList.front();
    t.LoadLevelShapes(first);
    const std::size_t once = t.Record(first).shapes.size();
    // With no shapes at all the comparison below would hold as 0 == 0 and prove nothing.
    ASSERT_GT(once, 0u);
    t.LoadLevelShapes(first);
    EXPECT_EQ(t.Record(first).shapes.size(), once);

    LevelRecord& record = t.Record(first);
    record.ConvertShapes();
    const std::size_t paths = record.pathSegments.size();
    ASSERT_GT(paths, 0u);
    ASSERT_FALSE(record.pathSegments[0].empty());
    // Conversion replaces the segments; adding to them would double the paths.
    record.ConvertShapes();  // entering the level again
    EXPECT_EQ(record.pathSegments.size(), paths);

    t.LoadLevelShapes(LevelKey{9, 9, 0});  // no scene: no shapes, and a default record
    EXPECT_TRUE(t.Record(LevelKey{9, 9, 0}).shapes.empty());
}

}  // namespace

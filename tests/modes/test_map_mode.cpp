// The world map on the game's own data: signs and buildings by the player's progress, the
// scroll limits and edge scrolling, the coin's glide after a won level, PLAY and MENU, the
// escape menu's ways, and what a second visit keeps of the first.
#include <gtest/gtest.h>

#include "engine/pointer.h"
#include "frontend/map_sign.h"
#include "level/bezier_path.h"
#include "modes/dialog_fixture.h"
#include "modes/map_mode.h"
#include "modes/mode_fixture.h"
#include "particles/particle_system.h"
#include "support/archive_folder_fixture.h"
#include "widgets/base_menu_big.h"

namespace {

class MapTest : public ModeFixture {
protected:
    void SetUp() override {
        ModeFixture::SetUp();
        mode = &map;
        GetLevelTable();
    }
    void EnterAt(LevelKey level, int advanced = 0) {
        GetPlayerProfile().currentLevel = level;
        GetPlayerProfile().levelAdvanced = advanced;
        map.Enter();
        Frame();
    }
    std::vector<CMapSign*> Signs() { return Objects<CMapSign>(); }
    Vec2 KnotOf(LevelKey level) {
        return map.mapPath->PointAtParam(static_cast<float>(GetLevelTable().LevelOrder(level) + 1));
    }

    CMapMode map{&scene, &device};
};

TEST_F(MapTest, SignsAndBuildingsFollowTheProgress) {
    struct Case {
        const char* name;
        LevelKey current;
        int signs;
        bool building;
    };
    const Case cases[] = {
        {"the first level", {1, 1, 0}, 1, false},
        {"the third level", {1, 3, 0}, 3, false},
        {"a new world", {2, 1, 0}, 4, true},
        {"on in world 2", {2, 2, 0}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterAt(c.current);
        const std::vector<CMapSign*> signs = Signs();
        EXPECT_EQ(static_cast<int>(signs.size()), c.signs);
        int current = 0;
        for (CMapSign* s : signs) current += s->isCurrent;
        EXPECT_EQ(current, 1);
        ASSERT_TRUE(map.currentSign);
        EXPECT_EQ(map.currentSign->isCurrent, 1);
        EXPECT_EQ(static_cast<bool>(map.building), c.building);
        EXPECT_TRUE(map.coinEffect);
        map.Leave();
    }
}

TEST_F(MapTest, TheMapOpensWithTheCurrentSignCentredWhereTheMapAllows) {
    EnterAt({1, 1, 0});
    const Vec2 first = KnotOf({1, 1, 0});
    EXPECT_FLOAT_EQ(map.ScrollX(), std::clamp(first.x - 800.0f, 0.0f, 1600.0f));
    EXPECT_FLOAT_EQ(scene.groupOffset[GroupForeground].x, map.ScrollX());
    EXPECT_FLOAT_EQ(scene.groupOffset[GroupInterface].x, 0.0f);
    map.Leave();
    EnterAt({2, 2, 0});
    const Vec2 p = KnotOf({2, 2, 0});
    EXPECT_FLOAT_EQ(map.ScrollX(), std::clamp(p.x - 800.0f, 0.0f, 1600.0f));
}

// The pointer beyond x 750 scrolls right, ever faster, and stops at 1600, where the right
// arrow goes; below 50 it scrolls back to 0. Exactly 750 or 50 does nothing.
TEST_F(MapTest, EdgeScrollingStopsAtTheEnds) {
    EnterAt({1, 1, 0});
    map.scene->groupOffset[GroupWorld].x = 0;
    Frames(120, 750, 300);
    EXPECT_FLOAT_EQ(map.ScrollX(), 0.0f);
    EXPECT_FALSE(map.leftArrow->visible);
    float before = map.ScrollX();
    float lastStep = 0.0f;
    bool faster = true;
    for (int i = 0; i < 60; ++i) {
        Frame(751, 300);
        const float stepNow = map.ScrollX() - before;
        if (i > 1 && stepNow + 1e-4f < lastStep) faster = false;
        lastStep = stepNow;
        before = map.ScrollX();
    }
    EXPECT_TRUE(faster);
    EXPECT_GT(map.ScrollX(), 0.0f);
    Frames(60 * 10, 780, 300);
    EXPECT_FLOAT_EQ(map.ScrollX(), 1600.0f);
    Frame(780, 300);
    EXPECT_FALSE(map.rightArrow->visible);
    EXPECT_TRUE(map.leftArrow->visible);
    Frames(120, 50, 300);
    Frames(120, 400, 300);  // the speed dies away
    before = map.ScrollX();
    Frames(60, 50, 300);
    EXPECT_FLOAT_EQ(map.ScrollX(), before);
    Frames(60 * 10, 10, 300);
    EXPECT_FLOAT_EQ(map.ScrollX(), 0.0f);
}

// After a won level the coin glides from the previous level's knot to its own in about one
// second of game time, then rests one hundredth of a segment before its knot.
TEST_F(MapTest, TheCoinGlidesToANewlyReachedLevel) {
    EnterAt({1, 3, 0}, 1);
    EXPECT_EQ(GetPlayerProfile().levelAdvanced, 0);
    const float ordinal = static_cast<float>(GetLevelTable().LevelOrder({1, 3, 0}));
    const Vec2 from = map.mapPath->PointAtParam(ordinal);
    EXPECT_NEAR(map.currentSign->x, from.x - 400.0f, 3.0f);
    EXPECT_NEAR(map.currentSign->y, from.y - 300.0f, 3.0f);
    Frames(75);
    const Vec2 to = map.mapPath->PointAtParam(ordinal + 0.99f);
    EXPECT_NEAR(map.currentSign->x, to.x - 400.0f, 0.5f);
    EXPECT_NEAR(map.currentSign->y, to.y - 300.0f, 0.5f);
    EXPECT_NEAR(map.coinEffect->origin.x, to.x - 400.0f, 0.5f);
}

TEST_F(MapTest, TheNewestBuildingFadesInOnArrival) {
    EnterAt({2, 1, 0});
    ASSERT_TRUE(map.building);
    EXPECT_LT(map.buildingFade.value, 0.05f);
    Frames(150);
    EXPECT_NEAR(map.buildingFade.value, 0.9f, 0.011f);
    map.Leave();
    EnterAt({2, 2, 0});
    EXPECT_GT(map.buildingFade.value, 0.89f);
}

// A second visit holds nothing of the first and keeps one reference to the level's picture.
TEST_F(MapTest, ASecondVisitStartsAfresh) {
    EnterAt({1, 2, 0});
    CMapSign* firstSign = map.currentSign.Get();
    const std::string picture = GetCurrentLevel().backgroundImage;
    const int refs = textures.References(picture);
    map.Leave();
    EXPECT_FALSE(map.currentSign);
    EXPECT_FALSE(map.coinEffect);
    EXPECT_FALSE(map.building);
    EnterAt({1, 2, 0});
    EXPECT_TRUE(map.currentSign);
    (void)firstSign;
    EXPECT_EQ(textures.References(picture), refs);
    EXPECT_EQ(textures.References("Graphics\\map_moneta"), static_cast<int>(Signs().size()));
}

TEST_F(MapTest, PlayStartsTheLevelAndMenuOpensTheEscapeMenu) {
    EnterAt({1, 1, 0});
    Frames(60);
    ClickAt(map.menuButton->x, map.menuButton->y);
    EXPECT_EQ(map.state, MapEscMenu);
    Frames(30);
    EXPECT_TRUE(map.escMenuWindow);
    EXPECT_EQ(map.modal, 1);
    // PLAY does nothing under a dialog.
    EXPECT_EQ(ClickAt(map.playButton->x, map.playButton->y), -1);
    ASSERT_TRUE(ClickItem(map.escMenuWindow.Get(), "CONTINUE"));
    EXPECT_EQ(map.state, MapView);
    Frames(30);
    EXPECT_EQ(ClickAt(map.playButton->x, map.playButton->y), ModeLevel);
}

TEST_F(MapTest, EscapeClosesTheEscapeMenuOnceAndNeverOpensIt) {
    EnterAt({1, 1, 0});
    keys[1] = 0x80;
    Frames(20);
    EXPECT_EQ(map.state, MapView);
    keys[1] = 0;
    map.resumeState = MapView;
    map.state = MapEscMenu;
    Frames(30);
    ASSERT_TRUE(map.escMenuWindow);
    keys[1] = 0x80;
    Frames(3);
    EXPECT_EQ(map.state, MapView);
    EXPECT_FALSE(map.escMenuWindow);
    map.state = MapEscMenu;  // MENU while Escape is still held
    Frames(30);
    EXPECT_EQ(map.state, MapEscMenu);
    keys[1] = 0;
    Frame();
    keys[1] = 0x80;
    Frame();
    EXPECT_EQ(map.state, MapView);
}

// The escape menu's ways: help and options come back to it, LEAVE and EXIT go to the menu.
TEST_F(MapTest, TheEscapeMenuLeadsToHelpOptionsAndTheMenu) {
    EnterAt({1, 1, 0});
    map.resumeState = MapView;
    map.state = MapEscMenu;
    Frames(30);
    ASSERT_TRUE(ClickItem(map.escMenuWindow.Get(), "OPTION"));
    Frames(30);
    EXPECT_EQ(map.state, MapOptions);
    ASSERT_TRUE(map.optionsWindow);
    ASSERT_TRUE(ClickItem(map.optionsWindow.Get(), "CREDITS"));
    Frames(30);
    ASSERT_TRUE(ClickItem(map.creditsWindow.Get(), "OK1"));
    Frames(30);
    EXPECT_EQ(map.state, MapOptionsAfterCredits);
    EXPECT_EQ(OpenWindowsWith("CREDITS"), 1);
    ASSERT_TRUE(ClickItem(map.optionsWindow.Get(), "OK1"));
    Frames(30);
    EXPECT_EQ(map.state, MapEscMenu);
    ASSERT_TRUE(ClickItem(map.escMenuWindow.Get(), "HELP"));
    Frames(30);
    EXPECT_EQ(map.state, MapHelp);
    // The close button over the help pages: CANCEL comes back to the same pages, whose
    // CONTINUE then goes back to the escape menu.
    map.OnCloseRequest();
    Frames(30);
    ASSERT_TRUE(ClickItem(map.exitWindow.Get(), "CANCEL"));
    Frames(30);
    EXPECT_EQ(map.state, MapHelp);
    ObjectMessage cont = CodedClick(ButtonHelpContinue);
    map.HandleHelpEvents({&cont});
    Frames(30);
    EXPECT_EQ(map.state, MapEscMenu);
    ASSERT_TRUE(ClickItem(map.escMenuWindow.Get(), "LEAVE"));
    Frames(30);
    ASSERT_TRUE(ClickItem(map.leaveWindow.Get(), "CANCEL"));
    Frames(30);
    EXPECT_EQ(map.state, MapEscMenu);
    ASSERT_TRUE(ClickItem(map.escMenuWindow.Get(), "LEAVE"));
    Frames(30);
    ASSERT_TRUE(map.leaveWindow);
    auto* leave = dynamic_cast<CMenuFromFile*>(map.leaveWindow.Get());
    int next = -1;
    for (const MenuFileItem& item : leave->Items())
        if (item.event == "EXIT") next = ClickAt(item.button->x, item.button->y);
    EXPECT_EQ(next, ModeMenu);
}

TEST_F(MapTest, TheSignShowsItsKindAndTheCoinSpins) {
    EnterAt({1, 3, 0});
    Frame();
    for (CMapSign* s : Signs()) {
        if (s->isCurrent) {
            EXPECT_FLOAT_EQ(s->width, 35.0f);
            EXPECT_FLOAT_EQ(s->sourceX, 35.0f * static_cast<float>(s->kind));
        } else {
            EXPECT_FLOAT_EQ(s->width, 25.0f);
            EXPECT_FLOAT_EQ(s->sourceY, 20.0f * static_cast<float>(s->kind));
        }
    }
    const float before = map.currentSign->sourceY;
    Frames(5);
    EXPECT_NE(map.currentSign->sourceY, before);
}

}  // namespace

namespace {

// A map path file without a usable shape (none at all, or a line of one knot), or no file:
// the map shows its scenery only, has no sign to move and still answers the close button.
class MapWithoutPathTest : public CArchiveFolderFixture {};

TEST_F(MapWithoutPathTest, TheMapWithoutAPathShowsItsSceneryOnly) {
    struct Case {
        const char* name;
        const char* pathFile;  // null: no file
    };
    const Case cases[] = {
        {"no path file", nullptr},
        {"no shape object", "*3DSMAX_ASCIIEXPORT 200\n*COMMENT \"nothing\"\n"},
        {"a line of one knot",
         "*SHAPEOBJECT {\n *SHAPE_LINECOUNT 1\n *SHAPE_LINE 0 {\n  *SHAPE_VERTEXCOUNT 1\n"
         "  *SHAPE_VERTEX_KNOT 0 10.0 0.0 -20.0\n }\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CompoundFixtureEntry> entries = {{"Gonfig\\drozh.txt", ""}};
        if (c.pathFile) entries.push_back({"Gonfig\\map_path.ase", c.pathFile});
        WriteArchive(entries);
        ResetArchive();
        CScene scene;
        CRecordingDevice device;
        CMapMode map(&scene, &device);
        map.Enter();
        FrameInput in{};
        for (int i = 0; i < 5; ++i) {
            in.time += 1.0f / 60.0f;
            in.mouseX = 790;
            EXPECT_EQ(map.Update(&in), -1);
        }
        EXPECT_FALSE(map.currentSign);
        EXPECT_FALSE(map.playButton);
        EXPECT_EQ(map.state, MapView);
        map.OnCloseRequest();
        map.Update(&in);
        map.Update(&in);
        EXPECT_TRUE(map.exitWindow);
        map.Leave();
    }
}

}  // namespace

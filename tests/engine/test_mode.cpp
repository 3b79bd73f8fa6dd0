// The mode framework: the mode time step, the changed flag, the close request, and the order
// of a mode switch inside one frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/base_mode.h"
#include "engine/frame_input.h"
#include "engine/scene.h"
#include "level/level_elements.h"
#include "platform/input.h"
#include "platform/render_device_recording.h"
#include "support/headless_app.h"

namespace {

TEST(BaseMode, TimeStepTable) {
    struct Case {
        float last, now, step;
    };
    const Case cases[] = {
        {10.0f, 10.5f, 0.5f}, {10.0f, 11.0f, 1.0f},
        {10.0f, 10.0f, 0.0f}, {10.0f, 11.5f, 0.0f},  // a long pause counts as nothing
        {10.0f, 9.0f, 0.0f},                         // backwards counts as nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.last << " -> " << c.now);
        CBaseMode mode(nullptr, nullptr);
        FrameInput in;
        in.time = c.last;
        mode.Update(&in);
        in.time = c.now;
        mode.Update(&in);
        EXPECT_FLOAT_EQ(mode.modeStep, c.step);
        EXPECT_EQ(mode.lastTime, c.now);
        EXPECT_EQ(mode.input, &in);
    }
}

// The modes' base reads level-element files through the reader the level data installed; the
// effects the reader places join the mode's own scenery list.
TEST(BaseMode, LevelElementsGoThroughTheInstalledReader) {
    struct Restore {
        ~Restore() { SetLevelElementLoader(LoadLevelElements); }
    } restore;
    CScene scene(std::string{});
    CBaseMode mode(&scene, nullptr);
    CScene* seenScene = nullptr;
    std::string seenFile;
    std::vector<CWeakHandle<CGameObject>>* seenList = nullptr;
    SetLevelElementLoader(
        [&](CScene* s, const std::string& file, std::vector<CWeakHandle<CGameObject>>* list) {
            seenScene = s;
            seenFile = file;
            seenList = list;
            return 0;
        });
    mode.LoadLevelElements("Levels\\Fon_01.lef");
    EXPECT_EQ(seenScene, &scene);
    EXPECT_EQ(seenFile, "Levels\\Fon_01.lef");
    EXPECT_EQ(seenList, &mode.sceneryList);

    SetLevelElementLoader(nullptr);  // a program without the level data reads nothing
    mode.LoadLevelElements("Levels\\Fon_02.lef");
    EXPECT_EQ(seenFile, "Levels\\Fon_01.lef");
}

TEST(BaseMode, StateChangedIsSetInExactlyOneUpdate) {
    CBaseMode mode(nullptr, nullptr);
    FrameInput in;
    mode.Update(&in);
    EXPECT_EQ(mode.stateChanged, 0);
    mode.state = 7;  // changed after the base call of an Update
    mode.Update(&in);
    EXPECT_EQ(mode.stateChanged, 1);
    mode.Update(&in);
    EXPECT_EQ(mode.stateChanged, 0);
}

TEST(BaseMode, CloseRequestOpensTheExitStateAndRemembersTheOldOne) {
    CBaseMode mode(nullptr, nullptr);
    mode.state = 5;
    mode.OnCloseRequest();
    EXPECT_EQ(mode.state, 0);
    EXPECT_EQ(mode.returnState, 5);
    mode.OnCloseRequest();  // a second request while the exit dialog is open
    EXPECT_EQ(mode.returnState, 0);
    EXPECT_EQ(mode.levelWon, 0);
    EXPECT_EQ(mode.nextMode, -1);
}

TEST(ModeSwitch, LeaveAndEnterRunInTheFrameOfTheUpdate) {
    CTestApp f;
    ASSERT_EQ(f.app->currentIndex, ModeSplash);
    EXPECT_EQ(f.log, (std::vector<std::string>{"Enter splash"}));
    f.log.clear();
    f.Frame();
    f.modes[ModeSplash]->switchTo = ModeMenu;
    f.Frame();
    EXPECT_EQ(f.app->currentIndex, ModeMenu);
    f.Frame();
    EXPECT_EQ(f.log, (std::vector<std::string>{"Update splash", "Update splash", "Leave splash",
                                               "Enter menu", "Update menu"}));
}

TEST(ModeSwitch, MinusOneKeepsTheModeAndOutOfRangeIsIgnored) {
    CTestApp f;
    f.Frame();
    f.modes[ModeSplash]->switchTo = 9;
    f.Frame();
    EXPECT_EQ(f.app->currentIndex, ModeSplash);
    EXPECT_EQ(f.app->currentMode, f.modes[ModeSplash]);
}

TEST(ModeSwitch, OldModesObjectsAreGoneBeforeTheNewModesFirstUpdate) {
    CTestApp f;
    f.Frame();
    // The pointer sprite of the splash mode has joined its layer by now.
    int before = 0;
    for (int l = 0; l < kLayerCount; ++l) before += static_cast<int>(f.app->scene->Layer(l).size());
    f.modes[ModeSplash]->switchTo = ModeMap;
    f.Frame();
    int after = 0;
    for (int l = 0; l < kLayerCount; ++l) after += static_cast<int>(f.app->scene->Layer(l).size());
    EXPECT_GT(before, 0);
    EXPECT_EQ(after, 0) << "the frame of a switch draws an empty scene";
}

}  // namespace

// The game's modes before their screens exist: the splash hands over to the menu at once, and
// closing the window in the menu ends the game (no exit dialog to ask yet).
#include <gtest/gtest.h>

#include "engine/application_window.h"
#include "engine/frame_input.h"
#include "engine/scene.h"
#include "modes/menu_mode.h"
#include "modes/splash_mode.h"
#include "platform/render_device_recording.h"
#include "platform/window.h"

namespace {

struct MainWindowScope {
    CWindow window;
    MainWindowScope() { SetMainWindow(&window); }
    ~MainWindowScope() { SetMainWindow(nullptr); }
};

TEST(PlaceholderModes, SplashHandsOverToTheMenuInItsFirstUpdate) {
    CScene scene;
    CRecordingDevice device;
    CSplashMode splash(&scene, &device);
    FrameInput in{};
    splash.Enter();
    EXPECT_EQ(splash.Update(&in), ModeMenu);
    splash.Leave();
}

TEST(PlaceholderModes, ClosingTheWindowInTheMenuQueuesTheEndOfTheGame) {
    MainWindowScope main;
    CScene scene;
    CRecordingDevice device;
    CMenuMode menu(&scene, &device);
    menu.Enter();
    EXPECT_EQ(main.window.QueuedMessages(), 0);
    menu.OnCloseRequest();
    WindowMessage message{};
    ASSERT_TRUE(main.window.TakeMessage(&message));
    EXPECT_EQ(message.type, WindowMessage::Destroy);
    menu.Leave();
}

}  // namespace

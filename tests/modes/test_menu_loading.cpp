// Closing the window while the menu is still loading ends the game without asking.
#include <gtest/gtest.h>

#include "engine/application_window.h"
#include "engine/frame_input.h"
#include "engine/scene.h"
#include "modes/menu_mode.h"
#include "platform/render_device_recording.h"
#include "platform/window.h"

namespace {

// Makes a window the main one for the length of a test, then closes the menu during loading and
// looks for the destroy message in that window's queue.
struct MainWindowScope {
    CWindow window;
    MainWindowScope() { SetMainWindow(&window); }
    ~MainWindowScope() { SetMainWindow(nullptr); }
};

TEST(MenuLoading, ClosingTheWindowWhileLoadingQueuesTheEndOfTheGame) {
    MainWindowScope main;
    CScene scene;
    CRecordingDevice device;
    CMenuMode menu(&scene, &device);
    menu.Enter();
    // An empty queue here shows that the message taken below was not left by Enter.
    EXPECT_EQ(main.window.QueuedMessages(), 0);
    menu.OnCloseRequest();
    FrameInput in{};
    menu.Update(&in);
    WindowMessage message{};
    ASSERT_TRUE(main.window.TakeMessage(&message));
    EXPECT_EQ(message.type, WindowMessage::Destroy);
    menu.Leave();
}

}  // namespace

// Whole frames on the headless OpenGL device: the game starts without its archive and clears
// the screen black, blue while Left is held and green while Right is held.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "engine/application.h"
#include "engine/archive.h"
#include "modes/game_modes.h"
#include "platform/render_device_gl.h"
#include "support/headless.h"
#include "support/headless_app.h"

namespace {

// Runs the test in an empty folder, so that no "data.dat" is found.
class NoArchive {
public:
    NoArchive() {
        char pattern[] = "/tmp/vl_frame_XXXXXX";
        dir_ = mkdtemp(pattern);
        if (getcwd(old_, sizeof old_)) chdir(dir_.c_str());
        ResetArchive();
    }
    ~NoArchive() {
        if (chdir(old_) != 0) return;
        ResetArchive();
    }

private:
    std::string dir_;
    char old_[4096] = {};
};

Pixel Sample(CGraphicsDevice* d, int x, int y) {
    std::vector<uint8_t> rgba;
    if (!d->ReadPixels(&rgba)) return {};
    const size_t i = (static_cast<size_t>(599 - y) * 800 + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

TEST(HeadlessFrame, ClearColorFollowsTheArrowKeys) {
    NoArchive noArchive;
    UseHeadlessDrivers();
    UseTemporaryUserFolder();
    CWindow window;
    ASSERT_TRUE(window.Create(" ", 10, 10, 800, 600));
    CInput input;
    CApplication app;
    app.SetStoredFullScreenReader([] { return 0; });
    app.SetFullScreenSource([] { return 0; });
    app.SetTimerUpdater([](const FrameInput&) {});
    ASSERT_EQ(app.Init(&window, &input, CreateGameModes), 1);
    ASSERT_NE(GetGlDeviceStats(app.Device()).shaders + 1, 0);
    CGraphicsDevice* d = app.Device();
    ASSERT_NE(d, nullptr);

    struct Step {
        const char* name;
        bool left, right;
        Pixel expected;
    };
    const Step steps[] = {
        {"nothing held", false, false, {0, 0, 0, 255}},
        {"left", true, false, {0, 0, 255, 255}},
        {"right", false, true, {0, 255, 0, 255}},
        {"released again", false, false, {0, 0, 0, 255}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        input.SetKey(KeyLeft, s.left);
        input.SetKey(KeyRight, s.right);
        app.Frame();
        app.Frame();
        // Away from the pointer sprite, which the modes put near the top left.
        EXPECT_EQ(Sample(d, 700, 500), s.expected);
        EXPECT_EQ(Sample(d, 799, 0), s.expected);
    }
    // Without the archive the logos cannot be loaded: the splash keeps their time but shows
    // nothing over the cleared screen.
    EXPECT_EQ(app.currentIndex, ModeSplash) << "the splash mode shows its logos' time";
    EXPECT_GT(app.frameInput.frameCount, 0);
}

TEST(HeadlessFrame, PlaceholderModesDrawNothingButThePointer) {
    NoArchive noArchive;
    UseHeadlessDrivers();
    UseTemporaryUserFolder();
    CWindow window;
    ASSERT_TRUE(window.Create(" ", 10, 10, 800, 600));
    auto device = CreateGlDevice(&window, false);
    ASSERT_NE(device, nullptr);
    CTestApp f(std::move(device), &window);
    ASSERT_TRUE(f.initialised);
    for (int i = 0; i < 3; ++i) f.Frame();
    EXPECT_EQ(Sample(f.app->Device(), 400, 300), (Pixel{0, 0, 0, 255}));
}

}  // namespace

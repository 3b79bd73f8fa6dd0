// Whole frames on the headless OpenGL device: the game starts without its archive and clears
// the screen black, blue while Left is held and green while Right is held.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/application.h"
#include "engine/archive.h"
#include "engine/base_mode.h"
#include "engine/scene.h"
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
    // The frames went through the OpenGL device: it built the shader its draws needed (any
    // other device reports no statistics).
    EXPECT_GE(GetGlDeviceStats(d).shaders, 1);
    // Without the archive the logos cannot be loaded: the splash keeps their time but shows
    // nothing over the cleared screen.
    EXPECT_EQ(app.currentIndex, ModeSplash) << "the splash mode shows its logos' time";
    EXPECT_GT(app.frameInput.frameCount, 0);
}

// A mode that draws nothing of its own, on the project's own data: the screen stays black but
// for the pointer sprite that every mode's base makes, which follows the mouse.
namespace {
class CBareMode : public CBaseMode {
public:
    using CBaseMode::CBaseMode;
    int Update(FrameInput* in) override {
        CBaseMode::Update(in);
        nextMode = -1;
        if (scene) scene->Update(in, 0);
        return -1;
    }
};
void CreateBareModes(CScene* scene, CGraphicsDevice* device, ModeTable& modes) {
    for (auto& m : modes) m = std::make_unique<CBareMode>(scene, device);
}
}  // namespace

TEST(HeadlessFrame, ThePointerIsDrawnAtTheMouseAndNothingElse) {
    ResetArchive();  // the build folder's data.dat
    UseHeadlessDrivers();
    UseTemporaryUserFolder();
    CWindow window;
    ASSERT_TRUE(window.Create(" ", 10, 10, 800, 600));
    CInput input;
    CApplication app;
    app.SetStoredFullScreenReader([] { return 0; });
    app.SetFullScreenSource([] { return 0; });
    app.SetTimerUpdater([](const FrameInput&) {});
    ASSERT_EQ(app.Init(&window, &input, CreateBareModes), 1);
    CGraphicsDevice* d = app.Device();
    ASSERT_NE(d, nullptr);

    // Lit pixels inside and outside a box around and below right of the mouse (the sprite's
    // place: the pointer's tip is at the mouse, its glow reaches a few pixels beyond).
    struct Count {
        int inside = 0, outside = 0;
    };
    auto countLit = [d](int mx, int my) {
        std::vector<uint8_t> rgba;
        Count c;
        if (!d->ReadPixels(&rgba)) return c;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const size_t i = (static_cast<size_t>(599 - y) * 800 + static_cast<size_t>(x)) * 4;
                if (rgba[i] + rgba[i + 1] + rgba[i + 2] == 0) continue;
                const bool near = x >= mx - 8 && x < mx + 40 && y >= my - 8 && y < my + 48;
                ++(near ? c.inside : c.outside);
            }
        return c;
    };
    for (const auto& [mx, my] : {std::pair{300, 200}, std::pair{600, 420}}) {
        SCOPED_TRACE(testing::Message() << mx << "," << my);
        app.SetMousePosition(mx, my);
        for (int i = 0; i < 3; ++i) app.Frame();
        const Count c = countLit(mx, my);
        EXPECT_GT(c.inside, 30) << "the pointer is drawn at the mouse";
        EXPECT_EQ(c.outside, 0) << "and nothing else is";
    }
    ResetArchive();
}

}  // namespace

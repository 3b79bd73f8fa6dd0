// The top of the game: the five modes at their indices, and what the application takes from
// the player and the particle effects once ConnectApplication has tied it to them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/application.h"
#include "engine/scene.h"
#include "modes/editor_particle_mode.h"
#include "modes/game_modes.h"
#include "modes/level_mode.h"
#include "modes/map_mode.h"
#include "modes/menu_mode.h"
#include "modes/splash_mode.h"
#include "particles/particle_system.h"
#include "platform/input.h"
#include "platform/render_device_recording.h"
#include "player/player_profile.h"
#include "support/headless.h"

namespace {

TEST(GameModes, EveryModeAtItsIndex) {
    CScene scene(std::string{});
    CRecordingDevice device;
    ModeTable modes;
    CreateGameModes(&scene, &device, modes);
    EXPECT_NE(dynamic_cast<CMenuMode*>(modes[ModeMenu].get()), nullptr);
    EXPECT_NE(dynamic_cast<CMapMode*>(modes[ModeMap].get()), nullptr);
    EXPECT_NE(dynamic_cast<CLevelMode*>(modes[ModeLevel].get()), nullptr);
    EXPECT_NE(dynamic_cast<CEditorParticleMode*>(modes[ModeEditorParticle].get()), nullptr);
    EXPECT_NE(dynamic_cast<CSplashMode*>(modes[ModeSplash].get()), nullptr);
}

// An application tied to the game with a recording device and no window.
struct ConnectedApp {
    ConnectedApp() {
        UseTemporaryUserFolder();
        ConnectApplication(app);
        app.SetCounter([this] { return now; }, 1000);
        auto owned = std::make_unique<CRecordingDevice>();
        device = owned.get();
        initialised = app.Init(nullptr, &input, CreateGameModes, std::move(owned));
    }
    void Frame() {
        now += 16;
        app.Frame();
    }

    CApplication app;
    CInput input;
    CRecordingDevice* device = nullptr;
    int64_t now = 1000;
    int initialised = 0;
};

TEST(ConnectApplication, TheDisplayAndTheTimersFollowThePlayer) {
    CPlayerProfile& profile = GetPlayerProfile();
    const int savedFullScreen = profile.fullScreen;
    ConnectedApp f;
    ASSERT_EQ(f.initialised, 1);
    EXPECT_EQ(f.app.appliedFullScreen, 1);  // no player stored yet: full screen
    profile.fullScreen = 0;
    f.Frame();
    EXPECT_EQ(f.app.appliedFullScreen, 0);
    EXPECT_EQ(profile.lastTime, f.app.frameInput.time);  // the profile's timers ran
    profile.fullScreen = savedFullScreen;
}

// Around a display change the particle effects give up their device buffers and get them back,
// whether the change succeeded or failed (the device then stays as it was); a failed change
// sets the player's option back to the mode in force.
TEST(ConnectApplication, ParticleBuffersAroundADisplayChange) {
    struct Case {
        const char* name;
        DisplayResult result;
        bool buffersAfter;
        int optionAfter;
    };
    const Case cases[] = {
        {"the change succeeds", DisplayResult::Ok, true, 0},
        {"the change fails", DisplayResult::Failed, true, 1},
        {"the device is lost", DisplayResult::Lost, false, 0},
    };
    CPlayerProfile& profile = GetPlayerProfile();
    const int savedFullScreen = profile.fullScreen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectedApp f;
        ASSERT_EQ(f.initialised, 1);
        profile.fullScreen = 1;
        f.Frame();
        auto effect = std::make_unique<CParticleSystem>(f.app.scene);
        effect->CreateBuffers();
        ASSERT_NE(effect->vertexBuffer, nullptr);
        f.device->displayResult = c.result;
        profile.fullScreen = 0;
        f.Frame();
        EXPECT_EQ(effect->vertexBuffer != nullptr, c.buffersAfter);
        EXPECT_EQ(effect->indexBuffer != nullptr, c.buffersAfter);
        EXPECT_EQ(profile.fullScreen, c.optionAfter);
        f.Frame();  // the game goes on in the mode in force, without trying the switch again
        EXPECT_EQ(f.app.appliedFullScreen, c.result == DisplayResult::Ok ? 0 : 1);
    }
    profile.fullScreen = savedFullScreen;
}

}  // namespace

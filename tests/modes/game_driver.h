// The whole game on the headless OpenGL device, driven as a player would drive it: its own
// modes and data archive, a counter moved 16 ms a frame, the mouse moved and clicked through
// the application, and the picture read back. Used by the start-up test and benchmark.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/scene.h"
#include "modes/game_modes.h"
#include "platform/input.h"
#include "platform/window.h"
#include "player/player_profile.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"
#include "widgets/menu_from_file.h"

class CGameDriver {
public:
    /// Opens the offscreen window and starts the game on it (the splash mode). Check ok.
    CGameDriver() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!window.Create(" ", 10, 10, 800, 600)) return;
        app.SetStoredFullScreenReader([] { return 0; });
        app.SetFullScreenSource([] { return 0; });
        app.SetTimerUpdater([](const FrameInput& in) { GetPlayerProfile().UpdateTimers(in); });
        app.SetSleeper([](int) {});
        app.SetCounter([this] { return now; }, 1000);
        ok = app.Init(&window, &input, CreateGameModes) == 1;
    }

    void Frame() {
        now += 16;
        app.Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Frames until the condition holds (at most limit); true when it came.
    template <class Condition>
    bool FramesUntil(Condition done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    /// Moves the pointer to (x, y), rests, presses and releases there.
    void ClickAt(float fx, float fy) {
        const int x = static_cast<int>(fx), y = static_cast<int>(fy);
        app.SetMousePosition(x, y);
        Frames(4);
        app.SetLeftButton(1);
        Frames(3);
        app.SetLeftButton(0);
        Frame();
        Frame();
    }
    /// Clicks the item of a file-built window by its EVENT text; false when there is none.
    bool ClickEvent(CBaseMenuBig* window, const std::string& event) {
        auto* menu = dynamic_cast<CMenuFromFile*>(window);
        if (!menu) return false;
        for (const MenuFileItem& item : menu->Items())
            if (item.event == event && item.button) {
                ClickAt(item.button->x, item.button->y);
                return true;
            }
        return false;
    }
    /// Clicks the live, visible button of the scene with that ButtonId; false when none.
    bool ClickButton(int buttonId) {
        for (int layer = 0; layer < kLayerCount; ++layer)
            for (CGameObject* o : app.scene->Layer(layer))
                if (auto* b = dynamic_cast<CItemMenu*>(o);
                    b && !b->IsDead() && b->param == buttonId && b->visible) {
                    ClickAt(b->x, b->y);
                    return true;
                }
        return false;
    }
    /// The number of different colours on a 40 x 30 grid of the last picture: 1 for a blank
    /// screen.
    int ColoursShown() {
        std::vector<uint8_t> rgba;
        if (!app.Device() || !app.Device()->ReadPixels(&rgba) || rgba.size() < 800 * 600 * 4)
            return 0;
        std::set<uint32_t> colours;
        for (int y = 10; y < 600; y += 20)
            for (int x = 10; x < 800; x += 20) {
                const std::size_t i = (static_cast<std::size_t>(y) * 800 + x) * 4;
                colours.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
            }
        return static_cast<int>(colours.size());
    }
    template <class Mode>
    Mode* ModeAs(int index) {
        return dynamic_cast<Mode*>(app.modes[static_cast<std::size_t>(index)].get());
    }

    CWindow window;
    CInput input;
    CApplication app;
    int64_t now = 1000;
    bool ok = false;
};

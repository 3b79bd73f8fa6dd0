// A mode driven frame by frame on the game's own data archive: a recording device, a texture
// manager on it, a sound manager on a silent backend, a fresh per-user folder and the main
// window that the exit dialog posts to. The pointer is scripted; clicks are pressed and released
// on a button's centre as a player would.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/application_window.h"
#include "engine/base_mode.h"
#include "engine/frame_input.h"
#include "engine/scene.h"
#include "engine/smooth_value.h"
#include "engine/sound_manager.h"
#include "engine/texture_manager.h"
#include "level/level_table.h"
#include "particles/particle_manager.h"
#include "platform/render_device_recording.h"
#include "platform/window.h"
#include "player/player_profile.h"
#include "player/profile_manager.h"
#include "support/fake_audio.h"
#include "support/player_home.h"
#include "widgets/item_menu.h"
#include "widgets/menu_from_file.h"

class ModeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSmoothValueClock();
        SetTextureManager(&textures);
        auto backend = std::make_unique<CFakeAudio>();
        audio = backend.get();
        sounds = std::make_unique<CSoundManager>(std::move(backend));
        SetSoundManager(sounds.get());
        SetMainWindow(&window);
        savedParticleScene_ = GetParticleManager()->scene;
        GetParticleManager()->SetScene(&scene);
        savedProfile_ = GetPlayerProfile();
        savedName_ = GetProfileManager().PlayerName();
        GetPlayerProfile() = CPlayerProfile();
        GetProfileManager().PlayerName().clear();
        in.keys = keys.data();
    }
    void TearDown() override {
        if (mode) mode->Leave();
        scene.Clear();
        GetParticleManager()->SetScene(savedParticleScene_);
        SetMainWindow(nullptr);
        SetSoundManager(nullptr);
        SetTextureManager(nullptr);
        GetPlayerProfile() = savedProfile_;
        GetProfileManager().PlayerName() = savedName_;
    }

    /// One frame at 60 frames a second of game time with the pointer at (x, y).
    int Frame(int x = 0, int y = 0, bool down = false, bool click = false) {
        in.frameCount++;
        in.time += 1.0f / 60.0f;
        in.mouseX = x;
        in.mouseY = y;
        in.leftDown = down ? 1 : 0;
        in.leftClick = click ? 1 : 0;
        TickSmoothValues(in.time);
        lastNext = mode->Update(&in);
        return lastNext;
    }
    void Frames(int n, int x = 0, int y = 0) {
        for (int i = 0; i < n && lastNext < 0; ++i) Frame(x, y);
    }
    /// Rests on (x, y), presses, releases: the frames of one click. Returns the mode Update's
    /// result of the release frame.
    int ClickAt(float fx, float fy) {
        const int x = static_cast<int>(fx), y = static_cast<int>(fy);
        for (int i = 0; i < 4; ++i) Frame(x, y);
        for (int i = 0; i < 3; ++i) Frame(x, y, true);
        const int next = Frame(x, y, false, true);
        Frame(x, y);
        return next;
    }
    /// Clicks the centre of the item of a file-built window with that EVENT text. False when
    /// the window has no such item.
    bool ClickItem(CBaseMenuBig* window, const std::string& event) {
        auto* menu = dynamic_cast<CMenuFromFile*>(window);
        if (!menu) return false;
        for (const MenuFileItem& item : menu->Items()) {
            CItemMenu* b = item.button.Get();
            if (item.event == event && b) {
                ClickAt(b->x, b->y);
                return true;
            }
        }
        return false;
    }
    /// Clicks the centre of the live, visible button with that ButtonId; false when none.
    bool ClickAtButton(int buttonId) {
        for (CItemMenu* b : Objects<CItemMenu>())
            if (b->param == buttonId && b->visible) {
                ClickAt(b->x, b->y);
                return true;
            }
        return false;
    }
    bool DestroyQueued() {
        WindowMessage m{};
        bool any = false;
        while (window.TakeMessage(&m)) any = any || m.type == WindowMessage::Destroy;
        return any;
    }
    /// The live objects of the scene's layers of class T.
    template <class T>
    std::vector<T*> Objects() {
        std::vector<T*> found;
        for (int layer = 0; layer < kLayerCount; ++layer)
            for (CGameObject* o : scene.Layer(layer))
                if (auto* t = dynamic_cast<T*>(o); t && !o->IsDead()) found.push_back(t);
        return found;
    }
    /// The open file-built windows that have an item with that EVENT text.
    int OpenWindowsWith(const std::string& event) {
        int n = 0;
        for (CMenuFromFile* w : Objects<CMenuFromFile>()) {
            if (!w->IsOpen()) continue;
            for (const MenuFileItem& item : w->Items())
                if (item.event == event) {
                    ++n;
                    break;
                }
        }
        return n;
    }

    CTempPlayerHome home;
    CScene scene;
    CRecordingDevice device;
    CTextureManager textures{&device};
    CFakeAudio* audio = nullptr;
    std::unique_ptr<CSoundManager> sounds;
    CWindow window;
    FrameInput in{};
    std::array<uint8_t, 256> keys{};
    CBaseMode* mode = nullptr;
    int lastNext = -1;

private:
    CScene* savedParticleScene_ = nullptr;
    CPlayerProfile savedProfile_;
    std::wstring savedName_;
};

// A scene for widget tests, driven frame by frame at 60 frames a second of game time: the
// smoothed values tick as in the game's frame, the scene's update pass runs with a scripted
// pointer and keyboard, and every widget sound is recorded instead of played. Font tables of
// the test's own (16 pixels a glyph) and the player's profile come back as they were.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/frame_input.h"
#include "engine/scene.h"
#include "engine/smooth_value.h"
#include "player/player_profile.h"
#include "support/headless.h"
#include "widgets/widget_support.h"

/// One frame of the script.
struct PointerStep {
    int x = 0;
    int y = 0;
    bool down = false;
    bool click = false;
};

class CWidgetFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    /// The printable ASCII characters but the blank, as the game's font has them.
    static constexpr const wchar_t* kAscii =
        L"!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
        L"abcdefghijklmnopqrstuvwxyz{|}~";

    void SetUp() override {
        UseTemporaryUserFolder();
        savedProfile_ = GetPlayerProfile();
        savedFonts_ = GetFontTables();
        ResetSmoothValueClock();
        SetWidgetSoundHook([this](const std::string& name) { sounds.push_back(name); });
        UseFont(kAscii, L"");
    }
    void TearDown() override {
        scene.Clear();
        SetWidgetSoundHook({});
        GetFontTables() = savedFonts_;
        GetPlayerProfile() = savedProfile_;
    }

    /// Font tables with the given characters (each advancing the pen by 15 pixels) and text
    /// table (ParseTextTable's "key=text" lines).
    void UseFont(const std::wstring& glyphs, const std::wstring& texts) {
        FontTables t;
        for (wchar_t c : glyphs) {
            t.glyphs += c;
            t.widths.push_back(16);
        }
        ParseTextTable(texts, &t);
        SetFontTables(t);
    }

    /// One frame: the smoothed values tick, then the scene's update pass. Returns the posted
    /// messages of the pass.
    std::vector<ObjectMessage*> Frame(const PointerStep& p = {}) {
        in.frameCount++;
        in.time += kFrame;
        in.mouseX = p.x;
        in.mouseY = p.y;
        in.leftDown = p.down ? 1 : 0;
        in.leftClick = p.click ? 1 : 0;
        in.keys = keys.data();
        TickSmoothValues(in.time);
        std::vector<ObjectMessage*>* list = scene.Update(&in, 0);
        return list ? *list : std::vector<ObjectMessage*>();
    }
    /// n frames with the same pointer.
    void Frames(int n, const PointerStep& p = {}) {
        for (int i = 0; i < n; ++i) Frame(p);
    }
    void SetKey(int code, bool down) { keys[static_cast<size_t>(code)] = down ? 0x80 : 0; }

    CScene scene{std::string()};
    FrameInput in;
    std::array<uint8_t, 256> keys{};
    std::vector<std::string> sounds;

private:
    CPlayerProfile savedProfile_;
    FontTables savedFonts_;
};

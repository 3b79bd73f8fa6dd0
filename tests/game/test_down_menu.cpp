// The in-level bar (texts, super-bonus buttons by key and click, their effects, the coin spin,
// modal and paused frames), the flask's quads and the score pop-up (value, rise, fade, digits).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/font.h"
#include "engine/object_type.h"
#include "game/down_menu.h"
#include "game/hint.h"
#include "game/scale.h"
#include "launcher_fixture.h"
#include "particles/particle_manager.h"
#include "platform/input_keys.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"

namespace {

// Drives the in-level bar, the flask and the score pop-up without a picture: a test sets profile
// fields or input, runs frames, then reads back labels, sounds, effects, smoothed values or
// recorded draws. The fixture here builds a bar in the scene and runs two frames, so each of its
// tests starts from a bar that has already updated. Profile and key array are shared state: a test
// writes to them and the next Frame() lets the bar react. The flask's geometry and the digit table
// are checked as plain functions, while pop-ups go through a fixture of their own.
class Bar : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // The input keeps a pointer to this array, so a test presses a key by writing into it; it
        // must start cleared or stray keys would count as held.
        std::memset(keys, 0, sizeof keys);
        input.keys = keys;
        CPlayerProfile& p = GetPlayerProfile();
        p.coins = 12;
        p.lives = 4;
        // Value and target are set together so the score is at rest and doesn't drift during the
        // frames that follow.
        p.score.value = p.score.target = 1234.0f;
        p.recolorPending = p.lavaPending = p.goldPending = 0;
        bar = dynamic_cast<CDownMenu*>(scene.CreateObject(kDownMenuLayer, TypeDownMenu, 0));
        ASSERT_NE(bar, nullptr);
        bar->Setup(kDownMenuPicture);
        Frames(2);
    }
    // The manager's list is not limited to this scene or layer, hence the filter; a negative state
    // marks a system that has ended but may still be listed.
    int LiveEffects(int onLayer) const {
        int n = 0;
        for (const CParticleSystem* s : GetParticleManager()->liveSystems)
            if (s->layer == onLayer && s->scene == &scene && s->state >= 0) ++n;
        return n;
    }
    // Counts exact names over the sounds recorded so far in the test, so a count that stays at 1
    // also proves that a later frame added nothing.
    int Played(const std::string& name) const {
        const std::vector<std::string> played = PlayedSounds();
        return static_cast<int>(std::count(played.begin(), played.end(), name));
    }

    uint8_t keys[256];
    CDownMenu* bar = nullptr;
};

TEST_F(Bar, ShowsLevelScoreCoinsAndLives) {
    ASSERT_NE(bar->levelLabel.Get(), nullptr);
    EXPECT_EQ(bar->levelLabel->GetText(), L"90-1");
    EXPECT_EQ(bar->scoreLabel->GetText(), L"1234");
    EXPECT_EQ(bar->coinsLabel->GetText(), L"12");
    EXPECT_EQ(bar->livesLabel->GetText(), L"4");
    EXPECT_EQ(bar->scoreLabel->layer, kDownMenuLayer + 1);
    ASSERT_NE(bar->menuButton.Get(), nullptr);
    EXPECT_EQ(bar->menuButton->param, ButtonBarMenu);
    EXPECT_EQ(bar->menuButton->style, ItemStyle::StyleBarButton);

    CPlayerProfile& p = GetPlayerProfile();
    // The fraction is there to show that the label truncates: 98765.7 reads 98765, not 98766.
    p.score.value = p.score.target = 98765.7f;
    p.coins = 3;
    p.lives = 1;
    Frame();
    EXPECT_EQ(bar->scoreLabel->GetText(), L"98765");
    EXPECT_EQ(bar->coinsLabel->GetText(), L"3");
    EXPECT_EQ(bar->livesLabel->GetText(), L"1");
    // The score stays centred on x = 225.
    const float w = bar->scoreLabel->GetTextWidth();
    // Half the width is cut to whole pixels before it is subtracted: a width of 45 gives 225 - 22
    // = 203.
    EXPECT_FLOAT_EQ(bar->scoreLabel->x, 225.0f - static_cast<float>(static_cast<int>(w / 2.0f)));
}

TEST_F(Bar, ANewSuperBonusShowsItsButtonAndItsEffectsOnce) {
    // Member pointers let one loop check all three bonuses, each with its own flag, button, effect
    // handle and pulse.
    const struct {
        const char* what;
        int CPlayerProfile::*flag;
        CWeakHandle<CDrawedObject> CDownMenu::*button;
        CWeakHandle<CParticleSystem> CDownMenu::*timeEffect;
        CSmoothValue CDownMenu::*pulse;
    } cases[] = {
        {"recolour", &CPlayerProfile::recolorPending, &CDownMenu::recolorButton,
         &CDownMenu::recolorTimeEffect, &CDownMenu::recolorPulse},
        {"lava", &CPlayerProfile::lavaPending, &CDownMenu::lavaButton, &CDownMenu::lavaTimeEffect,
         &CDownMenu::lavaPulse},
        {"gold", &CPlayerProfile::goldPending, &CDownMenu::goldButton, &CDownMenu::goldTimeEffect,
         &CDownMenu::goldPulse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawedObject* button = (bar->*c.button).Get();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->visible, 0);
        // Taken before the flag goes up, so the test measures only what this bonus adds: three
        // effects on the first frame, and no more while the flag stays set.
        const int before = LiveEffects(kDownMenuLayer);
        GetPlayerProfile().*c.flag = 1;
        Frame();
        EXPECT_EQ(button->visible, 1);
        EXPECT_EQ(LiveEffects(kDownMenuLayer), before + 3);
        EXPECT_NE((bar->*c.timeEffect).Get(), nullptr);
        EXPECT_FLOAT_EQ((bar->*c.pulse).value, 360.0f);
        Frames(5);
        EXPECT_LE(LiveEffects(kDownMenuLayer), before + 3);
        // The spin slows back to 30 frames a second.
        Frames(200);
        EXPECT_NEAR((bar->*c.pulse).value, 30.0f, 0.5f);

        // Fetched before the flag is cleared, because the bar's handle is expected to be empty one
        // frame later.
        CParticleSystem* waiting = (bar->*c.timeEffect).Get();
        GetPlayerProfile().*c.flag = 0;
        Frame();
        EXPECT_EQ(button->visible, 0);
        EXPECT_EQ((bar->*c.timeEffect).Get(), nullptr);
        const auto& live = GetParticleManager()->liveSystems;
        // The old system may already be destroyed, so its address is looked up among the live ones
        // before it is read; if still there, it may fade but must no longer emit.
        if (waiting && std::find(live.begin(), live.end(), waiting) != live.end()) {
            EXPECT_EQ(waiting->emitting, 0);
        }
    }
}

TEST_F(Bar, KeysActivateTheSuperBonusesWhereverThePointerIs) {
    const struct {
        const char* what;
        KeyCode key;
        int CPlayerProfile::*flag;
        const char* sound;
        int shotType;
    } cases[] = {
        {"recolour", Key1, &CPlayerProfile::recolorPending, "RECOLOR_ENTER", 0},
        {"lava", Key2, &CPlayerProfile::lavaPending, "LAVA_ENTER", 0},
        {"gold", Key3, &CPlayerProfile::goldPending, "GOLD_ENTER", 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so that 512 can only come from the gold bonus and the other two are
        // seen to leave the shot type alone.
        GetPlayerProfile().shotType = 0;
        GetPlayerProfile().*c.flag = 1;
        // Far from the bar's buttons, so only the key can have activated the bonus.
        input.mouseX = 600;
        input.mouseY = 100;
        Frame();
        keys[c.key] = 0x80;
        Frame();
        // Released before the next case, otherwise this key would still be held while another
        // bonus is tested.
        keys[c.key] = 0;
        EXPECT_EQ(GetPlayerProfile().*c.flag, 0);
        EXPECT_EQ(Played(c.sound), 1);
        EXPECT_EQ(GetPlayerProfile().shotType, c.shotType);
        Frame();
    }
    // A key without its super-bonus waiting does nothing.
    keys[Key1] = 0x80;
    // The first case has used up the recolour flag, so this press must leave the sound count at 1.
    Frame();
    EXPECT_EQ(Played("RECOLOR_ENTER"), 1);
}

TEST_F(Bar, AClickOnTheButtonActivatesIt) {
    GetPlayerProfile().lavaPending = 1;
    Frame();
    input.mouseX = 130;
    input.mouseY = 583;
    input.leftClick = 1;
    Frame();
    input.leftClick = 0;
    EXPECT_EQ(GetPlayerProfile().lavaPending, 0);
    EXPECT_EQ(Played("LAVA_ENTER"), 1);
}

TEST_F(Bar, NothingReactsWhileModalOrPaused) {
    GetPlayerProfile().goldPending = 1;
    Frame();
    keys[Key3] = 0x80;
    // The scene is updated directly here to pass the modal argument, so the clock has to be
    // advanced by hand.
    input.time += 0.1f;
    scene.Update(&input, 1);  // a window is up above the bar
    EXPECT_EQ(GetPlayerProfile().goldPending, 1);
    input.paused = 1;
    Frame();
    EXPECT_EQ(GetPlayerProfile().goldPending, 1);
    EXPECT_EQ(GetPlayerProfile().shotType, 0);
    // Key3 has been held down all along; once neither block applies, the same press takes effect
    // in the next frame.
    input.paused = 0;
    Frame();
    EXPECT_EQ(GetPlayerProfile().goldPending, 0);
    EXPECT_EQ(GetPlayerProfile().shotType, 512);
}

TEST_F(Bar, ACoinChangeSpinsTheCoinOnce) {
    CDrawedObject* coin = bar->coinIcon.Get();
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(bar->coinSpin, 0.0f);
    GetPlayerProfile().coins = 13;
    Frame();
    EXPECT_FLOAT_EQ(bar->coinSpin, 0.11f);
    float highest = 0.0f;
    // Sixty frames cover the whole turn, so the highest source row and the return to rest can both
    // be checked.
    for (int i = 0; i < 60; ++i) {
        Frame();
        highest = std::max(highest, coin->sourceY);
    }
    EXPECT_FLOAT_EQ(highest, 12.0f * 26.0f);  // it reached the last frames of its turn
    EXPECT_FLOAT_EQ(bar->coinSpin, 0.0f);     // and rests again
    EXPECT_FLOAT_EQ(coin->sourceY, 0.0f);
    EXPECT_EQ(bar->shownCoins, 13);
}

TEST(Flask, QuadsOfASmallProgressList) {
    // A full target is 210 px wide, so 50 of 100 gives 105 px and 25 gives 52.5 px. The body
    // starts at -101, 4 px into the 7 px left cap, and each segment begins where the last one
    // ended. Texture rows are 15 px apart, starting at 0 for colour 1. Two entries plus two caps
    // make four quads.
    const std::vector<ProgressEntry> list = {{2, 50.0f}, {3, 25.0f}};
    const std::vector<ScaleQuad> q = BuildScaleQuads(list, 100.0f);
    ASSERT_EQ(q.size(), 4u);
    const struct {
        float x0, x1, u0, u1, v0;
    } expected[] = {
        {-105.0f, -98.0f, 0.0f, 7.0f, 15.0f},  // left cap, row of colour 2
        {-101.0f, 4.0f, 7.0f, 7.5f, 15.0f},    // 50 of 100: 105 px
        {4.0f, 56.5f, 7.0f, 7.5f, 30.0f},      // 25 of 100: 52.5 px
        {56.5f, 63.5f, 8.0f, 15.0f, 30.0f},    // right cap, row of colour 3
    };
    for (size_t i = 0; i < q.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(q[i].x0, expected[i].x0, 1e-4f);
        EXPECT_NEAR(q[i].x1, expected[i].x1, 1e-4f);
        EXPECT_FLOAT_EQ(q[i].u0, expected[i].u0);
        EXPECT_FLOAT_EQ(q[i].u1, expected[i].u1);
        EXPECT_FLOAT_EQ(q[i].v0, expected[i].v0);
    }
}

TEST(Flask, AFullFlaskIs210PixelsPlusItsCaps) {
    const std::vector<ScaleQuad> q = BuildScaleQuads({{1, 30.0f}, {2, 30.0f}, {4, 40.0f}}, 100.0f);
    ASSERT_EQ(q.size(), 5u);
    EXPECT_FLOAT_EQ(q[0].v0, 0.0f);
    // From the first segment's left edge to the last one's right edge: 63 + 63 + 84 px for 30, 30
    // and 40 of 100.
    EXPECT_NEAR(q[3].x1 - q[1].x0, 210.0f, 1e-4f);
    EXPECT_NEAR(q[4].x0, 109.0f, 1e-4f);  // 4 px of cap, 210 px of body, from -105
    EXPECT_NEAR(q[4].x1, 116.0f, 1e-4f);
}

// A segment's width is a share of the target, which a zero or negative target can't give; an empty
// list drops the caps as well.
TEST(Flask, NoTargetOrNoProgressDrawsNoSegment) {
    const struct {
        std::vector<ProgressEntry> list;
        float target;
    } cases[] = {
        {{{2, 10.0f}}, 0.0f},
        {{{2, 10.0f}}, -5.0f},
        {{}, 100.0f},
    };
    for (const auto& c : cases) EXPECT_TRUE(BuildScaleQuads(c.list, c.target).empty());
}

TEST_F(Bar, TheFlaskDrawsItsQuadsAndNothingWithoutATarget) {
    auto* flask = dynamic_cast<CScale*>(scene.CreateObject(kScaleLayer, TypeScale, kScaleParam));
    ASSERT_NE(flask, nullptr);
    flask->Init();
    EXPECT_FLOAT_EQ(flask->x, 389.0f);
    EXPECT_FLOAT_EQ(flask->y, 581.0f);
    GetPlayerProfile().progressList = {{2, 50.0f}};
    device.draws.clear();
    flask->Render();
    // One progress entry and the two caps.
    EXPECT_EQ(device.draws.size(), 3u);

    params.INC_KOLBA = 0.0f;  // the default record
    UseLevel();
    device.draws.clear();
    flask->Render();
    EXPECT_TRUE(device.draws.empty());
}

class Hint : public LauncherTest {
protected:
    // The scene takes the new pop-up and the tests never delete it; they end one by setting a
    // negative state and running a frame.
    CHint* NewHint() {
        auto* h = new CHint(&scene);
        scene.AddObject(h, kScorePopupLayer, TypeHint, 0);
        return h;
    }
};

TEST_F(Hint, ShowsATenthAndAddsItToTheScore) {
    const struct {
        int value;
        int shown;
    } cases[] = {{2999, 299}, {9, 0}, {1000, 100}, {10, 1}, {-25, -2}};
    // The tenth is cut towards zero: 2999 gives 299, 9 gives 0 and -25 gives -2, which lowers the
    // score.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CPlayerProfile& p = GetPlayerProfile();
        p.score.value = p.score.target = 500.0f;
        CHint* h = NewHint();
        EXPECT_EQ(h->Init(100.0f, 200.0f, c.value, nullptr), 1);
        EXPECT_EQ(h->shownValue, c.shown);
        EXPECT_FLOAT_EQ(p.score.target, 500.0f + static_cast<float>(c.shown));
        // Init() moves only the target; the shown value catches up through these ticks. The scene
        // isn't updated meanwhile, so the pop-up doesn't age.
        for (int i = 0; i < 600; ++i) {
            input.time += 1.0f / 60.0f;
            TickSmoothValues(input.time);
        }
        EXPECT_FLOAT_EQ(p.score.value, 500.0f + static_cast<float>(c.shown));
        h->state = -1;
        Frame();
    }
}

TEST_F(Hint, RisesFadesAndEndsAfterHalfASecond) {
    CHint* h = NewHint();
    h->Init(300.0f, 400.0f, 50, nullptr);
    // The raw pointer can't be used once the pop-up has ended, so its end is read through this
    // handle.
    CWeakHandle<CGameObject> alive(h);
    Frames(2, 0.1f);  // joins its layer; the first update has no step
    const float y0 = h->y;
    Frames(2, 0.1f);
    // Two steps of 0.1 s at 100 px a second; measuring from y0 leaves out the frames spent joining
    // the layer.
    EXPECT_NEAR(h->y, y0 - 20.0f, 1e-3f);
    // The top byte is the alpha, which falls in a straight line to zero at age 0.5: at age 0.2 it
    // is 0.6 * 255 = 153.
    EXPECT_NEAR(static_cast<float>(h->color >> 24), (1.0f - 2.0f * h->age) * 255.0f, 1.5f);
    Frames(4, 0.1f);
    EXPECT_EQ(alive.Get(), nullptr);
}

TEST(HintGlyphs, PlacesInTheStrip) {
    const struct {
        // The zero sits after the nine in the strip, so a place can't be worked out from the
        // digit's value alone.
        wchar_t c;
        float left, width;
    } cases[] = {{L'1', 0, 8}, {L'2', 10, 9}, {L'9', 83, 9}, {L'0', 94, 8}};
    for (const auto& c : cases) {
        float left = -1, width = -1;
        ASSERT_TRUE(HintGlyph(c.c, &left, &width));
        EXPECT_FLOAT_EQ(left, c.left) << static_cast<char>(c.c);
        EXPECT_FLOAT_EQ(width, c.width) << static_cast<char>(c.c);
    }
    // Characters without a picture are refused, and null outputs are accepted for them.
    EXPECT_FALSE(HintGlyph(L'-', nullptr, nullptr));
    EXPECT_FALSE(HintGlyph(L' ', nullptr, nullptr));
}

TEST_F(Hint, DrawsOneQuadPerDigit) {
    const struct {
        int value;
        std::vector<float> lefts;  // x of each quad's left edge, from the pop-up's position
    } cases[] = {{1050, {0.0f, 8.0f, 16.0f}}, {-30, {5.0f}}, {5, {0.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CHint* h = NewHint();
        h->Init(100.0f, 200.0f, c.value, nullptr);
        device.draws.clear();
        h->Render();
        ASSERT_EQ(device.draws.size(), c.lefts.size());
        for (size_t i = 0; i < c.lefts.size(); ++i) {
            const RecordedDraw& d = device.draws[i];
            // The bounds start inverted so that the first vertex sets them, and the check doesn't
            // depend on vertex order.
            float lo = 1e9f, hi = -1e9f, ylo = 1e9f, yhi = -1e9f;
            for (int v = 0; v < d.VertexCount(); ++v) {
                const VertexColorTex p = d.ColorTexVertex(v);
                lo = std::min(lo, p.x), hi = std::max(hi, p.x);
                ylo = std::min(ylo, p.y), yhi = std::max(yhi, p.y);
            }
            // Vertices are relative to the pop-up's position, so the 100 and 200 given to Init()
            // don't appear in them.
            EXPECT_FLOAT_EQ(lo, c.lefts[i]);
            EXPECT_FLOAT_EQ(ylo, -12.0f);  // 12 px below the position
            EXPECT_FLOAT_EQ(yhi, 2.0f);    // 2 px above it
        }
        h->state = -1;
        Frame();
    }
}

}  // namespace

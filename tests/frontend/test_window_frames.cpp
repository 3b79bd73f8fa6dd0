// Whole frames on the headless OpenGL device: each front-end window opens in a running scene
// with the game's own data, fades in over the dimmed scene, lights a button under the pointer
// and posts its click; and the wallpaper thumbnail's mask at its thresholds.
#include <gtest/gtest.h>

#include <functional>

#include "../widgets/widget_fixture.h"
#include "engine/archive.h"
#include "engine/object_type.h"
#include "engine/texture_manager.h"
#include "frontend/small_wall.h"
#include "frontend/windows.h"
#include "particles/particle_manager.h"
#include "player/profile_manager.h"
#include "support/capture_device.h"
#include "support/pictures.h"
#include "support/player_home.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"

namespace {

// Plain sum of the three colour channels, 0 to 765, with alpha left out. It serves for comparing
// one screen point before and after a button lights up.
int Brightness(const Pixel& p) {
    return p.r + p.g + p.b;
}

// Opaque with red 0x20, green 0x40 and blue 0x60. The mask test compares against these same three
// channel values, so the two must change together.
constexpr uint32_t kClear = 0xFF204060u;

// Pairs the widget fixture's simulated frames with real drawing, so a test can check both the
// messages posted and the pixels that result.
class WindowFrames : public CWidgetFixture {
protected:
    void SetUp() override {
        CWidgetFixture::SetUp();
        // The skip returns from this SetUp only. TearDown still runs, and a derived SetUp carries
        // on after its call to this one unless it checks IsSkipped().
        if (!gl.Ok()) GTEST_SKIP() << "no headless OpenGL";
        ResetArchive();
        GetFontTables() = FontTables{};
        LoadFontTables();
        SetTextureManager(&textures);
        GetParticleManager()->SetScene(&scene);
    }
    void TearDown() override {
        // The scene is emptied first, while the particle manager and the texture manager are still
        // in place for the objects being destroyed.
        scene.Clear();
        GetParticleManager()->SetScene(nullptr);
        SetTextureManager(nullptr);
        CWidgetFixture::TearDown();
    }
    // Runs one update through Frame(), then clears, draws and reads the picture back. gl.At() sees
    // only what the last FrameDrawn() read, so a plain Frame() or Frames() leaves the sampled
    // pixels as they were.
    std::vector<ObjectMessage*> FrameDrawn(const PointerStep& p = {}) {
        std::vector<ObjectMessage*> posted = Frame(p);
        gl.device->BeginScene();
        gl.device->Clear(kClear);
        scene.Draw();
        gl.device->EndScene();
        EXPECT_TRUE(gl.Read());
        return posted;
    }
    /// Any live button of the scene with the given id.
    CItemMenu* SceneButton(int id) {
        for (int l = 0; l < kLayerCount; ++l)
            for (CGameObject* o : scene.Layer(l))
                if (auto* b = dynamic_cast<CItemMenu*>(o))
                    if (b->param == id && !b->IsDead()) return b;
        return nullptr;
    }

    CTempPlayerHome home;
    // Declared before the texture manager, which is built from its device; members are destroyed
    // in reverse order, so the device also outlives the manager.
    CHeadlessDevice gl;
    CTextureManager textures{gl.device.get()};
};

TEST_F(WindowFrames, EveryWindowOpensLightsItsButtonAndTakesAClick) {
    ASSERT_TRUE(CProfileManager().CreateProfileStorage(L"Ann"));
    GetProfileManager().LoadCurrentProfile();
    GetPlayerProfile().currentLevel = LevelKey{2, 1, 0};
    // Besides finding the button, buttonId selects how long a window gets to appear and how it is
    // closed at the end of the loop.
    struct Case {
        const char* name;
        // The openers return different pointer types, such as CBaseMenuBig* for the story and
        // CDrawedObject* for the wall; the std::function converts them all to CGameObject*.
        std::function<CGameObject*()> open;
        int buttonId;
        int panelX, panelY;  // a point of the window's own picture
    };
    const Case cases[] = {
        {"high scores", [&] { return OpenHiScore(&scene, 16); }, ButtonBack, 60, 300},
        {"players", [&] { return OpenSelectNameMenu(&scene, 16); }, ButtonSelect, 60, 220},
        {"help", [&] { return OpenHelpMenu(&scene, 16); }, ButtonHelpContinue, 600, 520},
        {"shop", [&] { return OpenMenuUpgrade(&scene, 23); }, ButtonShopContinue, 700, 500},
        {"story", [&] { return OpenStoryMenu(&scene, 16, 0); }, ButtonSkip, 700, 100},
        {"gallery", [&] { return OpenWallpapers(&scene, 16); }, ButtonCloseGallery, 30, 300},
        {"statistics wall",
         [&] {
             CPlayerProfile snapshot = GetPlayerProfile();
             return OpenWallStatistica(&scene, 20, snapshot);
         },
         ButtonFileItem, 600, 200},
        {"wallpaper view",
         [&] { return OpenSetWallpaper(&scene, 19, 0, 246.0f, 333.0f, 266.0f, 200.0f); },
         ButtonCloseWallpaper, 400, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameDrawn();
        // Reference colour of the bare scene at the panel point: it must differ once the window is
        // up and match exactly after the window has gone.
        const Pixel before = gl.At(c.panelX, c.panelY);
        CGameObject* window = c.open();
        ASSERT_NE(window, nullptr);
        // Turns false once the window is destroyed, so the test can watch for its end without
        // touching a dangling pointer.
        CWeakHandle<CGameObject> handle(window);
        const PointerStep away{2, 2, false};
        // The wallpaper view gets 150 frames because its buttons fade in only slowly, after the
        // zoom; 40 would sample it too early.
        Frames(c.buttonId == ButtonCloseWallpaper ? 150 : 40, away);  // faded in
        FrameDrawn(away);
        EXPECT_NE(gl.At(c.panelX, c.panelY), before) << "the window's picture shows";

        CItemMenu* button = SceneButton(c.buttonId);
        ASSERT_NE(button, nullptr);
        // A point 12 pixels inside the button's left edge, as x is its centre: a button 100 wide
        // at x 400 gives 400 - 50 + 12 = 362.
        const int bx = static_cast<int>(button->x - button->width / 2.0f) + 12;
        const int by = static_cast<int>(button->y) - 6;
        const int idle = Brightness(gl.At(bx, by));
        const PointerStep over{static_cast<int>(button->x), static_cast<int>(button->y), false};
        for (int i = 0; i < 15; ++i) FrameDrawn(over);  // a button's look fades in as it draws
        // A button without a texture has no picture to brighten, so only its click is checked.
        if (button->texture) {
            EXPECT_GT(Brightness(gl.At(bx, by)), idle + 20) << "lit";
        }
        // A click is played as two frames held down, then one frame with the button up and click
        // set. Only the messages of that last frame are counted, and exactly one must match.
        PointerStep down = over;
        down.down = true;
        Frames(2, down);
        PointerStep release = over;
        release.click = true;
        int clicks = 0;
        for (ObjectMessage* m : Frame(release))
            if (m->sender == button && m->code == ItemClick && m->senderParam == c.buttonId)
                ++clicks;
        EXPECT_EQ(clicks, 1);

        // The owner's answer: close, hide or kill, and the screen is the scene's again.
        if (auto* big = dynamic_cast<CBaseMenuBig*>(window)) {
            big->Close();
        } else if (c.buttonId == ButtonFileItem) {
            StartWallHiding(dynamic_cast<CDrawedObject*>(window));
        } else {
            KillWallpaperButtons(dynamic_cast<CDrawedObject*>(window));
            window->Kill();
        }
        // Closing takes time, so frames run until the handle empties, with 90 as the limit that
        // keeps a window that never goes from hanging the test.
        for (int i = 0; i < 90 && handle; ++i) Frame(away);
        EXPECT_FALSE(handle);
        FrameDrawn(away);
        EXPECT_EQ(gl.At(c.panelX, c.panelY), before);
        scene.Clear();
    }
}

// Swaps the game's pictures for flat colours, so a pixel tells which layer it came from: red is
// the wallpaper, blue the cover over it.
class MaskFrames : public WindowFrames {
protected:
    void SetUp() override {
        WindowFrames::SetUp();
        // Needed because a skip in the base SetUp does not end this function.
        if (IsSkipped()) return;
        store.files["Graphics\\wallpaper_1.jpg"] =
            EncodePngBytes(SolidPicture(1024, 768, 255, 0, 0));
        store.files["Graphics\\wall_stat_01.jpg"] =
            EncodePngBytes(SolidPicture(266, 200, 0, 0, 255));
        // The mask opens from the left: texel column x has alpha x * 255 / 265.
        DecodedImage alpha = SolidPicture(266, 200, 0, 0, 0);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 266; ++x) {
                uint8_t* p = &alpha.rgba[(static_cast<size_t>(y) * 266 + x) * 4];
                // Integer division gives column 10 the value 9, column 50 gives 48, 150 gives 144
                // and 260 gives 250. PNG is lossless, so these values survive the encoding
                // exactly.
                p[0] = p[1] = p[2] = static_cast<uint8_t>(x * 255 / 265);
            }
        store.files["Graphics\\wall_stat_01_alpha.jpg"] = EncodePngBytes(alpha);
        SetTextureManager(&stored);
    }
    void TearDown() override {
        SetTextureManager(&textures);
        WindowFrames::TearDown();
    }
    // Must precede the texture manager below, whose reader comes from this store.
    PictureStore store;
    CTextureManager stored{gl.device.get(), store.Reader()};
};

TEST_F(MaskFrames, TheMaskOpensAtItsThresholds) {
    auto* wall = dynamic_cast<CSmallWall*>(scene.CreateObject(20, TypeSmallWall, 0));
    ASSERT_NE(wall, nullptr);
    wall->Create("Graphics\\wallpaper_1", 246.0f, 333.0f, 1);
    ASSERT_NE(wall->mask.texture, nullptr);
    enum Look { Red, Blue, Clear };
    auto look = [&](int dx) {
        // The picture is 266 wide and centred on x 246, so its left edge is at 246 - 133 = 113 and
        // dx is the texel column.
        const Pixel p = gl.At(113 + dx, 333);
        if (p.r > 200 && p.b < 60) return Red;
        if (p.b > 200 && p.r < 60) return Blue;
        return Clear;
    };
    // The cover stays where the mask's alpha is above the threshold. At 125, columns 10 and 50
    // (alpha 9 and 48) are open, while 150 and 260 (144 and 250) are still covered.
    const struct {
        int threshold;
        int maskOnly;
        Look at10, at50, at150, at260;
    } cases[] = {
        {0, 0, Blue, Blue, Blue, Blue},  // every texel with some alpha covers
        {25, 0, Red, Blue, Blue, Blue},  // the first level's share is open
        {125, 0, Red, Red, Blue, Blue},  // five levels
        {255, 0, Red, Red, Red, Red},    // all open
        {0, 1, Blue, Blue, Blue, Blue},  // mask only: the cover alone
        {255, 1, Clear, Clear, Clear, Clear},
    };
    for (const auto& c : cases) {
        // Gives each case its own number: threshold 25 without mask only is 250, threshold 255
        // with it is 2551.
        SCOPED_TRACE(c.threshold * 10 + c.maskOnly);
        wall->revealThreshold = c.threshold;
        wall->maskOnly = c.maskOnly;
        FrameDrawn();
        // Both fields are set again so that the second frame, the one sampled below, starts from
        // this case's values even if the first frame's update changed them.
        wall->revealThreshold = c.threshold;
        wall->maskOnly = c.maskOnly;
        FrameDrawn();
        EXPECT_EQ(look(10), c.at10);
        EXPECT_EQ(look(50), c.at50);
        EXPECT_EQ(look(150), c.at150);
        EXPECT_EQ(look(260), c.at260);
        // x 100 lies 13 pixels left of the picture, so the clear colour must show there in every
        // case. Alpha is compared with itself, which leaves only the colour to be tested.
        EXPECT_EQ(gl.At(100, 333), (Pixel{0x20, 0x40, 0x60, gl.At(100, 333).a}));  // outside
    }
}

}  // namespace

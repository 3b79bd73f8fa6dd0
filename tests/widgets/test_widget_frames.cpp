// Whole frames on the headless OpenGL device with the game's own data: a window built from a
// menu file opens in a running scene, the pointer comes over one of its buttons, the frame
// shows the hover look, and a click posts the item's EVENT text.
#include <gtest/gtest.h>

#include "engine/archive.h"
#include "engine/texture_manager.h"
#include "particles/particle_manager.h"
#include "widget_fixture.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"
#include "widgets/menu_from_file.h"

namespace {

int Brightness(const Pixel& p) {
    return p.r + p.g + p.b;
}

class WidgetFrames : public CWidgetFixture {
protected:
    void SetUp() override {
        CWidgetFixture::SetUp();
        if (!gl.Ok()) GTEST_SKIP() << "no headless OpenGL";
        ResetArchive();
        GetFontTables() = FontTables{};
        LoadFontTables();
        SetTextureManager(&textures);
        GetParticleManager()->SetScene(&scene);
    }
    void TearDown() override {
        scene.Clear();
        GetParticleManager()->SetScene(nullptr);
        SetTextureManager(nullptr);
        CWidgetFixture::TearDown();
    }
    /// One frame: the update pass with the pointer, then the picture, read back.
    std::vector<ObjectMessage*> FrameDrawn(const PointerStep& p) {
        std::vector<ObjectMessage*> posted = Frame(p);
        gl.device->BeginScene();
        gl.device->Clear(0xFF204060u);
        scene.Draw();
        gl.device->EndScene();
        EXPECT_TRUE(gl.Read());
        return posted;
    }

    CHeadlessDevice gl;
    CTextureManager textures{gl.device.get()};
};

TEST_F(WidgetFrames, HoverLookAndClickOfAFileBuiltWindow) {
    CMenuFromFile* exitWindow = OpenMenuFromFile(&scene, 20, "Gonfig\\exit.txt");
    ASSERT_NE(exitWindow, nullptr);
    ASSERT_EQ(exitWindow->Items().size(), 5u);
    // The exit dialog's buttons: CANCEL on the left, EXIT on the right, 150 x 34 each.
    CItemMenu* cancel = nullptr;
    CItemMenu* exitButton = nullptr;
    for (const MenuFileItem& item : exitWindow->Items()) {
        if (item.event == "CANCEL") cancel = item.button.Get();
        if (item.event == "EXIT") exitButton = item.button.Get();
    }
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(exitButton, nullptr);
    ASSERT_NE(exitButton->texture, nullptr);

    const PointerStep away{50, 50, false};
    for (int i = 0; i < 20; ++i) FrameDrawn(away);  // fully faded in
    // A point on each button's left end, clear of its caption.
    const int exitX = static_cast<int>(exitButton->x - exitButton->width / 2.0f) + 12;
    const int cancelX = static_cast<int>(cancel->x - cancel->width / 2.0f) + 12;
    const int buttonY = static_cast<int>(exitButton->y) - 6;
    const Pixel exitIdle = gl.At(exitX, buttonY);
    const Pixel cancelIdle = gl.At(cancelX, buttonY);
    // Both at rest look alike, and unlike the dimmed scene behind the window.
    EXPECT_NEAR(Brightness(exitIdle), Brightness(cancelIdle), 6);
    const Pixel outside = gl.At(20, 20);
    EXPECT_LT(Brightness(outside), Brightness(Pixel{0x20, 0x40, 0x60, 0}));  // dimmed

    // The pointer rests on EXIT: its entry is posted, and from the next frame it is lit.
    const PointerStep over{static_cast<int>(exitButton->x), static_cast<int>(exitButton->y), false};
    std::vector<ObjectMessage*> posted = FrameDrawn(over);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->code, ItemMouseEnter);
    EXPECT_EQ(sounds.back(), "BUTTON_OVER");
    for (int i = 0; i < 3; ++i) FrameDrawn(over);
    const Pixel exitLit = gl.At(exitX, buttonY);
    EXPECT_GT(Brightness(exitLit), Brightness(exitIdle) + 60);
    EXPECT_NEAR(Brightness(gl.At(cancelX, buttonY)), Brightness(cancelIdle), 6);

    // Press and release on it.
    PointerStep down = over;
    down.down = true;
    FrameDrawn(down);
    FrameDrawn(down);
    EXPECT_EQ(sounds.back(), "BUTTON_UP");
    posted = FrameDrawn(over);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->code, ItemClick);
    EXPECT_EQ(posted[0]->senderParam, ButtonFileItem);
    EXPECT_EQ(posted[0]->enabled, 1);
    EXPECT_EQ(exitWindow->GetClickedEvent(posted[0]), "EXIT");

    // The mode closes the window: it fades out, takes no more clicks, and is gone.
    exitWindow->OnButtonHover(posted[0]);
    exitWindow->Close();
    CWeakHandle<CGameObject> handle(exitWindow);
    int frames = 0;
    while (handle && frames < 30) {
        for (ObjectMessage* m : FrameDrawn(frames % 2 ? over : down))
            EXPECT_NE(m->sender, exitButton) << "a closing window took the pointer";
        ++frames;
    }
    EXPECT_FALSE(handle);
    EXPECT_LT(frames, 16);
    const Pixel after = gl.At(exitX, buttonY);
    EXPECT_NEAR(after.r, 0x20, 3);  // only the cleared screen is left
    EXPECT_NEAR(after.b, 0x60, 3);
}

}  // namespace

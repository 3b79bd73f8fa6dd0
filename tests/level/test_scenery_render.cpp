// Scenery drawn by the OpenGL device headless: the mask's dot product, the shadow's
// multiplying blend, and the whole scenery of a demo level from the data archive.
#include <gtest/gtest.h>

#include <memory>

#include "engine/frame_input.h"
#include "engine/scene.h"
#include "engine/texture_manager.h"
#include "level/level_elements.h"
#include "level/scenery.h"
#include "particles/particle_manager.h"
#include "support/capture_device.h"
#include "support/headless.h"
#include "support/pictures.h"

namespace {

/// An 820 x 620 mask (the size it is drawn at) of vertical stripes of the given greys.
DecodedImage Stripes(std::initializer_list<uint8_t> greys) {
    // The greys are laid left to right in equal stripes. With three greys each stripe is 820 / 3 =
    // 273 pixels wide, and the one column left over keeps the black of the base picture.
    const int n = static_cast<int>(greys.size());
    const int w = 820 / n;
    DecodedImage img = SolidPicture(820, 620, 0, 0, 0);
    int i = 0;
    for (uint8_t g : greys) {
        for (int y = 0; y < 620; ++y)
            for (int x = w * i; x < w * (i + 1); ++x) {
                uint8_t* p = &img.rgba[(static_cast<size_t>(y) * 820 + static_cast<size_t>(x)) * 4];
                p[0] = p[1] = p[2] = g;
            }
        ++i;
    }
    return img;
}

class SceneryRender : public ::testing::Test {
protected:
    // A skip raised here keeps the test body from running, but TearDown still runs, so TearDown
    // must work on a fixture that has no texture manager.
    void SetUp() override {
        if (!gl.Ok()) GTEST_SKIP() << "no headless OpenGL";
    }
    // The objects go before the texture manager they took their pictures from is uninstalled. The
    // manager itself is destroyed later, with the fixture's members.
    void TearDown() override {
        scene.Clear();
        SetTextureManager(nullptr);
    }
    // For tests that bring their own pictures: they fill store.files, call this, and only then
    // call SetImage. The archive tests install a manager without a reader instead.
    void UseStore() {
        manager = std::make_unique<CTextureManager>(gl.device.get(), store.Reader());
        SetTextureManager(manager.get());
    }
    // Renders just the objects passed in, in that order, so others still in the scene do not show.
    // The picture is read back after EndScene, and At then looks into that copy. A failed read
    // marks the test as failed but returns only from this function, not from the test.
    void Frame(uint32_t clear, const std::vector<CGameObject*>& objects) {
        gl.device->BeginScene();
        gl.device->Clear(clear);
        for (CGameObject* o : objects) o->Render();
        gl.device->EndScene();
        ASSERT_TRUE(gl.Read());
    }

    // Members are destroyed from the last to the first: the scene, then the manager, then the
    // store and the device the manager was built on. Keep this order when adding fields.
    CHeadlessDevice gl;
    PictureStore store;
    std::unique_ptr<CTextureManager> manager;
    CScene scene{std::string()};
};

}  // namespace

TEST_F(SceneryRender, MaskCoversOnlyWhereItsTexelsAreWhite) {
    // The picture is pure red and the screen is cleared to pure blue, so the red and blue of a
    // pixel tell directly how much of the mask was drawn there.
    store.files["Graphics\\Lvl.jpg"] = EncodePngBytes(SolidPicture(820, 620, 255, 0, 0));
    // Grey 127 is the telling stripe. Used as a plain alpha it would leave about half red and half
    // blue, near 127 each, and fail the checks below; the mask has to cut it to nothing.
    store.files["Graphics\\Lvl_mask.gif"] = EncodeGifBytes(Stripes({255, 127, 0}));
    UseStore();
    auto* mask = dynamic_cast<CBackGroundMask*>(scene.CreateObject(10, TypeBackGroundMask, 0));
    ASSERT_NE(mask, nullptr);
    mask->SetImage("Graphics\\Lvl.jpg");
    // SetImage got only the level picture's name, so two loaded textures show that the "_mask"
    // file was found from it.
    ASSERT_NE(mask->texture, nullptr);
    ASSERT_NE(mask->levelRecord.texture, nullptr);
    // The middle stripe's centre is at 273 * 1.5 = 409.5 in the mask, which the 10-pixel shift
    // brings to about 400 on the screen.
    Frame(MakeArgb(255, 0, 0, 255), {mask});
    // The 820-pixel quad starts 10 pixels left of the screen: stripe centres at 127, 400, 673.
    const Pixel white = gl.At(127, 300), half = gl.At(400, 300), black = gl.At(673, 300);
    EXPECT_GE(white.r, 250);  // alpha 1: the level picture
    EXPECT_LE(white.b, 5);
    EXPECT_LE(half.r, 5);  // alpha 0: the screen stays blue
    EXPECT_GE(half.b, 250);
    EXPECT_LE(black.r, 5);
    EXPECT_GE(black.b, 250);
}

TEST_F(SceneryRender, WhiteShadowMakesBlackAndMissingShadowNothing) {
    store.files["Graphics\\shadow_white.png"] =
        EncodePngBytes(SolidPicture(820, 620, 255, 255, 255));
    store.files["Graphics\\shadow_black.png"] = EncodePngBytes(SolidPicture(820, 620, 0, 0, 0));
    UseStore();
    struct Case {
        const char* picture;
        Pixel want;
    };
    // The screen is multiplied by one minus the shadow's colour: white gives 200 * (1 - 1) = 0 and
    // black gives 200 * (1 - 0) = 200. A picture that does not exist must leave the screen as
    // cleared. The fourth number of want is not compared.
    const Case cases[] = {{"Graphics\\shadow_white.png", {0, 0, 0, 0}},
                          {"Graphics\\shadow_black.png", {200, 100, 50, 0}},
                          {"Graphics\\no_shadow_here", {200, 100, 50, 0}}};
    for (const Case& c : cases) {
        auto* shadow = dynamic_cast<CCommonShadow*>(scene.CreateObject(15, TypeCommonShadow, 0));
        ASSERT_NE(shadow, nullptr);
        shadow->SetImage(c.picture);
        Frame(MakeArgb(255, 200, 100, 50), {shadow});
        const Pixel p = gl.At(400, 300);
        EXPECT_NEAR(p.r, c.want.r, 2) << c.picture;
        EXPECT_NEAR(p.g, c.want.g, 2) << c.picture;
        EXPECT_NEAR(p.b, c.want.b, 2) << c.picture;
    }
}

TEST_F(SceneryRender, DemoLevelSceneryFromTheArchive) {
    CTextureManager archive(gl.device.get());
    SetTextureManager(&archive);
    GetParticleManager()->SetScene(&scene);
    auto* back = dynamic_cast<CBackGroundBig*>(scene.CreateObject(3, TypeBackGroundBig, 0));
    back->SetImage("Graphics\\Fon_01.jpg");
    ASSERT_NE(back->texture, nullptr);
    auto* mask = dynamic_cast<CBackGroundMask*>(scene.CreateObject(10, TypeBackGroundMask, 0));
    mask->SetImage("Graphics\\Fon_01.jpg");
    ASSERT_NE(mask->texture, nullptr);
    std::vector<CWeakHandle<CGameObject>> list;
    EXPECT_GT(LoadLevelElements(&scene, LevelElementFileName("Graphics\\Fon_01.jpg"), &list), 0);
    EXPECT_FALSE(list.empty());
    // Ten steps of 0.05 s give the level's elements half a second of scene time before the one
    // picture is taken.
    FrameInput input;
    for (int i = 0; i < 10; ++i) {
        input.time += 0.05f;
        scene.Update(&input, 0);
    }
    gl.device->BeginScene();
    // Magenta marks the pixels that nothing has painted.
    gl.device->Clear(MakeArgb(255, 255, 0, 255));
    scene.Draw();
    gl.device->EndScene();
    ASSERT_TRUE(gl.Read());
    // The background covers the whole screen: no magenta left anywhere we look.
    for (int y = 5; y < 600; y += 97)
        for (int x = 5; x < 800; x += 101) {
            // The grid has 7 rows and 8 columns, 56 points in all.
            const Pixel p = gl.At(x, y);
            EXPECT_FALSE(p.r > 250 && p.g < 5 && p.b > 250) << x << "," << y;
        }
    // The archive manager is a local and dies before TearDown runs, so the objects and the global
    // pointers have to let go of it here.
    scene.Clear();
    GetParticleManager()->SetScene(nullptr);
    SetTextureManager(nullptr);
}

// Each demo level has its shadow overlay, found by the level picture's name with "_shadow" in
// place of its extension: it darkens parts of the screen and leaves the rest as it was.
TEST_F(SceneryRender, DemoLevelsCastTheirShadows) {
    CTextureManager archive(gl.device.get());
    SetTextureManager(&archive);
    for (const char* level : {"Fon_01", "Fon_02", "Fon_03", "Fon_04", "Fon_Snake_01"}) {
        SCOPED_TRACE(level);
        auto* shadow = dynamic_cast<CCommonShadow*>(scene.CreateObject(15, TypeCommonShadow, 0));
        ASSERT_NE(shadow, nullptr);
        shadow->SetImage(std::string("Graphics\\") + level + "_shadow");
        // A missing shadow draws nothing and raises no error, so the load is checked before the
        // pixels are counted.
        ASSERT_NE(shadow->texture, nullptr);
        Frame(MakeArgb(255, 200, 200, 200), {shadow});
        int darkened = 0, untouched = 0;
        for (int y = 4; y < 600; y += 16)
            for (int x = 4; x < 800; x += 16) {
                const Pixel p = gl.At(x, y);
                // The grid has 38 rows of 50 points, 1900 in all. Red starts at 200: below 190
                // counts as darkened, 198 and up as untouched with room for rounding, and values
                // between count as neither.
                darkened += p.r < 190;
                untouched += p.r >= 198;
            }
        EXPECT_GT(darkened, 20);
        EXPECT_GT(untouched, 600);
    }
    scene.Clear();
    SetTextureManager(nullptr);
}

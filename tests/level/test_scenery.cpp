// Scenery objects: names, places, the flash's blink, the water's texture matrix, and the
// device states of the mask and the shadow.
#include <cmath>

#include "level/level_elements.h"
#include "level/scenery.h"
#include "scenery_fixture.h"

// Checks scenery at two levels: tables of cases for the plain functions that give names and blink
// alpha, and objects judged by what they send to a recording device. The object tests make an
// object, give it its picture or description and, where age matters, run passes, the first of
// which only places it. They then empty device.draws so that it holds just the Render calls that
// follow, and read the states recorded with the draw.
TEST(SceneryNames, MaskAndLevelElementNames) {
    struct Case {
        const char* in;
        const char* mask;
        const char* lef;
    };
    // Only the part from the last dot on is cut off, so a.b.c.jpg keeps a.b.c, and a name without
    // an extension is kept whole. The level-element name also moves from Graphics to Levels.
    const Case cases[] = {
        {"Graphics\\Fon_07.jpg", "Graphics\\Fon_07_mask.gif", "Levels\\Fon_07.lef"},
        {"Graphics\\Fon_01.jpg", "Graphics\\Fon_01_mask.gif", "Levels\\Fon_01.lef"},
        {"Graphics\\a.b.c.jpg", "Graphics\\a.b.c_mask.gif", "Levels\\a.b.c.lef"},
        {"Graphics\\Fon_Snake_01", "Graphics\\Fon_Snake_01_mask.gif", "Levels\\Fon_Snake_01.lef"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MaskPictureName(c.in), c.mask);
        EXPECT_EQ(LevelElementFileName(c.in), c.lef);
    }
}

TEST(SceneryFlash, AlphaOverTime) {
    struct Case {
        float age, on, off, alpha;
    };
    // Alpha falls from 1 to 0 during onTime and climbs back during offTime. With 1 and 3, age 0.5
    // gives 1 - 0.5 / 1 = 0.5 and age 2.5 gives (2.5 - 1) / 3 = 0.5. The start of a period reads 1
    // even when onTime is 0, and two zero times give 1 instead of a division by zero.
    const Case cases[] = {
        {0.5f, 1, 3, 0.5f}, {1.0f, 1, 3, 0.0f}, {2.5f, 1, 3, 0.5f}, {4.0f, 1, 3, 1.0f},
        {0.0f, 1, 3, 1.0f}, {9.0f, 2, 2, 0.5f},  // 9 = 2 periods + 1: half-way through onTime
        {0.3f, 0, 1, 0.3f}, {0.0f, 0, 1, 1.0f}, {0.5f, 0, 0, 1.0f}, {0.5f, 1, 0, 0.5f},
    };
    for (const Case& c : cases) {
        const float a = FlashAlpha(c.age, c.on, c.off);
        EXPECT_FALSE(std::isnan(a));
        EXPECT_NEAR(a, c.alpha, 1e-5f) << c.age << " " << c.on << " " << c.off;
    }
}

TEST_F(SceneryFixture, PicturesAtTheirSizesAndPlaces) {
    auto* back = Make<CBackGround>(TypeBackGround);
    back->SetImage("Graphics\\part.png");
    EXPECT_EQ(back->width, 800);
    EXPECT_EQ(back->height, 600);
    EXPECT_EQ(back->x, 400);
    auto* big = Make<CBackGroundBig>(TypeBackGroundBig);
    big->SetImage("Graphics\\part.png");
    EXPECT_EQ(big->width, 820);
    // Centred on y 300, a height of 620 reaches from -10 to 610, which is 10 past the plain
    // background at both ends.
    EXPECT_EQ(big->height, 620);
    EXPECT_EQ(big->y, 300);
    auto* part = Make<CBackGroundPart>(TypeBackGroundPart);
    part->Init(BackgroundPartDesc{"Graphics\\part.png", 100, 200, 50, 40, 0.99f});
    EXPECT_EQ(part->x, 125);
    EXPECT_EQ(part->y, 220);
    EXPECT_EQ(part->width, 50);
    EXPECT_EQ(part->desc.image, "Graphics\\part.png");
    auto* flash = Make<CFlash>(TypeFlash);
    flash->Init(FlashDesc{"Graphics\\flash.png", 100, 50, 40, 40, 1, 3});
    EXPECT_EQ(flash->x, 120);
    EXPECT_EQ(flash->y, 70);
    // Backgrounds and parts do not age; flashes do. (The first pass places them.)
    Pass(0.0f);
    Pass(0.0f);
    Pass(0.5f);
    Pass(0.5f);
    EXPECT_EQ(back->age, 0.0f);
    EXPECT_EQ(part->age, 0.0f);
    EXPECT_FLOAT_EQ(flash->age, 1.0f);
}

TEST_F(SceneryFixture, WaterKeepsItsAlphaAndSlides) {
    auto* water = Make<CWater>(TypeWater);
    water->Init(BackgroundPartDesc{"Graphics\\water.png", 0, 0, 64, 32, 0.5f});
    // 0.5 * 255 = 127.5 is cut to 127, and the SetAlpha call below must not change it.
    EXPECT_EQ(water->color >> 24, 127u);
    water->SetAlpha(1.0f);
    Pass(0.0f);
    Pass(0.0f);
    Pass(1.0f);
    Pass(1.0f);
    EXPECT_EQ(water->color >> 24, 127u);
    ASSERT_FLOAT_EQ(water->age, 2.0f);
    device.draws.clear();
    water->Render();
    ASSERT_EQ(device.draws.size(), 1u);
    const DeviceState& st = device.draws[0].state;
    // The slid and turned coordinates leave the range 0 to 1, so the picture has to repeat: the
    // point checked at the end lands near u = -0.003.
    EXPECT_EQ(st.Stage(0, StageState::AddressU), AddressWrap);
    EXPECT_EQ(st.Stage(0, StageState::AddressV), AddressWrap);
    EXPECT_NE(st.Stage(0, StageState::TransformFlags), static_cast<uint32_t>(TransformDisable));
    // At age 2 the slide is -0.1. The order matters: the shift is applied first, and the rotation
    // then turns the shifted point. The angle is in radians, as std::cos and std::sin below take
    // it, so cos 45 is about 0.525.
    const Matrix4 want =
        MatrixMultiply(MatrixMultiply(MatrixTranslation(-0.1f, 0, 0), MatrixScaling(1, 1, 1)),
                       MatrixRotationZ(45.0f));
    const Matrix4& got = st.Transform(TransformKind::Texture0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-6f) << r << c;
    // A texture coordinate (u, v) goes to ((u - 0.1) cos 45 - v sin 45, (u - 0.1) sin 45 + v cos
    // 45).
    const auto uv = MatrixTransform(got, 0.5f, 0.25f, 1, 1);
    EXPECT_NEAR(uv[0], 0.4f * std::cos(45.0f) - 0.25f * std::sin(45.0f), 1e-5f);
    EXPECT_NEAR(uv[1], 0.4f * std::sin(45.0f) + 0.25f * std::cos(45.0f), 1e-5f);
}

TEST_F(SceneryFixture, FlashDrawsWithItsBlinkAlpha) {
    auto* flash = Make<CFlash>(TypeFlash);
    flash->Init(FlashDesc{"Graphics\\flash.png", 0, 0, 40, 40, 1, 3});
    Pass(0.0f);
    Pass(0.0f);
    Pass(0.5f);
    device.draws.clear();
    flash->Render();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ColorTexVertex(0).color >> 24, 127u);
    EXPECT_EQ(device.draws[0].state.Stage(0, StageState::TransformFlags), TransformCount4);
}

TEST_F(SceneryFixture, MaskUsesTheDotProductAndTheLevelPicture) {
    auto* mask = Make<CBackGroundMask>(TypeBackGroundMask, 10);
    mask->SetImage("Graphics\\Lvl.jpg");
    EXPECT_EQ(mask->pictureName, "Graphics\\Lvl_mask.gif");
    ASSERT_NE(mask->levelRecord.texture, nullptr);
    device.draws.clear();
    mask->Render();
    ASSERT_EQ(device.draws.size(), 1u);
    const RecordedDraw& d = device.draws[0];
    EXPECT_EQ(d.triangleCount, 2);
    EXPECT_EQ(d.state.Render(RenderState::BlendEnable), 1u);
    // Stage 0 combines the mask picture with the vertex colour; stage 1 then selects its own
    // texture, so the colour comes from the level picture.
    EXPECT_EQ(d.state.Stage(0, StageState::ColorOp), OpDotProduct3);
    EXPECT_EQ(d.state.Stage(0, StageState::ColorArg1), ArgTexture);
    EXPECT_EQ(d.state.Stage(0, StageState::ColorArg2), ArgDiffuse);
    EXPECT_EQ(d.state.Stage(1, StageState::ColorOp), OpSelectArg1);
    EXPECT_EQ(d.state.Stage(1, StageState::ColorArg1), ArgTexture);
    EXPECT_EQ(d.state.texture[0], mask->texture);
    EXPECT_EQ(d.state.texture[1], mask->levelRecord.texture);
    EXPECT_EQ(d.ColorTexVertex(0).z, -50.0f);
}

TEST_F(SceneryFixture, MissingPicturesDrawNothing) {
    auto* noMask = Make<CBackGroundMask>(TypeBackGroundMask, 10);
    noMask->SetImage("Graphics\\Unknown.jpg");
    auto* noLevel = Make<CBackGroundMask>(TypeBackGroundMask, 10);
    // Gives this object a mask picture but no level picture, so that missing either one is enough
    // to draw nothing. The entry has to be in the store before SetImage looks for it.
    store.files["Graphics\\Only_mask.gif"] = store.files["Graphics\\Lvl_mask.gif"];
    noLevel->SetImage("Graphics\\Only.jpg");
    auto* noShadow = Make<CCommonShadow>(TypeCommonShadow, 15);
    noShadow->SetImage("Graphics\\no_shadow");
    device.draws.clear();
    noMask->Render();
    noLevel->Render();
    noShadow->Render();
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(SceneryFixture, ShadowMultipliesTheScreen) {
    auto* shadow = Make<CCommonShadow>(TypeCommonShadow, 15);
    shadow->SetImage("Graphics\\shadow.png");
    EXPECT_EQ(shadow->width, 820);
    device.draws.clear();
    shadow->Render();
    ASSERT_EQ(device.draws.size(), 1u);
    const DeviceState& st = device.draws[0].state;
    EXPECT_EQ(st.Render(RenderState::BlendEnable), 1u);
    // The result is 0 + screen * (1 - source) in each channel: a source of 0.25 leaves 0.75 of the
    // screen, black changes nothing and white gives black.
    EXPECT_EQ(st.Render(RenderState::SrcBlend), BlendZero);
    EXPECT_EQ(st.Render(RenderState::DestBlend), BlendInvSrcColor);
    EXPECT_EQ(st.Render(RenderState::BlendOp), BlendOpAdd);
}

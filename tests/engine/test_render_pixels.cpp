// Drawables on the headless OpenGL device, checked by reading the picture back: a rotated,
// scaled, alpha-blended quad, a view offset, an untextured quad and a text in the bitmap font.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/drawed_object.h"
#include "engine/font.h"
#include "engine/scene.h"

#include "platform/text_codec.h"
#include "support/capture_device.h"
#include "support/data_file.h"
#include "support/headless.h"
#include "support/pictures.h"

namespace {

bool IsBackground(const Pixel& p) {
    return p.r < 8 && p.g < 8 && p.b < 8;
}

class RenderPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Ok()) << "no headless OpenGL device";
        SetTextureManager(&manager);
        h.device->BeginScene();
        h.device->Clear(0xFF000000u);
    }
    void TearDown() override {
        SetTextureManager(nullptr);
        SetFontTables(FontTables{});
    }
    Pixel At(int x, int y) { return h.At(x, y); }

    CHeadlessDevice h;
    PictureStore store;
    CTextureManager manager{nullptr, store.Reader()};
    CScene scene{std::string()};
};

TEST_F(RenderPixels, UntexturedQuadInItsColor) {
    CDrawedObject o(&scene);
    o.Create("", 20, 10, 0);
    o.SetPosition(100, 100);
    o.SetColor(0xFFFF0000u);
    o.Render();
    ASSERT_TRUE(h.Read());
    const Pixel c = At(100, 100);
    EXPECT_GT(c.r, 250);
    EXPECT_LT(c.g, 5);
    EXPECT_FALSE(IsBackground(At(91, 96)));
    EXPECT_FALSE(IsBackground(At(108, 103)));
    EXPECT_TRUE(IsBackground(At(88, 100)));
    EXPECT_TRUE(IsBackground(At(112, 100)));
    EXPECT_TRUE(IsBackground(At(100, 93)));
    EXPECT_TRUE(IsBackground(At(100, 107)));
}

TEST_F(RenderPixels, ViewOffsetMovesLeftAndDown) {
    CDrawedObject o(&scene);
    o.Create("", 10, 10, 0);
    o.SetPosition(200, 200);
    o.SetColor(0xFF00FF00u);
    o.viewOffsetX = 10;
    o.viewOffsetY = 10;
    o.Render();
    ASSERT_TRUE(h.Read());
    EXPECT_GT(At(190, 210).g, 250);  // 10 left of and 10 below its position
    EXPECT_TRUE(IsBackground(At(200, 200)));
    EXPECT_TRUE(IsBackground(At(190, 190)));
}

TEST_F(RenderPixels, RotatedScaledAlphaBlendedTexturedQuad) {
    store.files["Graphics\\White.tga"] = EncodeTgaBytes(SolidPicture(8, 8, 255, 255, 255));
    // Something opaque underneath to blend with.
    CDrawedObject under(&scene);
    under.Create("", 200, 200, 0);
    under.SetPosition(400, 300);
    under.SetColor(0xFFFF0000u);
    under.Render();

    CDrawedObject o(&scene);
    o.Create("Graphics\\White", 40, 10, 0);
    ASSERT_NE(o.texture, nullptr);
    o.SetPosition(400, 300);
    // The world transform rotates first and scales afterwards, along the screen's axes: the
    // 40 x 10 quad turned upright is 10 x 40, then twice as wide: 20 x 40.
    o.scaleX = 2.0f;
    o.angle = 3.14159265f / 2.0f;
    o.SetColor(0xFF0000FFu);
    o.SetAlpha(0.5f);
    o.Render();
    ASSERT_TRUE(h.Read());
    const Pixel mid = At(400, 300);
    EXPECT_NEAR(mid.r, 128, 4);  // half blue over red
    EXPECT_NEAR(mid.b, 127, 4);
    struct Probe {
        int x, y;
        bool inside;
    };
    const Probe probes[] = {{400, 283, true},  {400, 317, true},  {392, 300, true},
                            {408, 300, true},  {400, 324, false}, {400, 276, false},
                            {414, 300, false}, {386, 300, false}};
    for (const Probe& p : probes) {
        const Pixel px = At(p.x, p.y);
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        if (p.inside) {
            EXPECT_NEAR(px.b, 127, 4);
            EXPECT_NEAR(px.r, 128, 4);
        } else {
            EXPECT_GT(px.r, 250);  // red alone
            EXPECT_LT(px.b, 5);
        }
    }
}

TEST_F(RenderPixels, TextInTheBitmapFontAndItsMeasuredWidth) {
    store.files["Graphics\\Font_small.tga"] = ReadDataFile("Graphics\\Font_small.tga");
    const std::vector<uint8_t> fontFile = ReadDataFile("Gonfig\\font.txt");
    ASSERT_FALSE(store.files["Graphics\\Font_small.tga"].empty());
    ASSERT_FALSE(fontFile.empty());
    FontTables t;
    ParseFontTable(Utf16LeBytesToWide(fontFile.data(), fontFile.size()), &t);
    SetFontTables(t);

    CFont f(&scene);
    f.Init(300, 300, 0, 0);
    f.SetText(L"HELLO");
    const float width = f.GetTextWidth();
    EXPECT_GT(width, 40.0f);
    f.Render();
    ASSERT_TRUE(h.Read());
    int left = 800, right = -1, top = 600, bottom = -1;
    for (int y = 270; y < 330; ++y) {
        for (int x = 280; x < 400; ++x) {
            if (IsBackground(At(x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "nothing drawn";
    EXPECT_GE(left, 300);
    EXPECT_LE(left, 302);
    // The last glyph ends within its advance (plus the overlap of 2 pixels).
    EXPECT_LE(right, 300 + static_cast<int>(width) + 2);
    EXPECT_GE(right, 300 + static_cast<int>(width) - 4);
    // Glyphs hang from 3 pixels above the position, 22 pixels high.
    EXPECT_GE(top, 297);
    EXPECT_LE(bottom, 297 + 22);
    // White letters: some texel is white.
    bool white = false;
    for (int y = top; y <= bottom && !white; ++y)
        for (int x = left; x <= right && !white; ++x) white = At(x, y).r > 240 && At(x, y).b > 240;
    EXPECT_TRUE(white);
}

}  // namespace

// Bitmap fonts and texts: the two table formats, kerning, widths, rounding, and the glyph
// quads handed to the device, including fonts without picture or glyphs.
#include <gtest/gtest.h>

#include "engine/font.h"
#include "engine/scene.h"
#include "engine/texture_manager.h"
#include "support/capture_device.h"
#include "support/drawing_fixture.h"
#include "support/pictures.h"

namespace {

TEST(FontTableTest, WidthAndKerningSections) {
    FontTables t;
    // The key/number alternation runs across the section words.
    ParseFontTable(L"WIDTH a 10 b\n12 SOCHET ab -2\r\nba 3 WIDTH c 7 cde 9", &t);
    EXPECT_EQ(t.glyphs, L"abcc");
    ASSERT_EQ(t.widths.size(), 4u);
    EXPECT_EQ(t.widths[0], 8);
    EXPECT_EQ(t.widths[1], 10);
    EXPECT_EQ(t.widths[2], 5);
    EXPECT_EQ(t.widths[3], 7);  // a longer key: only its first character joins
    ASSERT_EQ(t.kerningPairs.size(), 2u);
    EXPECT_EQ(t.kerningPairs[1], L"ba");
    EXPECT_EQ(t.kerningValues[0], -2);
    EXPECT_EQ(t.kerningValues[1], 3);

    FontTables cut;
    ParseFontTable(L"a 10 b", &cut);  // a key without its number adds nothing
    EXPECT_EQ(cut.glyphs, L"a");
    FontTables empty;
    ParseFontTable(L"", &empty);
    EXPECT_TRUE(empty.glyphs.empty());
}

TEST(FontTableTest, TextTable) {
    FontTables t;
    ParseTextTable(L"START=Start_game\r\nNO EQUALS\nMY_KEY=a=b\nSTART=Play\r\n=empty key\nLAST=end",
                   &t);
    EXPECT_EQ(t.texts.at(L"START"), L"Play");  // a later entry replaces; no CR left behind
    EXPECT_EQ(t.texts.at(L"MY KEY"), L"a=b");  // underscores read as blanks, first '=' splits
    EXPECT_EQ(t.texts.count(L"MY_KEY"), 0u);
    EXPECT_EQ(t.texts.at(L""), L"empty key");
    EXPECT_EQ(t.texts.at(L"LAST"), L"end");
    EXPECT_EQ(t.texts.count(L"NO EQUALS"), 0u);
}

class FontTest : public CDrawingFixture {
protected:
    void SetUp() override {
        CDrawingFixture::SetUp();
        FontTables t;
        ParseFontTable(L"WIDTH A 12 B 10 C 14 D 8 SOCHET AB -3 BA 2 AB 5", &t);
        ParseTextTable(L"HELLO=ABBA\nTWO=AB AB", &t);
        SetFontTables(t);
        // 3 cells per row (texture width 90 / 28), two rows of 50 pixels.
        store.files["Graphics\\Font_small.tga"] =
            EncodeTgaBytes(SolidPicture(90, 100, 255, 255, 255));
        store.files["Graphics\\Font_Number.gif"] =
            EncodeGifBytes(SolidPicture(161, 22, 255, 255, 255));
    }
    void TearDown() override {
        CDrawingFixture::TearDown();
        SetFontTables(FontTables{});
    }
};

TEST_F(FontTest, TextByKeyAndKerningAtTheFirstOccurrence) {
    CFont f(&scene);
    f.Init(0, 0, 0, 0);
    f.SetText(L"HELLO");
    EXPECT_EQ(f.GetText(), L"ABBA");
    // AB at 0: -3, then replaced by the later AB pair (5); BA at 2: 2.
    ASSERT_EQ(f.kerning.size(), 2u);
    EXPECT_EQ(f.kerning.at(0), 5);
    EXPECT_EQ(f.kerning.at(2), 2);
    f.SetText(L"TWO");  // "AB AB": kerned at the first AB only; nothing left of "ABBA"
    EXPECT_EQ(f.kerning.size(), 1u);
    EXPECT_EQ(f.kerning.at(0), 5);
    f.SetText(L"no such key");
    EXPECT_EQ(f.GetText(), L"no such key");
    f.SetText(L"CD");
    EXPECT_TRUE(f.kerning.empty());
}

TEST_F(FontTest, TextWidths) {
    struct Case {
        int digits;
        int spacing;
        const wchar_t* key;
        float width;
    };
    const Case cases[] = {
        {0, 0, L"", 0.0f},
        {0, 0, L"C", 11.0f},               // width 12 - 1
        {0, 3, L"C D", 14.0f + 5 + 8.0f},  // spacing + width - 1 per glyph, 5 for the blank
        {0, 0, L"HELLO", (10 + 5 - 1) + (8 - 1) + (8 + 2 - 1) + (10 - 1)},
        {1, 0, L"10", 16 + 15 - 2},  // "10" = 16 + 15 + 2 x (spacing - 1)
        {1, 4, L"10", 16 + 15 + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.digits << " " << c.spacing);
        CFont f(&scene);
        f.Init(0, 0, c.digits, c.spacing);
        f.SetText(c.key);
        EXPECT_EQ(f.GetTextWidth(), c.width);
    }
}

TEST_F(FontTest, PositionsAreWholePixels) {
    CFont f(&scene);
    f.Init(10.7f, 20.2f, 0, 0);
    EXPECT_EQ(f.x, 10.7f);  // Init keeps it; the next Update truncates
    f.Update(nullptr);
    EXPECT_EQ(f.x, 10.0f);
    EXPECT_EQ(f.y, 20.0f);
    f.SetPosition(-3.5f, 7.9f);
    EXPECT_EQ(f.x, -3.0f);
    EXPECT_EQ(f.y, 7.0f);
}

TEST_F(FontTest, GlyphQuadsWrapIntoAtlasRows) {
    CFont f(&scene);
    f.Init(0, 0, 0, 0);
    f.SetText(L"D C");  // D is glyph 3: the first cell of the second row
    ASSERT_EQ(f.Render(), 1);
    ASSERT_EQ(device.draws.size(), 1u);
    const RecordedDraw& d = device.draws[0];
    EXPECT_EQ(d.triangleCount, 6);  // blanks too
    EXPECT_EQ(d.state.Stage(0, StageState::MagFilter), FilterPoint);
    const VertexColorTex d0 = d.ColorTexVertex(0);
    // x 0 .. w + 2 where w = 6 - 1; y from 3 - 22 to 3; atlas x 2 + 28 x 3 = 86 -> row 1, x 2.
    EXPECT_EQ(d0.x, 0.0f);
    EXPECT_EQ(d.ColorTexVertex(1).x, 7.0f);
    EXPECT_EQ(d0.y, -19.0f);
    EXPECT_EQ(d.ColorTexVertex(2).y, 3.0f);
    EXPECT_FLOAT_EQ(d0.u, 2.0f / 90 + 0.5f / 90);
    EXPECT_FLOAT_EQ(d0.v, (75.0f + 22.0f) / 100 + 0.5f / 100);
    EXPECT_FLOAT_EQ(d.ColorTexVertex(2).v, 75.0f / 100 + 0.5f / 100);
    // The blank's six vertices stay zero.
    for (int i = 6; i < 12; ++i) EXPECT_EQ(d.ColorTexVertex(i).color, 0u);
    // C starts after D's advance (5) and the blank (5).
    EXPECT_EQ(d.ColorTexVertex(12).x, 10.0f);

    device.ClearLog();
    f.SetAltRow(1);
    f.SetText(L"A");
    f.Render();
    EXPECT_FLOAT_EQ(device.draws[0].ColorTexVertex(2).v, 1.0f / 100 + 0.5f / 100);
}

TEST_F(FontTest, UnknownCharacterDrawsAsGlyphZero) {
    CFont f(&scene);
    f.Init(0, 0, 0, 0);
    f.SetText(L"\x263A");
    EXPECT_EQ(f.GetTextWidth(), 9.0f);  // glyph 0's width 10 - 1
    f.Render();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_FLOAT_EQ(device.draws[0].ColorTexVertex(0).u, 0.5f / 90);
}

TEST_F(FontTest, DigitsFontAtlas) {
    CFont f(&scene);
    f.Init(0, 0, 1, 0);
    f.SetText(L"0");
    f.Render();
    ASSERT_EQ(device.draws.size(), 1u);
    // '0' is the tenth digit: x = sum of (width + 1) of the nine before it = 144.
    const float expectedX = 15 + 16 + 14 + 15 + 16 + 15 + 15 + 14 + 15 + 9;
    EXPECT_FLOAT_EQ(device.draws[0].ColorTexVertex(0).u, expectedX / 161 + 0.5f / 161);
    EXPECT_FLOAT_EQ(device.draws[0].ColorTexVertex(2).v, 1.0f / 22 + 0.5f / 22);
}

TEST_F(FontTest, MissingPictureOrEmptyTablesDrawNothing) {
    store.files.erase("Graphics\\Font_small.tga");
    CFont noPicture(&scene);
    noPicture.Init(0, 0, 0, 0);
    noPicture.SetText(L"ABC");
    EXPECT_EQ(noPicture.Render(), 1);
    EXPECT_TRUE(device.draws.empty());

    store.files["Graphics\\Font_small.tga"] = EncodeTgaBytes(SolidPicture(90, 100, 255, 255, 255));
    SetFontTables(FontTables{});
    CFont noGlyphs(&scene);
    noGlyphs.Init(0, 0, 0, 0);
    noGlyphs.SetText(L"AB C");
    EXPECT_EQ(noGlyphs.GetTextWidth(), 5.0f);
    EXPECT_EQ(noGlyphs.Render(), 1);
    // Drawn as one list with no visible glyph: every vertex zero.
    for (const RecordedDraw& d : device.draws)
        for (int i = 0; i < d.VertexCount(); ++i) EXPECT_EQ(d.ColorTexVertex(i).color, 0u);

    // A picture narrower than one cell, with glyphs to draw: no rows to wrap into (the row
    // arithmetic would divide by a zero row span).
    FontTables glyphs;
    ParseFontTable(L"WIDTH A 12", &glyphs);
    SetFontTables(glyphs);
    store.files["Graphics\\Font_small.tga"] = EncodeTgaBytes(SolidPicture(20, 20, 255, 255, 255));
    GetTextureManager()->Forget();  // the 90-pixel picture above must not be reused
    CFont narrow(&scene);
    narrow.Init(0, 0, 0, 0);
    narrow.SetText(L"A");
    device.ClearLog();
    narrow.Render();
    EXPECT_TRUE(device.draws.empty()) << "no glyph can be cut from it: nothing is drawn";
}

}  // namespace

/*
 * Draws text from a glyph atlas, using width, kerning and text tables that all fonts share and
 * that are read from the archive once. Init loads the tables and maps each character to its width
 * index and atlas position; SetText then resolves a key to its text and notes kerning by character
 * position. Init has to come first, or the tables may still be empty and the key itself becomes
 * the text. GetTextWidth and Draw walk the string with the same advance rule, so a change to one
 * must be made in the other.
 */
#include "engine/font.h"

#include <cwctype>

#include "engine/object_type.h"
#include "engine/streams.h"
#include "platform/graphics_device.h"
#include "platform/text_codec.h"

namespace {

FontTables g_tables;

std::vector<std::wstring> WideTokens(const std::wstring& text) {
    std::vector<std::wstring> out;
    std::wstring cur;
    for (wchar_t c : text) {
        // What iswspace accepts depends on the locale; the four explicit characters split tokens
        // in any case.
        if (std::iswspace(static_cast<wint_t>(c)) || c == L' ' || c == L'\t' || c == L'\r' ||
            c == L'\n') {
            if (!cur.empty()) out.push_back(cur), cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

int ParseWideInt(const std::wstring& token) {
    std::string narrow;
    // A plain cast would keep only the low byte and could turn a foreign letter into a digit:
    // U+0135 would become '5'.
    for (wchar_t c : token) narrow += (c >= 0 && c < 128) ? static_cast<char>(c) : '?';
    return ParseIntPrefix(narrow);
}

std::wstring Blanked(std::wstring s) {
    for (wchar_t& c : s)
        if (c == L'_') c = L' ';
    return s;
}

std::wstring ReadWideArchiveText(const char* name) {
    CWStrStream stream;
    // A file that cannot be opened counts as empty text, so its table simply gains no entries.
    if (!stream.Open(name)) return std::wstring();
    return stream.str();
}

}  // namespace

FontTables& GetFontTables() {
    return g_tables;
}

void SetFontTables(const FontTables& tables) {
    g_tables = tables;
    // Marking the tables as loaded keeps a later LoadFontTables from appending the archive's
    // entries to the ones given here.
    g_tables.loaded = true;
}

// Tokens alternate between key and value, and the section words switch where the pairs go. "WIDTH
// A 12 B 11 SOCHET AV 2" gives glyphs "AB", widths 10 and 9, and the value 2 for the pair "AV".
// Text before a section word counts as widths, and a last key without a value is dropped.
void ParseFontTable(const std::wstring& text, FontTables* t) {
    bool widthSection = true;
    bool expectKey = true;
    std::wstring key;
    for (const std::wstring& token : WideTokens(text)) {
        if (token == L"WIDTH") {
            widthSection = true;
            continue;
        }
        if (token == L"SOCHET") {
            widthSection = false;
            continue;
        }
        if (expectKey) {
            key = token;
            expectKey = false;
            continue;
        }
        expectKey = true;
        const int number = ParseWideInt(token);
        if (widthSection) {
            // Only the key's first character: longer keys would shift every later width.
            t->glyphs += key[0];
            // glyphs and widths must grow together, since a glyph's position in one is its index
            // in the other.
            t->widths.push_back(static_cast<int8_t>(number - 2));
        } else {
            t->kerningPairs.push_back(key.substr(0, 2));
            t->kerningValues.push_back(number);
        }
    }
}

void ParseTextTable(const std::wstring& text, FontTables* t) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        // A CR of a CRLF line end would otherwise stay in the text and draw as a stray glyph.
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        const std::size_t eq = line.find(L'=');
        // The first '=' divides the line, so the text may contain more of them; a line without one
        // is skipped, and a repeated key replaces the earlier text. Underscores become blanks in
        // the key too: "new_game=New_Game" is found as "new game", not as "new_game".
        if (eq != std::wstring::npos)
            t->texts[Blanked(line.substr(0, eq))] = Blanked(line.substr(eq + 1));
        start = end + 1;
    }
}

void LoadFontTables() {
    if (g_tables.loaded) return;
    // Set before reading, so a missing file is not tried again by every font that is initialised.
    g_tables.loaded = true;
    ParseFontTable(ReadWideArchiveText("Gonfig\\font.txt"), &g_tables);
    ParseTextTable(ReadWideArchiveText("Gonfig\\texts.tex"), &g_tables);
}

std::wstring LookupText(const std::wstring& key) {
    auto it = g_tables.texts.find(key);
    // An unknown key comes back as its own text, which lets callers pass literal strings such as
    // numbers.
    return it == g_tables.texts.end() ? key : it->second;
}

CFont::CFont(CScene* owner) : CDrawedObject(owner) {
    type = TypeFont;
}

CFont::~CFont() = default;

ObjectMessage* CFont::Update(FrameInput*) {
    // x and y can be written directly, without SetPosition, so they are cut to whole pixels here
    // as well; Draw samples the nearest texel and needs glyphs on whole pixels to stay crisp. The
    // cut is towards zero: 10.9 becomes 10 and -0.5 becomes 0.
    x = static_cast<float>(static_cast<int>(x));
    y = static_cast<float>(static_cast<int>(y));
    return &message;
}

void CFont::SetPosition(float px, float py) {
    x = static_cast<float>(static_cast<int>(px));
    y = static_cast<float>(static_cast<int>(py));
}

int CFont::Init(float px, float py, int digitsFont, int glyphSpacing) {
    LoadFontTables();
    spacing = static_cast<float>(glyphSpacing);
    digits = digitsFont;
    // Entries of an earlier Init would otherwise remain when the font changes between digits and
    // letters.
    glyphIndex.clear();
    atlasX.clear();
    const char* picture = nullptr;
    if (digits) {
        picture = "Graphics\\Font_Number.gif";
        float at = 0.0f;
        for (int i = 0; i < 10; ++i) {
            glyphIndex[kDigitGlyphs[i]] = i;
            atlasX[kDigitGlyphs[i]] = at;
            // Digits are packed with one pixel between them: a first digit 9 wide puts the second
            // at 10.
            at += static_cast<float>(kDigitWidths[i] + 1);
        }
    } else {
        picture = "Graphics\\Font_small";
        const FontTables& t = GetFontTables();
        for (std::size_t i = 0; i < t.glyphs.size(); ++i) {
            glyphIndex[t.glyphs[i]] = static_cast<int>(i);
            // Letters sit in cells 28 wide, 2 pixels in, so glyph 3 is at 86. The position runs on
            // as if the atlas were a single row; Draw folds it into rows.
            atlasX[t.glyphs[i]] = 2.0f + 28.0f * static_cast<float>(i);
        }
    }
    // Width and height become 0 because Draw sizes each glyph itself, so the inherited HitTest
    // finds nothing unless a size is set later.
    CDrawedObject::Create(picture, 0.0f, 0.0f, 0);
    x = px;
    y = py;
    color = 0xFFFFFFFFu;
    state = 0;
    sourceX = sourceY = 0.0f;
    return 1;
}

void CFont::SetText(const std::wstring& key) {
    text = LookupText(key);
    kerning.clear();
    const FontTables& t = GetFontTables();
    for (std::size_t p = 0; p < t.kerningPairs.size() && p < t.kerningValues.size(); ++p) {
        // An empty pair would be found at position 0 and shift the first character.
        if (t.kerningPairs[p].empty()) continue;
        const std::size_t at = text.find(t.kerningPairs[p]);
        // The value is stored at the pair's first character and changes the advance after it: "AV"
        // in "SAVE" is kept at position 1 and moves the V.
        if (at != std::wstring::npos) kerning[static_cast<int>(at)] = t.kerningValues[p];
    }
}

bool CFont::Glyph(wchar_t c, int* glyphWidth, float* glyphX) const {
    auto it = glyphIndex.find(c);
    const int index = it == glyphIndex.end() ? 0 : it->second;
    if (digits) {
        if (index < 0 || index >= 10) return false;
        *glyphWidth = kDigitWidths[index];
    } else {
        const FontTables& t = GetFontTables();
        // With no widths loaded even index 0 fails here, and callers skip the character without
        // moving on.
        if (index < 0 || static_cast<std::size_t>(index) >= t.widths.size()) return false;
        *glyphWidth = t.widths[static_cast<std::size_t>(index)];
    }
    if (it == glyphIndex.end()) {
        *glyphX = 0.0f;  // a character the font lacks: glyph 0's width at atlas x 0
    } else {
        auto ax = atlasX.find(c);
        *glyphX = ax == atlasX.end() ? 0.0f : ax->second;
    }
    return true;
}

float CFont::GetTextWidth() const {
    float w = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L' ') {
            w += 5.0f;
            continue;
        }
        int gw = 0;
        float gx = 0.0f;
        if (!Glyph(text[i], &gw, &gx)) continue;
        auto k = kerning.find(static_cast<int>(i));
        // With spacing 1, width 10 and no kerning a glyph advances 10, so two glyphs and a blank
        // measure 25. Blanks take neither spacing nor kerning, and scaleX is not counted.
        w += spacing + static_cast<float>(gw) +
             static_cast<float>(k == kerning.end() ? 0 : k->second) - 1.0f;
    }
    return w;
}

int CFont::Draw() {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d || text.empty()) return 1;
    // Without its picture a font has no atlas to measure rows in: draw nothing rather than
    // untextured boxes.
    const float iw = static_cast<float>(drawRecord.imageWidth);
    const float ih = static_cast<float>(drawRecord.imageHeight);
    const int cellsPerRow = drawRecord.textureWidth / 28;
    if (!texture || iw <= 0.0f || ih <= 0.0f || (!digits && cellsPerRow <= 0)) return 1;

    // PrepareDevice has asked for linear filtering, which would blur the glyphs, so this must
    // follow it. The next object's PrepareDevice sees the difference and sets linear again.
    d->SetStageState(0, StageState::AddressU, AddressWrap);
    d->SetStageState(0, StageState::AddressV, AddressWrap);
    d->SetStageState(0, StageState::MagFilter, FilterPoint);
    d->SetStageState(0, StageState::MinFilter, FilterPoint);
    d->SetStageState(0, StageState::MipFilter, FilterPoint);

    // Blanks and skipped characters keep their six zero vertices, which form triangles without
    // area. That lets character i own the vertices from i * 6 and the triangle count follow from
    // the text length.
    std::vector<VertexColorTex> v(text.size() * 6, VertexColorTex{0, 0, 0, 0, 0, 0});
    const float h = digits ? 20.0f : 22.0f;
    const float rowSpan = static_cast<float>(cellsPerRow) * 28.0f;
    float pen = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        auto kern = kerning.find(static_cast<int>(i));
        const int k = (kern == kerning.end() ? 0 : kern->second) - 1;
        if (c == L' ') {
            pen += 5.0f;
            continue;
        }
        int gw = 0;
        float a = 0.0f;
        if (!Glyph(c, &gw, &a)) continue;
        float t = (digits || altRow) ? 1.0f : 25.0f;
        const float w = static_cast<float>(gw + k);
        pen += spacing;
        if (!digits) {
            // In a texture 256 wide a row has 9 cells and spans 252. Glyph 10 at 282 falls in row
            // 1 at x 30, and its t goes from 25 to 75.
            const int row = static_cast<int>(a / rowSpan);
            a -= static_cast<float>(row) * rowSpan;
            t += 50.0f * static_cast<float>(row);
        }
        // The quad is 2 wider than the advance, and the texture span grows by the same 2, so the
        // glyph is not stretched.
        const float x0 = pen, x1 = pen + w + 2.0f;
        // The text hangs from the object's position and runs to the right: x is its left edge, not
        // its centre as for other drawables.
        const float yBottom = 3.0f - h, yTop = 3.0f;
        const float u0 = TexCoord(a, iw), u1 = TexCoord(a + w + 2.0f, iw);
        const float vBottom = TexCoord(t + h, ih), vTop = TexCoord(t, ih);
        const VertexColorTex corner[4] = {
            {x0, yBottom, -50.0f, color, u0, vBottom},
            {x1, yBottom, -50.0f, color, u1, vBottom},
            {x1, yTop, -50.0f, color, u1, vTop},
            {x0, yTop, -50.0f, color, u0, vTop},
        };
        static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
        for (int n = 0; n < 6; ++n) v[i * 6 + static_cast<std::size_t>(n)] = corner[kOrder[n]];
        pen += w;
    }
    d->DrawTriangles(v.data(), static_cast<int>(text.size() * 2), sizeof(VertexColorTex));
    return 1;
}

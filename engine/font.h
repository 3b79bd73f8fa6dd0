// Bitmap fonts and localised texts. CFont draws one line of wide text glyph by glyph from one of
// two bitmap fonts: the small font for words ("Graphics\Font_small", glyph widths and kerning
// pairs from "Gonfig\font.txt") and the digits font ("Graphics\Font_Number.gif", built-in
// widths). Texts are set by key: the key's entry of "Gonfig\texts.tex", or the key itself.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/drawed_object.h"

/// The process-wide font and text tables, loaded once.
struct FontTables {
    std::wstring glyphs;         // the small font's characters in atlas order
    std::vector<int8_t> widths;  // per glyph: the width of "Gonfig\font.txt" minus 2
    std::vector<std::wstring> kerningPairs;
    std::vector<int> kerningValues;  // one per pair
    std::map<std::wstring, std::wstring> texts;
    bool loaded = false;
};

/// The tables (empty until LoadFontTables).
FontTables& GetFontTables();
/// Reads "Gonfig\font.txt" and "Gonfig\texts.tex" from the archive; later calls do nothing.
void LoadFontTables();
/// Fills the glyph and kerning tables from the text of a font file: whitespace-separated
/// tokens; "WIDTH" and "SOCHET" switch sections (starting in WIDTH); the other tokens alternate
/// key and number across both sections. A WIDTH key is one character (only its first counts),
/// a SOCHET key a pair of characters.
void ParseFontTable(const std::wstring& text, FontTables* tables);
/// Fills the text table: one "key=text" entry per line, underscores read as blanks in both, a
/// later key replacing an earlier one, lines without "=" ignored. Line ends may be CRLF.
void ParseTextTable(const std::wstring& text, FontTables* tables);
/// Puts tables in place as if loaded (tests).
void SetFontTables(const FontTables& tables);
/// The text of key, or key itself when the table has none.
std::wstring LookupText(const std::wstring& key);

/// The digits font's characters and built-in widths.
inline constexpr wchar_t kDigitGlyphs[] = L"1234567890";
inline constexpr int kDigitWidths[10] = {15, 16, 14, 15, 16, 15, 15, 14, 15, 16};

class CFont : public CDrawedObject {
public:
    explicit CFont(CScene* scene);
    ~CFont() override;

    /// Truncates the position to whole pixels; the clock and message are left alone.
    ObjectMessage* Update(FrameInput* input) override;
    /// Position := (x, y), each truncated to a whole number.
    void SetPosition(float px, float py) override;
    /// All glyphs as one triangle list (see the .cpp). A font without its picture or without
    /// glyphs draws nothing.
    int Draw() override;

    /// Loads the tables, picks the font ("Graphics\Font_Number.gif" for digits, else
    /// "Graphics\Font_small"), takes its picture and places the text at (x, y) unrounded.
    virtual int Init(float px, float py, int digitsFont, int glyphSpacing);
    /// Shows the text of key (or key itself) and works out its kerning.
    void SetText(const std::wstring& key);
    std::wstring GetText() const { return text; }
    /// Width the text takes when drawn: 5 per blank, else spacing + width + kerning - 1.
    float GetTextWidth() const;
    void SetAltRow(int on) { altRow = on; }

    std::wstring text;
    float spacing = 0.0f;
    std::map<wchar_t, int> glyphIndex;
    std::map<wchar_t, float> atlasX;
    std::map<int, int> kerning;
    int digits = 0;
    int altRow = 0;

private:
    /// Width and atlas x of c: its own, or glyph 0's for a character the font lacks. False
    /// when the font has no glyphs at all.
    bool Glyph(wchar_t c, int* glyphWidth, float* glyphX) const;
};

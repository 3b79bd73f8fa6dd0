// Text conversions shared by the whole game.
//
// The game was written for Windows, where narrow strings are code page 1252, wchar_t is a
// UTF-16 unit and numbers are read in the "English" locale. Here wchar_t is 32-bit and the
// C locale may be anything, so every conversion goes through these functions instead of
// mbstowcs/wcstombs/atof/setlocale:
//  - narrow <-> wide: code page 1252 by the project's own table;
//  - UTF-16: one 16-bit unit is one wchar_t, never a byte buffer cast to wchar_t;
//  - numbers: always a point as decimal separator, whatever the user's locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- code page 1252 -------------------------------------------------------------------------

/// The wide character (a Unicode code point) of one code page 1252 byte. The five bytes that
/// the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same code point,
/// as Windows' own conversion does, so every byte survives a round trip.
wchar_t Cp1252ToWideChar(unsigned char byte);

/// The code page 1252 byte of a wide character; `replacement` when the code page has none.
char WideCharToCp1252(wchar_t ch, char replacement = '?');

/// A whole narrow string (code page 1252) as wide characters, one byte to one character.
std::wstring Cp1252ToWide(std::string_view text);

/// A whole wide string as code page 1252; characters without a byte become `replacement`.
std::string WideToCp1252(std::wstring_view text, char replacement = '?');

// ---- the archive's narrow/wide conversions ---------------------------------------------------
// The original converted with mbstowcs/wcstombs in the "English" locale, i.e. code page 1252.

/// The whole text converted to wide characters (the original's WidenString). Null reads as "".
std::wstring WidenString(const char* text);

/// Converts `text` to code page 1252 into `buffer`: at most 99 bytes, always terminated
/// (longer text is cut, characters without a byte become '?'). Returns `buffer`. Null text
/// gives "". Unlike wcstombs, the result is terminated whatever the input.
char* NarrowString(const wchar_t* text, char (&buffer)[100]);

/// `NarrowString` of a std::wstring (so also cut to 99 bytes). Stops at an embedded zero.
std::string NarrowWString(const std::wstring& text);

// ---- UTF-16 units ----------------------------------------------------------------------------

/// Little-endian 16-bit unit at `bytes` (two bytes are read).
inline std::uint16_t ReadUtf16LeUnit(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

/// Writes `unit` little-endian into two bytes at `bytes`.
inline void WriteUtf16LeUnit(unsigned char* bytes, std::uint16_t unit) {
    bytes[0] = static_cast<unsigned char>(unit & 0xFF);
    bytes[1] = static_cast<unsigned char>(unit >> 8);
}

/// `size` bytes taken as UTF-16LE units, one unit to one wchar_t; a trailing odd byte is
/// dropped. No decoding of surrogate pairs takes place (the game works on units).
std::wstring Utf16LeBytesToWide(const void* bytes, std::size_t size);

/// The wide string as UTF-16LE bytes, one wchar_t to one unit; characters above U+FFFF
/// (which units never produce) become a surrogate pair so nothing is lost.
std::string WideToUtf16LeBytes(std::wstring_view text);

/// Units of a std::u16string as wchar_t, one to one (the form the game keeps names in).
std::wstring Utf16ToWide(std::u16string_view units);

/// wchar_t as UTF-16 units, one to one; characters above U+FFFF become a surrogate pair.
std::u16string WideToUtf16(std::wstring_view text);

/// A code page 1252 string as UTF-16 units.
std::u16string Cp1252ToUtf16(std::string_view text);

/// UTF-16 units as code page 1252 (units without a byte become `replacement`).
std::string Utf16ToCp1252(std::u16string_view units, char replacement = '?');

/// UTF-8 (as libraries and the file system use it) to UTF-16 units. Malformed sequences
/// become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

/// UTF-16 units to UTF-8. A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

/// ASCII upper case of one unit or character ('a'..'z' only); anything else unchanged.
inline int ToUpperAscii(int c) {
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

/// True when the two unit strings are equal with ASCII letters compared without case.
bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);

// ---- words ----------------------------------------------------------------------------------

/// The words of `text`: the runs between white space (space, tab, line ends, vertical tab,
/// form feed, as in the "C" locale); no empty words.
std::vector<std::string> SplitAtWhiteSpace(std::string_view text);

// ---- numbers, locale-free --------------------------------------------------------------------

/// Integer prefix of `text` as the C library's atoi reads it: leading white space, an optional
/// sign, then decimal digits up to the first other character; no digits give 0. Out of range
/// values clamp to INT_MIN/INT_MAX (as the Windows C library does). `consumed`, when given,
/// receives the number of characters used (0 when there was no number).
int ParseIntPrefix(std::string_view text, std::size_t* consumed = nullptr);

/// Decimal real prefix of `text` as atof/strtod read it in the "English" (or "C") locale,
/// always with a point as decimal separator: white space, sign, digits, '.', digits and an
/// optional exponent. Hexadecimal, "inf" and "nan" are not read (they give 0, as the old
/// Windows library did). Overflow gives +-HUGE_VAL, underflow 0. `consumed` as above.
double ParseDoublePrefix(std::string_view text, std::size_t* consumed = nullptr);

/// ParseDoublePrefix narrowed to float (the game keeps reals as single precision).
float ParseFloatPrefix(std::string_view text, std::size_t* consumed = nullptr);

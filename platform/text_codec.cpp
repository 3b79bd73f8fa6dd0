/*
 * Converts text between code page 1252, UTF-8, UTF-16 units and wide characters, and reads numbers
 * from the front of a string without consulting the locale. The string converters lean on
 * single-character helpers: one table serves both directions of code page 1252, and AppendUtf16
 * makes the surrogate pairs for wide and UTF-8 input alike. The number readers share
 * SkipSpaceAndSign, then scan the digits themselves. The functions share no changing state, so
 * they can be called in any order.
 */
#include "platform/text_codec.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page equals Latin-1. The five
// undefined bytes map to themselves, as Windows' MultiByteToWideChar does.
constexpr wchar_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Spelled out because isspace follows the C locale and is undefined for negative char values other
// than EOF.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the digits of a number begin, after leading white space and an optional sign, as
// atoi and atof both read them; `negative` tells the sign.
std::size_t SkipSpaceAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    negative = false;
    // At most one sign is taken: for "+-5" the result points at the '-', so the callers find no
    // digits and give 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp > 0xFFFF && cp <= 0x10FFFF) {
        // Taking off 0x10000 leaves 20 bits, ten for each half: U+1F600 becomes 0xF600, which
        // gives 0xD83D and 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else if (cp > 0x10FFFF) {
        // Only wide input gets here, since a 32-bit wchar_t can hold such values; Utf8ToUtf16
        // rejects them before it calls.
        out.push_back(u'\xFFFD');
    } else {
        // A lone surrogate passes unchanged, so wide text built from UTF-16 units turns back into
        // the same units.
        out.push_back(static_cast<char16_t>(cp));
    }
}

}  // namespace

wchar_t Cp1252ToWideChar(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
    return static_cast<wchar_t>(byte);
}

char WideCharToCp1252(wchar_t ch, char replacement) {
    // Unsigned, so that a negative wchar_t becomes a large number and ends at the replacement
    // instead of passing the test below 0x80.
    const auto c = static_cast<std::uint32_t>(ch);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(static_cast<unsigned char>(c));
    // Reads the table in reverse, from value to index: U+20AC stands at index 0 and gives byte
    // 0x80. No value occurs twice, so the first match is the only one.
    for (int i = 0; i < 32; ++i) {
        if (static_cast<std::uint32_t>(kCp1252High[i]) == c)
            return static_cast<char>(static_cast<unsigned char>(0x80 + i));
    }
    return replacement;
}

std::wstring Cp1252ToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (char c : text) out.push_back(Cp1252ToWideChar(static_cast<unsigned char>(c)));
    return out;
}

std::string WideToCp1252(std::wstring_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out.push_back(WideCharToCp1252(c, replacement));
    return out;
}

std::wstring WidenString(const char* text) {
    // Building a string_view from a null pointer is undefined, so null must be caught first.
    if (!text) return std::wstring();
    return Cp1252ToWide(std::string_view(text));
}

char* NarrowString(const wchar_t* text, char (&buffer)[100]) {
    std::size_t n = 0;
    if (text) {
        // The bound is tested before the character is read, so nothing past text[98] is touched,
        // and n ends at 99 at most, which leaves room for the zero.
        for (; n < 99 && text[n] != L'\0'; ++n) buffer[n] = WideCharToCp1252(text[n], '?');
    }
    buffer[n] = '\0';
    return buffer;
}

std::string NarrowWString(const std::wstring& text) {
    char buffer[100];
    return std::string(NarrowString(text.c_str(), buffer));
}

std::wstring Utf16LeBytesToWide(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::wstring out;
    out.reserve(size / 2);
    // Written as i + 1 < size because size - 1 would wrap round for an empty input. Five bytes
    // give two units.
    for (std::size_t i = 0; i + 1 < size; i += 2)
        out.push_back(static_cast<wchar_t>(ReadUtf16LeUnit(p + i)));
    return out;
}

std::string WideToUtf16LeBytes(std::wstring_view text) {
    const std::u16string units = WideToUtf16(text);
    std::string out(units.size() * 2, '\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        WriteUtf16LeUnit(reinterpret_cast<unsigned char*>(&out[i * 2]), units[i]);
    return out;
}

std::wstring Utf16ToWide(std::u16string_view units) {
    std::wstring out;
    out.reserve(units.size());
    for (char16_t u : units) out.push_back(static_cast<wchar_t>(u));
    return out;
}

std::u16string WideToUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text) AppendUtf16(out, static_cast<char32_t>(static_cast<std::uint32_t>(c)));
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(static_cast<char16_t>(Cp1252ToWideChar(static_cast<unsigned char>(c))));
    return out;
}

std::string Utf16ToCp1252(std::u16string_view units, char replacement) {
    std::string out;
    out.reserve(units.size());
    // Each unit is looked up alone, so a surrogate pair becomes two replacements, whereas
    // WideToCp1252 gives one for the same character held in one wchar_t.
    for (char16_t u : units) out.push_back(WideCharToCp1252(static_cast<wchar_t>(u), replacement));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        // Smallest code point that needs this many bytes. A lower result is an overlong form, such
        // as 0xC0 0x80 for U+0000, and is refused.
        char32_t minimum = 0;
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
            minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
            minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(u'\xFFFD');
            ++i;
            continue;
        }
        bool ok = true;
        std::size_t j = 1;
        for (; ok && j <= static_cast<std::size_t>(extra); ++j) {
            if (i + j >= text.size()) {
                ok = false;
                break;
            }
            const auto b = static_cast<unsigned char>(text[i + j]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: 0xE2 0x82 0xAC builds up 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\xFFFD');
            // A break leaves j on the byte that did not fit, and decoding resumes there: 0xE2 0x82
            // 0x41 gives one U+FFFD, then 'A'. A complete but forbidden sequence is skipped whole.
            i += (j > 1) ? j : 1;
            continue;
        }
        AppendUtf16(out, cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // The length test must come before units[i + 1] is read. A high unit at the very end
        // therefore counts as lone.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        AppendUtf8(out, u);
    }
    return out;
}

bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToUpperAscii(a[i]) != ToUpperAscii(b[i])) return false;
    }
    return true;
}

std::vector<std::string> SplitAtWhiteSpace(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (!IsCSpace(c))
            word += c;
        else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // Text that does not end in white space still has its last word pending here.
    if (!word.empty()) words.push_back(word);
    return words;
}

int ParseIntPrefix(std::string_view text, std::size_t* consumed) {
    bool negative = false;
    std::size_t i = SkipSpaceAndSign(text, negative);
    const std::size_t digitsStart = i;
    long long value = 0;
    bool overflow = false;
    while (i < text.size() && IsDigit(text[i])) {
        // Past the limit the value stops growing, so a long run of digits cannot overflow long
        // long. The loop still runs on, so that `consumed` covers all the digits.
        if (!overflow) {
            value = value * 10 + (text[i] - '0');
            // INT_MAX + 1 is let through because it is the magnitude of INT_MIN; without a minus
            // sign it is clamped at the end.
            if (value > static_cast<long long>(INT_MAX) + 1) overflow = true;
        }
        ++i;
    }
    if (i == digitsStart) {
        // Zero even if white space or a sign was skipped, which lets a caller tell a missing
        // number from a real 0.
        if (consumed) *consumed = 0;
        return 0;
    }
    if (consumed) *consumed = i;
    if (negative) {
        if (overflow || value > static_cast<long long>(INT_MAX) + 1) return INT_MIN;
        return static_cast<int>(-value);
    }
    if (overflow || value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

double ParseDoublePrefix(std::string_view text, std::size_t* consumed) {
    bool negative = false;
    std::size_t i = SkipSpaceAndSign(text, negative);
    const std::size_t mantissaStart = i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    // Digits on one side of the point are enough, so "5." and ".5" are both numbers; a lone "."
    // fails the digit count below.
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        if (consumed) *consumed = 0;
        return 0.0;
    }
    // Exponent only when at least one digit follows the 'e' and its sign.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // j looks ahead and i follows only once a digit is found: "2e+" reads as 2 with one
        // character consumed.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    // from_chars takes no '+' and, in the general format, exactly this decimal syntax.
    double value = 0.0;
    const char* first = text.data() + mantissaStart;
    const char* last = text.data() + i;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the decimal exponent's rough size.
        const bool tiny = [&] {
            // A mantissa of only zeros never overflows; otherwise look at the exponent sign.
            for (const char* p = first; p < last; ++p) {
                if (*p == 'e' || *p == 'E') return p + 1 < last && p[1] == '-';
            }
            return false;
        }();
        value = tiny ? 0.0 : HUGE_VAL;
    }
    if (consumed) *consumed = i;
    // The sign is applied last, so it also reaches the special results: "-0" gives negative zero
    // and a negative overflow gives -HUGE_VAL.
    return negative ? -value : value;
}

float ParseFloatPrefix(std::string_view text, std::size_t* consumed) {
    return static_cast<float>(ParseDoublePrefix(text, consumed));
}

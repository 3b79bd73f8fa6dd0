/*
 * Checks the keyword reader by turning the nodes it returns into one line of text and comparing
 * that with an expected string. Show writes a single node and calls itself for nested ones;
 * ReadAll joins the nodes of a whole text, the end mark included. A table of small texts goes
 * through both the 8-bit and the UTF-16 reader, which must agree. Separate tests cover very deep
 * nesting, characters outside code page 1252, the locale, and files opened from an archive. A
 * reader is used up by reading, so each pass over a text builds a new one.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "engine/archive.h"
#include "engine/keyword_reader.h"
#include "platform/text_codec.h"
#include "support/archive_folder_fixture.h"
#include "support/compound_fixture.h"

namespace {

// A node as text: NAME(values) with i<int> r<real> s"<text>" {<nested node>}.
std::string Show(const KeywordNode& node) {
    // The two marks are tested first, so a name or values in such a node never show. A brace that
    // ends an open block gives no mark; only a stray one shows as <}>.
    if (node.endOfFile) return "<eof>";
    if (node.closedByBrace) return "<}>";
    std::string out = node.name + "(";
    for (std::size_t i = 0; i < node.values.size(); ++i) {
        const KeywordValue& v = node.values[i];
        if (i) out += " ";
        char buffer[64];
        switch (v.type) {
            case 0:
                out += "{";  // appended piece by piece: GCC 12 warns falsely on "{" + ...
                out += Show(v.Child());
                out += "}";
                break;
            case 1:
                out += "s\"";
                out += v.text;
                out += "\"";
                break;
            case 2:
                out += 'i';
                out += std::to_string(v.intValue);
                break;
            case 3:
                // %g keeps six significant digits and drops trailing zeros, so the float nearest
                // to 1.2 prints as r1.2 and 3.0 as r3; the r alone tells it from the integer i3.
                std::snprintf(buffer, sizeof(buffer), "r%g", static_cast<double>(v.realValue));
                out += buffer;
                break;
            default:
                out += "?";
                break;
        }
    }
    return out + ")";
}

// Every node up to and including the end mark; stops after 100 nodes (a reader that loops).
template <class Reader>
std::string ReadAll(Reader& reader) {
    std::string out;
    for (int i = 0; i < 100; ++i) {
        const KeywordNode node = reader.ReadNode();
        if (!out.empty()) out += " ";
        out += Show(node);
        // Tested after the node is appended, so a complete result ends in <eof>. A stray brace
        // does not stop the loop.
        if (node.endOfFile) return out;
    }
    return out + " <loops>";
}

// Wide strings of the UTF-16 reader must agree with the narrow ones.
void ExpectWideTextsMatch(const KeywordNode& node) {
    for (const auto& v : node.values) {
        if (v.type == 1) {
            EXPECT_EQ(WideToCp1252(v.wideText), v.text);
        }
        // Strings inside blocks are reached only through the child nodes.
        if (v.type == 0) ExpectWideTextsMatch(v.Child());
    }
}

// One text, written in code page 1252 bytes, and the string ReadAll must give for it.
struct GrammarCase {
    const char* what;
    std::string text;
    std::string nodes;
};

// A case shows as its description in test names and failure reports, not as raw bytes.
void PrintTo(const GrammarCase& c, std::ostream* out) {
    *out << c.what;
}

class KeywordGrammarTest : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(KeywordGrammarTest, BothReadersGiveTheSameNodes) {
    const GrammarCase& c = GetParam();
    CKeywordReader narrow(KeywordSource::Text, c.text);
    EXPECT_EQ(ReadAll(narrow), c.nodes) << "8-bit: " << c.what;

    CWideKeywordReader wide(KeywordSource::Text, Cp1252ToWide(c.text));
    EXPECT_EQ(ReadAll(wide), c.nodes) << "UTF-16: " << c.what;

    // The reader above is already at its end, so the strings are compared on a fresh one.
    CWideKeywordReader again(KeywordSource::Text, Cp1252ToWide(c.text));
    for (KeywordNode n = again.ReadNode(); !n.endOfFile; n = again.ReadNode())
        ExpectWideTextsMatch(n);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, KeywordGrammarTest,
    ::testing::Values(
        GrammarCase{"values of every kind", "*A 1 2.5 \"x y\" -3\n",
                    "A(i1 r2.5 s\"x y\" i-3) <eof>"},
        GrammarCase{"brace block", "*B {\n*C 1\n*D 2\n}\n", "B({C(i1)} {D(i2)}) <eof>"},
        GrammarCase{"text around records is skipped", "junk 5 *E 1\nmore junk 7\n*F 2",
                    "E(i1) F(i2) <eof>"},
        GrammarCase{"blank between asterisk and name", "* G 1\n", "G(i1) <eof>"},
        GrammarCase{"stray closing brace", "}\n*G 1\n", "<}> G(i1) <eof>"},
        GrammarCase{"number tokens", "*H 12abc .5 +4 3.0 3 - x\n", "H(i12 r3 i3 i0) <eof>"},
        GrammarCase{"odd numbers",
                    "*O -.5 1e3 1.5e2 -0 007 99999999999 -99999999999 1.2.3 0.1e-400\n",
                    "O(r-0.5 i1 r150 i0 i7 i2147483647 i-2147483648 r1.2 r0) <eof>"},
        GrammarCase{"name alone takes the next line", "*CLOSED\n*COUNT 4\n*N 1\n",
                    "CLOSED(i4) N(i1) <eof>"},
        GrammarCase{"quoted string ending in a number", "*L \"LEVEL 5\"\n",
                    "L(s\"LEVEL 5\" i5) <eof>"},
        GrammarCase{"blanks inside quotes collapse", "*S \"a \t  b\nc\"\n", "S(s\"a b c\") <eof>"},
        GrammarCase{"lone quote token", "*Q \"\n*R 1\n", "Q(s\"\") R(i1) <eof>"},
        GrammarCase{"lone quote runs to the end of the text", "*Q \"a b\n*R 1\n",
                    "Q(s\"a b *R 1\" i1) <eof>"},
        GrammarCase{"quote unclosed at the end", "*Q \"abc", "Q(s\"abc\") <eof>"},
        GrammarCase{"brace unclosed at the end", "*U {\n*V 1\n*W \"x\"\n",
                    "U({V(i1)} {W(s\"x\")}) <eof>"},
        GrammarCase{"brace unclosed and empty", "*U {", "U() <eof>"},
        GrammarCase{"nested blocks unclosed", "*A {\n*B {\n*C 1\n", "A({B({C(i1)})}) <eof>"},
        GrammarCase{"closing brace on a value line is lost", "*B { *C 1 }\n*D 2\n",
                    "B({C(i1)} {D(i2)}) <eof>"},
        GrammarCase{"values after a block", "*B {\n*C 1\n} 7\n*E\n", "B({C(i1)} i7) E() <eof>"},
        GrammarCase{"tabs and CRLF", "*T\t1\t2\r\n*W 3\r\n", "T(i1 i2) W(i3) <eof>"},
        GrammarCase{"asterisk at the end", "*", "() <eof>"}, GrammarCase{"empty text", "", "<eof>"},
        GrammarCase{"code page 1252 text", "*M \"caf\xE9 \x80\"\n", "M(s\"caf\xE9 \x80\") <eof>"}),
    [](const ::testing::TestParamInfo<GrammarCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
        // the descriptions must still differ once other characters become underscores.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(KeywordReaderTest, DeepNestingNeedsNoDeepCallStack) {
    constexpr int kDepth = 100000;
    std::string text;
    // The blocks are never closed; the end of the text closes them all.
    for (int i = 0; i < kDepth; ++i) text += "*N {\n";
    text += "*LEAF 1\n";
    CKeywordReader reader(KeywordSource::Text, text);
    KeywordNode node = reader.ReadNode();
    int depth = 0;
    const KeywordNode* at = &node;
    // Walks down in a loop, since Show would recurse once per level; it is called only on the
    // leaf, where the walk stops because the name differs.
    while (at->name == "N" && at->values.size() == 1 && at->values[0].type == 0) {
        ++depth;
        at = &at->values[0].Child();
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(Show(*at), "LEAF(i1)");
    EXPECT_TRUE(reader.ReadNode().endOfFile);
}

TEST(KeywordReaderTest, WideReaderKeepsTheWideTextAndCutsNarrowTokens) {
    // The blank after \x043A ends the hex escape, which would otherwise swallow any hex digits
    // that follow.
    const std::wstring text = L"*MENU \"\x0416\x0443\x043A ok\" " + std::wstring(120, L'n') + L"\n";
    CWideKeywordReader reader(KeywordSource::Text, text);
    const KeywordNode node = reader.ReadNode();
    ASSERT_EQ(node.values.size(), 1u);
    EXPECT_EQ(node.values[0].wideText, L"\x0416\x0443\x043A ok");
    // Code page 1252 has no Cyrillic letters, so each becomes a question mark in the narrow text.
    EXPECT_EQ(node.values[0].text, "??? ok");
    // The 120-character token gives no value; narrowed, it would have been cut to 99 bytes.
    EXPECT_EQ(NarrowWString(std::wstring(120, L'n')).size(), 99u);
}

TEST(KeywordReaderTest, RealsIgnoreTheUsersLocale) {
    // Whatever locale the user has, a point is the decimal separator.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    CKeywordReader reader(KeywordSource::Text, "*R 2.5 3,5\n");
    // The comma ends the number, so 3,5 reads as the integer 3.
    EXPECT_EQ(Show(reader.ReadNode()), "R(r2.5 i3)");
    std::setlocale(LC_ALL, saved.c_str());
}

class KeywordFileTest : public CArchiveFolderFixture {};

TEST_F(KeywordFileTest, ReadersOpenArchiveFilesAndMissingOnesEndAtOnce) {
    ASSERT_TRUE(WriteCompoundFixture(
        temp.File("data.dat"),
        {{"Gonfig\\gameplay.txt", "*START_LEVEL 1 1\n"},
         {"Gonfig\\menu.txt", Utf16LeFixture(L"\xFEFF*BUTTON \"Play\" 3\r\n")}}));
    // Differs from the stored name in case only, and must still be found.
    CKeywordReader narrow("gonfig\\GAMEPLAY.TXT");
    EXPECT_EQ(narrow.open, 1);
    EXPECT_EQ(ReadAll(narrow), "START_LEVEL(i1 i1) <eof>");

    CWideKeywordReader wide("Gonfig\\menu.txt");
    EXPECT_EQ(wide.open, 1);
    EXPECT_EQ(ReadAll(wide), "BUTTON(s\"Play\" i3) <eof>");

    CKeywordReader missing("Gonfig\\none.txt");
    EXPECT_EQ(missing.open, 0);
    // A missing file behaves like an empty text: the first node is already the end mark, so a
    // reading loop ends without testing open.
    EXPECT_EQ(ReadAll(missing), "<eof>");
    CWideKeywordReader missingWide("Gonfig\\none.txt");
    EXPECT_EQ(missingWide.open, 0);
    EXPECT_EQ(ReadAll(missingWide), "<eof>");
}

}  // namespace

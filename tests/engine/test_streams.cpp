#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/streams.h"
#include "engine/xml_reader.h"
#include "support/archive_folder_fixture.h"
#include "support/compound_fixture.h"
#include "support/loose_file.h"

namespace {

class StreamsTest : public CArchiveFolderFixture {};

// prefix + i + suffix, appended piece by piece (GCC 12 warns falsely on "x" + std::to_string).
std::string NumberedName(const char* prefix, std::size_t i, const char* suffix) {
    std::string name = prefix;
    name += std::to_string(i);
    name += suffix;
    return name;
}

TEST_F(StreamsTest, EightBitTextEndsAtTheFirstZeroByte) {
    WriteArchive({{"a.txt", std::string("line one\nline\0 hidden", 21)},
                  {"plain.txt", "x \xE9"},
                  {"empty.txt", ""}});
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"a.txt", "line one\nline"},
        {"plain.txt", "x \xE9"},
        {"empty.txt", ""},
    };
    for (const auto& c : cases) {
        CStrStream s;
        ASSERT_TRUE(s.Open(c.name)) << c.name;
        EXPECT_EQ(s.IsOpen(), 1);
        EXPECT_EQ(s.str(), c.text) << c.name;
        s.Close();
        EXPECT_EQ(s.IsOpen(), 0);
        EXPECT_EQ(s.str(), c.text);  // the text stays after Close
    }
    CStrStream missing("nothere.txt");
    EXPECT_EQ(missing.IsOpen(), 0);
    EXPECT_TRUE(missing.str().empty());
    // The standard stream operations read the text.
    CStrStream words("a.txt");
    std::string word;
    words >> word;
    EXPECT_EQ(word, "line");
}

TEST_F(StreamsTest, WideTextIsTakenUnitByUnit) {
    WriteArchive({
        {"seven.txt", std::string("A\0B\0C\0D", 7)},
        {"bom.txt", std::string("\xFF\xFEH\0i\0", 6)},
        {"zero.txt", std::string("a\0\0\0b\0", 6)},
        {"cyrillic.txt", std::string("\x16\x04\x43\x04", 4)},
        {"one.txt", "x"},
    });
    struct Case {
        const char* name;
        std::wstring text;
    };
    const Case cases[] = {
        {"seven.txt", L"ABC"},              // the odd byte is dropped
        {"bom.txt", L"\xFEFFHi"},           // the byte-order mark stays
        {"zero.txt", L"a"},                 // a zero unit ends the text
        {"cyrillic.txt", L"\x0416\x0443"},  // one unit, one wchar_t
        {"one.txt", L""},
    };
    for (const auto& c : cases) {
        CWStrStream s;
        ASSERT_TRUE(s.Open(c.name)) << c.name;
        EXPECT_EQ(s.str(), c.text) << c.name;
    }
    CWStrStream missing("nothere.txt");
    EXPECT_EQ(missing.IsOpen(), 0);
}

TEST_F(StreamsTest, StorageStreamPositionsNeverLeaveTheFile) {
    WriteArchive({{"ten.bin", "0123456789"}});
    CStorageStream s("ten.bin");
    ASSERT_TRUE(s.IsOpen());
    EXPECT_EQ(s.FileSize(), 10);
    EXPECT_EQ(s.IsEof(), 0);

    struct Step {
        int offset;
        int origin;
        int tell;
        int eof;
    };
    const Step steps[] = {
        {4, 0, 4, 0},                      // from the start
        {3, 1, 7, 0},                      // from here
        {-2, 2, 8, 0},                     // from the end
        {0, 2, 10, 1},                     // exactly the end
        {50, 0, 10, 1},                    // past the end stops at the end
        {5, 1, 10, 1},  {-100, 1, 10, 1},  // before the start: the position stays
        {-10, 2, 0, 0}, {1, 7, 0, 0},      // unknown origin: nothing
    };
    for (const auto& step : steps) {
        s.Seek(step.offset, step.origin);
        EXPECT_EQ(s.Tell(), step.tell) << step.offset << "/" << step.origin;
        EXPECT_EQ(s.IsEof(), step.eof) << step.offset << "/" << step.origin;
    }
    char buffer[32] = {};
    s.Seek(8, 0);
    EXPECT_EQ(s.read(buffer, 32), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(s.read(buffer, 32), 0);  // past the end: nothing, however often
    EXPECT_EQ(s.read(buffer, 32), 0);
    EXPECT_EQ(s.IsEof(), 1);
    EXPECT_EQ(s.read(nullptr, 4), 0);
    EXPECT_EQ(s.read(buffer, -1), 0);

    // A reading loop over the file ends.
    s.Seek(0, 0);
    std::string all;
    while (!s.IsEof()) {
        const int n = s.read(buffer, 3);
        ASSERT_GT(n, 0);
        all.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(all, "0123456789");

    s.Close();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.IsEof(), 1);
    EXPECT_EQ(s.Tell(), 0);
    EXPECT_EQ(s.getSize(), 0);
    EXPECT_EQ(s.read(buffer, 4), 0);
    s.Seek(3, 0);  // nothing when closed
    EXPECT_EQ(s.Tell(), 0);
}

TEST_F(StreamsTest, ReadAllGivesExactlyTheFile) {
    WriteArchive({{"Graphics\\pic.tga", "<<>> picture bytes"}});
    CStorageStream s("graphics\\PIC.TGA");
    ASSERT_TRUE(s.IsOpen());
    const auto bytes = s.ReadAll();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<<>> picture bytes");
    EXPECT_GT(s.getSize(), s.FileSize());  // the padding is only for the XML reader
    EXPECT_EQ(s.IsEof(), 1);
}

// A loose file is found whatever the case of the name the data gives for it.
TEST_F(StreamsTest, LooseFilesAreFoundInAnyCase) {
    WriteLooseFile("Splash_Case1.PNG", "loose bytes");
    for (const char* name : {"NativeFileSystem\\fixtures_loose\\Splash_Case1.PNG",
                             "NativeFileSystem\\FIXTURES_LOOSE\\splash_case1.png"}) {
        CStorageStream s(name);
        ASSERT_TRUE(s.IsOpen()) << name;
        const auto bytes = s.ReadAll();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "loose bytes");
    }
    EXPECT_FALSE(CStorageStream("NativeFileSystem\\fixtures_loose\\splash_case2.png").IsOpen());
}

// The XML reader must stop inside the file whatever the text: it scans tags and comments for
// '>' and white space without looking at the end of its buffer. Run under AddressSanitizer
// these read past the buffer without the stream's padding.
TEST_F(StreamsTest, XmlReaderStopsOnTextsCutInsideATag) {
    const std::vector<std::string> texts = {
        "<a",
        "<element name",
        "<element name=\"value",
        "<element name='x' other",
        "<e a=\"1\"><",
        "<e></e",
        "<?xml version",
        "<!-- comment <<<< <<<",
        "<![CDATA[ unfinished",
        std::string("\xFF\xFE<\0a\0 \0b", 9),           // UTF-16 little endian
        std::string("\xFE\xFF\0<\0a\0 \0b", 10),        // UTF-16 big endian
        std::string("\xFF\xFE\0\0<\0\0\0a\0\0\0", 12),  // UTF-32 little endian
        "<particles><emitter x=\"1\" y=\"2\"/></particles>",
    };
    std::vector<CompoundFixtureEntry> entries;
    for (std::size_t i = 0; i < texts.size(); ++i)
        entries.push_back({NumberedName("x", i, ".xml"), texts[i]});
    WriteArchive(entries);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        CStorageStream stream(NumberedName("x", i, ".xml").c_str());
        ASSERT_TRUE(stream.IsOpen());
        const std::unique_ptr<XmlReader> xml = CreateXmlReader(stream);
        ASSERT_NE(xml, nullptr);
        int nodes = 0;
        while (xml->read() && nodes < 1000) ++nodes;
        EXPECT_LT(nodes, 1000) << i;
    }
    // A whole file still parses as before.
    CStorageStream good(NumberedName("x", texts.size() - 1, ".xml").c_str());
    const std::unique_ptr<XmlReader> xml = CreateXmlReader(good);
    ASSERT_NE(xml, nullptr);
    ASSERT_TRUE(xml->read());
    EXPECT_STREQ(xml->getNodeName(), "particles");
    ASSERT_TRUE(xml->read());
    EXPECT_STREQ(xml->getNodeName(), "emitter");
    EXPECT_EQ(xml->getAttributeValueAsInt("y"), 2);
    EXPECT_TRUE(xml->isEmptyElement());
    ASSERT_TRUE(xml->read());
    EXPECT_EQ(xml->getNodeType(), irr::io::EXN_ELEMENT_END);
    EXPECT_FALSE(xml->read());
}

// irrXML takes "<!" without '[' for a comment and cuts its text out by a length that goes
// negative for anything shorter than "<!---->", copying gigabytes. The stream ends such a text
// at the short comment, as if the file were cut there; long enough comments read as before.
TEST_F(StreamsTest, ShortCommentsEndTheTextInsteadOfCrashingTheXmlReader) {
    struct Case {
        std::string text;
        std::vector<std::string> elements;  // element names read, in order
    };
    const std::vector<Case> cases = {
        {"<a/><!><b/>", {"a"}},
        {"<a/><!x><b/>", {"a"}},
        {"<a/><!xy><b/>", {"a"}},
        {"<a/><!xyz><b/>", {"a"}},
        {"<a/><!<>><b/>", {"a"}},
        {"<a/><!wxyz><b/>", {"a", "b"}},
        {"<a/><!----><b/>", {"a", "b"}},
        {"<a/><!-- a comment --><b/>", {"a", "b"}},
        {"<a/><![CDATA[x]]><b/>", {"a", "b"}},
        {std::string("\xFF\xFE<\0a\0/\0>\0<\0!\0>\0<\0b\0/\0>\0", 22), {"a"}},
    };
    std::vector<CompoundFixtureEntry> entries;
    for (std::size_t i = 0; i < cases.size(); ++i)
        entries.push_back({NumberedName("c", i, ".xml"), cases[i].text});
    WriteArchive(entries);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        CStorageStream stream(NumberedName("c", i, ".xml").c_str());
        ASSERT_TRUE(stream.IsOpen());
        const std::unique_ptr<XmlReader> xml = CreateXmlReader(stream);
        ASSERT_NE(xml, nullptr);
        std::vector<std::string> elements;
        for (int n = 0; n < 100 && xml->read(); ++n)
            if (xml->getNodeType() == irr::io::EXN_ELEMENT) elements.push_back(xml->getNodeName());
        EXPECT_EQ(elements, cases[i].elements);
    }
}

}  // namespace

namespace {

TEST_F(StreamsTest, TextsLargerThanTheLimitReadAsMissing) {
    // 50 MB of '<' once took 690 MB in the XML reader, a 50 MB caption 583 MB.
    const std::size_t limit = std::size_t(kMaxTextFileBytes);
    WriteArchive({{"at.txt", std::string(limit, 'a')},
                  {"over.txt", std::string(limit + 1, 'a')},
                  {"over.lef", std::string(limit + 1, '<')},
                  {"ok.lef", "<Back a=\"1\"/>"}});
    CStrStream at("at.txt");
    EXPECT_EQ(at.IsOpen(), 1);
    EXPECT_EQ(at.str().size(), limit);
    for (const char* name : {"over.txt"}) {
        CStrStream narrow(name);
        EXPECT_EQ(narrow.IsOpen(), 0) << name;
        EXPECT_TRUE(narrow.str().empty());
        CWStrStream wide(name);
        EXPECT_EQ(wide.IsOpen(), 0) << name;
    }
    CStorageStream over("over.lef");
    ASSERT_TRUE(over.IsOpen()) << "the bytes themselves stay readable";
    EXPECT_EQ(CreateXmlReader(over), nullptr);
    CStorageStream ok("ok.lef");
    EXPECT_NE(CreateXmlReader(ok), nullptr);
}

}  // namespace

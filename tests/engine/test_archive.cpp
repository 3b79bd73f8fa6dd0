/*
 * Packs small archives into a temporary folder and checks which names open, through which stream
 * class, and what tree of names the archive code builds from them. A lookup opens data.dat on
 * demand and fills one shared tree, so the tests write the archive first, look something up next,
 * and inspect GetArchiveRoot only after that. A failed opening is not final: a later lookup tries
 * again and also replaces the stored failure reason. Where the archive code's view needs an
 * independent check, the tests open data.dat directly as a compound file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/streams.h"
#include "support/archive_folder_fixture.h"
#include "support/compound_fixture.h"

namespace {

class ArchiveTest : public CArchiveFolderFixture {};

// Returns a marker text when the name does not open, so a failed lookup cannot be confused with an
// empty file, which would give an empty string.
std::string ReadWithStorageStream(const char* name) {
    CStorageStream stream(name);
    if (!stream.IsOpen()) return "<closed>";
    std::string bytes(static_cast<std::size_t>(stream.FileSize()), '\0');
    // Trims the buffer to the count that was really read, so a short read shows up as a wrong text
    // and not as trailing zero characters.
    bytes.resize(static_cast<std::size_t>(stream.read(bytes.data(), stream.FileSize())));
    return bytes;
}

TEST_F(ArchiveTest, NamesAndWhatTheyOpen) {
    WriteArchive({
        {"Gonfig\\caption.txt", "caption"},
        {"Gonfig\\mainmenu.lef", "menu"},
        {"Graphics\\Sub\\pic.png", "picture"},
        {"top.txt", "top"},
    });
    ASSERT_TRUE(WriteFileFixture(temp.File("fsdata/logo_a.png"), "loose logo"));
    // The prefix with its backslash is 17 characters long, and that many are cut from the front of
    // the name wherever the prefix stands. Graphics\NativeFileSystem\x.png loses
    // "Graphics\NativeFi" and leaves leSystem\x.png, which is this file.
    ASSERT_TRUE(WriteFileFixture(temp.File("leSystem/x.png"), "cut seventeen"));
    ASSERT_TRUE(WriteFileFixture(temp.File("secret.txt"), "outside"));

    struct Case {
        const char* name;
        const char* bytes;  // through CStorageStream
        bool textOpens;     // through CStrStream (archive only, names not normalised)
    };
    // CStorageStream turns a double slash into one backslash and drops a single one:
    // Gon/fig\main/menu.lef becomes Gonfig\mainmenu.lef. CStrStream takes names as they are, so
    // the rows with slashes have bytes but a false last column. Case plays no part for either
    // class.
    const Case cases[] = {
        {"Gonfig\\caption.txt", "caption", true},
        {"GONFIG\\CAPTION.TXT", "caption", true},
        {"gonfig\\Caption.Txt", "caption", true},
        {"Gonfig//mainmenu.lef", "menu", false},
        {"Gon/fig\\main/menu.lef", "menu", false},
        {"graphics\\sub\\PIC.PNG", "picture", true},
        {"top.txt", "top", true},
        {"Gonfig\\missing.txt", "<closed>", false},
        {"Missing\\caption.txt", "<closed>", false},
        {"Gonfig", "<closed>", false},
        {"Gonfig\\", "<closed>", false},
        {"\\Gonfig\\caption.txt", "<closed>", false},
        {"", "<closed>", false},
        {"NativeFileSystem\\fsdata\\logo_a.png", "loose logo", false},
        {"NativeFileSystem//fsdata//logo_a.png", "loose logo", false},
        {"NativeFileSystem/fsdata//logo_a.png", "<closed>", false},  // '/' is dropped first
        {"Graphics\\NativeFileSystem\\x.png", "cut seventeen", false},
        {"NativeFileSystem\\fsdata\\missing.png", "<closed>", false},
        {"NativeFileSystem", "<closed>", false},
        {"NativeFileSystem\\", "<closed>", false},
        {"NativeFileSystem\\..\\secret.txt", "<closed>", false},
        {"NativeFileSystem\\\\etc\\passwd", "<closed>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadWithStorageStream(c.name), c.bytes) << c.name;
        CStrStream text;
        EXPECT_EQ(text.Open(c.name), c.textOpens) << c.name;
        EXPECT_EQ(text.IsOpen(), c.textOpens ? 1 : 0) << c.name;
    }
}

TEST_F(ArchiveTest, MissingArchiveFailsEveryLookupUntilItAppears) {
    CCompoundStream stream;
    EXPECT_FALSE(OpenArchiveStream("Gonfig\\caption.txt", &stream, nullptr, 1));
    EXPECT_FALSE(IsArchiveOpen());
    CWStrStream caption;
    EXPECT_FALSE(caption.Open("Gonfig\\caption.txt"));
    EXPECT_EQ(caption.IsOpen(), 0);
    EXPECT_TRUE(caption.str().empty());

    WriteArchive({{"Gonfig\\caption.txt", Utf16LeFixture(L"Vorlendaria")}});
    // Nothing is reset between the failed lookup and this one, and the same stream object is used
    // again. The lookup itself must notice that the archive now exists.
    EXPECT_TRUE(OpenArchiveStream("Gonfig\\caption.txt", &stream, nullptr, 1));
    EXPECT_TRUE(IsArchiveOpen());
    ASSERT_TRUE(caption.Open("Gonfig\\caption.txt"));
    EXPECT_EQ(caption.str(), L"Vorlendaria");
}

TEST_F(ArchiveTest, AStorageThatCannotBeOpenedIsMissingAndTheRestStaysReadable) {
    // A name our service refuses (as Windows does) makes the storage impossible to open.
    ASSERT_TRUE(WriteCompoundFixtureWithGsf(
        temp.File("data.dat"),
        {{"Aaa\\a.txt", "a"}, {"Bad:Dir\\b.txt", "b"}, {"Gonfig\\caption.txt", "c"}}));
    EXPECT_EQ(ReadWithStorageStream("Aaa\\a.txt"), "a");
    EXPECT_EQ(ReadWithStorageStream("Gonfig\\caption.txt"), "c");
    EXPECT_EQ(ReadWithStorageStream("Bad:Dir\\b.txt"), "<closed>");
    EXPECT_TRUE(IsArchiveOpen());
    // The refused storage has no node at all, not an empty one. The key is upper-cased because the
    // tree stores its names that way.
    EXPECT_EQ(GetArchiveRoot().children.count("BAD:DIR"), 0u);
}

TEST_F(ArchiveTest, ARefusedArchiveLeavesNothingOpenAndSaysWhy) {
    {
        std::FILE* f = std::fopen(temp.File("data.dat").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not an archive at all, just some words long enough for a header", f);
        // Closing flushes the text to disk; before that the lookup below might still find an empty
        // file.
        std::fclose(f);
    }
    CCompoundStream stream;
    EXPECT_FALSE(OpenArchiveStream("Aaa\\a.txt", &stream, nullptr, 1));
    EXPECT_FALSE(IsArchiveOpen());
    EXPECT_TRUE(GetArchiveRoot().children.empty());
    EXPECT_EQ(ArchiveOpenFailure(), "it is no compound file");

    // Nothing stays open or locked: a good archive put in its place is used at once.
    const std::string good = temp.File("good.dat");
    // The good archive is written under a name of its own and then renamed over data.dat, so the
    // refused file is replaced and not written into.
    ASSERT_TRUE(WriteCompoundFixture(good, {{"Aaa\\a.txt", "a"}}));
    ASSERT_EQ(std::rename(good.c_str(), temp.File("data.dat").c_str()), 0);
    EXPECT_TRUE(OpenArchiveStream("Aaa\\a.txt", &stream, nullptr, 1));
    EXPECT_TRUE(IsArchiveOpen());
    // A successful opening clears the reason left by the refused file.
    EXPECT_EQ(ArchiveOpenFailure(), "");
}

TEST_F(ArchiveTest, OnlyTheFirstThousandElementsOfAStorageAreListed) {
    std::vector<CompoundFixtureEntry> entries;
    char name[32];
    for (int i = 0; i < 1200; ++i) {
        // Four digits give all names the same length, so their sorted order is also the order of
        // i. The cut after 1000 elements then falls exactly between f0999 and f1000.
        std::snprintf(name, sizeof(name), "Many\\f%04d", i);
        entries.push_back({name, std::to_string(i)});
    }
    WriteArchive(entries);
    EXPECT_EQ(ReadWithStorageStream("Many\\f0000"), "0");
    EXPECT_EQ(ReadWithStorageStream("Many\\f0999"), "999");
    EXPECT_EQ(ReadWithStorageStream("Many\\f1000"), "<closed>");
    EXPECT_EQ(GetArchiveRoot().children.at("MANY")->children.size(), 1000u);
}

TEST_F(ArchiveTest, TreeHoldsUpperCasedNamesAndTypes) {
    // The trailing backslash makes Sounds an empty storage, not a stream.
    WriteArchive({{"Gonfig\\caption.txt", "c"}, {"Sounds\\", ""}});
    CCompoundStream stream;
    // This lookup is what opens the archive and fills the tree; the root must not be read before
    // it.
    ASSERT_TRUE(OpenArchiveStream("gonfig\\caption.txt", &stream, nullptr, 1));
    const CArchiveNode& root = GetArchiveRoot();
    ASSERT_EQ(root.children.size(), 2u);
    const CArchiveNode& gonfig = *root.children.at("GONFIG");
    // Type 1 marks a storage and type 2, below, a stream.
    EXPECT_EQ(gonfig.type, 1);
    EXPECT_EQ(gonfig.children.at("CAPTION.TXT")->type, 2);
    EXPECT_EQ(gonfig.children.at("CAPTION.TXT")->name, "CAPTION.TXT");
    EXPECT_TRUE(root.children.at("SOUNDS")->children.empty());
}

// A foreign file may hold two elements of one upper-cased name (our own service refuses them):
// the one listed later stands for the name, whatever each of them is.
TEST_F(ArchiveTest, OfTwoElementsOfOneUpperCasedNameTheOneListedLaterIsKept) {
    ASSERT_TRUE(WriteCompoundFixtureWithGsf(temp.File("data.dat"), {{"Dup.txt", "first"},
                                                                    {"DUP.TXT", "second"},
                                                                    {"mix", "a stream"},
                                                                    {"MIX\\inner.txt", "inner"},
                                                                    {"other.txt", "other"}}));
    // The order in which the file lists them.
    CCompoundFile file;
    ASSERT_EQ(file.Open(temp.File("data.dat"), CompoundMode::Read), S_OK);
    std::u16string laterDup, laterMix;
    // Each match overwrites the one before, so after the loop each variable holds the spelling
    // listed later. The expectations follow the order found here and do not assume one.
    for (const CompoundElement& element : file.Root().Enumerate()) {
        if (element.name == u"Dup.txt" || element.name == u"DUP.TXT") laterDup = element.name;
        if (element.name == u"mix" || element.name == u"MIX") laterMix = element.name;
    }
    // Without these two checks a name that was never found would silently select the other branch
    // below.
    ASSERT_FALSE(laterDup.empty());
    ASSERT_FALSE(laterMix.empty());

    EXPECT_EQ(ReadWithStorageStream("dup.txt"), laterDup == u"DUP.TXT" ? "second" : "first");
    EXPECT_EQ(ReadWithStorageStream("other.txt"), "other");
    const CArchiveNode& root = GetArchiveRoot();
    // Five entries fall together into three nodes: DUP.TXT, MIX and OTHER.TXT.
    EXPECT_EQ(root.children.size(), 3u);
    const CArchiveNode& mix = *root.children.at("MIX");
    if (laterMix == u"MIX") {
        EXPECT_EQ(mix.type, 1);
        EXPECT_EQ(mix.children.size(), 1u);
        EXPECT_EQ(ReadWithStorageStream("mix\\inner.txt"), "inner");
        // The name now stands for a storage, and a storage cannot be read as a stream.
        EXPECT_EQ(ReadWithStorageStream("mix"), "<closed>");
    } else {
        EXPECT_EQ(mix.type, 2);
        // The storage listed earlier is replaced as a whole; its inner.txt must not survive under
        // the stream's node.
        EXPECT_TRUE(mix.children.empty());
        EXPECT_EQ(mix.children.begin(), mix.children.end());
        EXPECT_EQ(ReadWithStorageStream("mix"), "a stream");
        EXPECT_EQ(ReadWithStorageStream("mix\\inner.txt"), "<closed>");
    }
}

TEST_F(ArchiveTest, ArchiveIsOpenedForSharedReading) {
    WriteArchive({{"Gonfig\\caption.txt", "c"}});
    // Stays alive to the end of the test, so the archive is in use while the second opening is
    // tried.
    CStorageStream held("Gonfig\\caption.txt");
    ASSERT_TRUE(held.IsOpen());
    // A second copy of the game opens the same file while this one holds it.
    CCompoundFile second;
    ASSERT_EQ(second.Open("data.dat", CompoundMode::Read), S_OK);
    CCompoundStorage gonfig;
    // The storage was written as Gonfig; the compound file finds it in another case too.
    ASSERT_EQ(second.Root().OpenStorage(u"GONFIG", CompoundMode::Read, gonfig), S_OK);
    CCompoundStream caption;
    EXPECT_EQ(gonfig.OpenStream(u"caption.txt", CompoundMode::Read, caption), S_OK);
}

}  // namespace

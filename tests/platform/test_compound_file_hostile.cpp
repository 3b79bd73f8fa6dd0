// Damaged and foreign compound files: directories too deep or too large for libgsf, loops,
// names no writer of ours makes, damaged sector chains, links.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/compound_file.h"
#include "platform/compound_file_directory.h"
#include "platform/text_codec.h"
#include "support/compound_directory_fixture.h"
#include "support/compound_fixture.h"

namespace {

// Builds compound files in a temporary folder, reshapes or damages some of them, and checks how
// the platform code opens, reads and commits them. Tests that patch a file share one path: write a
// fixture, load it with ReadBytes, alter fields in the raw bytes, store it with WriteBytes, then
// open it through CCompoundFile. The balance test works on raw bytes too: ReadCompoundDirectory
// gives the offset of an entry, and BlackHeight follows the sibling links from there, noting what
// it finds in a TreeShape. Refused opens are judged by the result code and by the text of
// OpenFailure.
std::vector<unsigned char> ReadBytes(const std::string& path) {
    const std::string text = ReadFileFixture(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

// ASSERT_TRUE needs a function returning void. When it fails it leaves this helper only: the test
// is marked as failed but runs on.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    ASSERT_TRUE(WriteFileFixture(path, std::string(bytes.begin(), bytes.end())));
}

// A failed open gives the text "<missing>", so tests compare content and absence with one
// EXPECT_EQ. The result is cut to the count Read returns, so a short read shows up as a shorter
// string and not as padding zeros.
std::string ReadStream(const CCompoundStorage& storage, const std::u16string& name) {
    CCompoundStream stream;
    if (storage.OpenStream(name, CompoundMode::Read, stream) != S_OK) return "<missing>";
    std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}

// Longest path of sibling links below a storage's child link, and whether the red-black rules
// hold (no red node with a red child, the same count of black nodes on every path).
struct TreeShape {
    // The topmost element counts as 1, so 0 means an empty tree.
    std::size_t depth = 0;
    // Only ever cleared, so a fresh TreeShape is needed for each tree.
    bool redBlack = true;
};

// Little-endian: bytes 01 02 00 00 give 0x201. The top byte is cast before its shift because it
// would otherwise be promoted to a signed int, where a value of 0x80 or more shifted by 24 reaches
// the sign bit. The caller ensures that four bytes exist at the position.
std::uint32_t Le32(const std::vector<unsigned char>& b, std::uint64_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// Returns the count of black nodes on a path down from id, with the empty link counted as 1. A red
// leaf gives 1, and a black node over two red leaves gives 1 + 1 = 2. Both subtrees are measured
// first and must agree. The recursion ends only at an empty link or an unknown id, so the links
// must not form a loop.
int BlackHeight(const std::vector<unsigned char>& bytes, const CompoundDirectory& directory,
                std::uint32_t id, bool parentRed, std::size_t depth, TreeShape& shape) {
    if (id == 0xFFFFFFFFu) return 1;
    const CompoundDirectoryEntry* entry = nullptr;
    // Links hold ids, which need not be positions in entries, hence the search.
    for (const auto& e : directory.entries)
        if (e.id == id) entry = &e;
    // A link to an id that the directory does not list counts as a broken tree.
    if (!entry) {
        shape.redBlack = false;
        return 0;
    }
    shape.depth = std::max(shape.depth, depth);
    // Within a stored entry, byte 67 is the colour (0 red, 1 black), and the left and right
    // sibling links follow at 68 and 72.
    const bool red = bytes[entry->offset + 67] == 0;
    if (red && parentRed) shape.redBlack = false;
    const int left =
        BlackHeight(bytes, directory, Le32(bytes, entry->offset + 68), red, depth + 1, shape);
    const int right =
        BlackHeight(bytes, directory, Le32(bytes, entry->offset + 72), red, depth + 1, shape);
    if (left != right) shape.redBlack = false;
    // After a mismatch the left count goes up as if it were right; the flag is already cleared, so
    // the verdict stands.
    return left + (red ? 0 : 1);
}

class CompoundHostileTest : public ::testing::Test {
protected:
    CTempFolder temp;
};

TEST_F(CompoundHostileTest, OurFilesHaveBalancedRedBlackDirectories) {
    // 1, 3 and 7 fill a binary tree completely, while 2, 100 and 1000 leave its last level partly
    // empty.
    for (int count : {1, 2, 3, 7, 100, 1000}) {
        std::vector<CompoundFixtureEntry> entries;
        for (int i = 0; i < count; ++i) entries.push_back({"S\\f" + std::to_string(i), "x"});
        const std::string path = temp.File("balanced" + std::to_string(count));
        ASSERT_TRUE(WriteCompoundFixture(path, entries));
        const std::vector<unsigned char> bytes = ReadBytes(path);
        CompoundDirectory directory;
        ASSERT_TRUE(ReadCompoundDirectory(bytes.data(), bytes.size(), directory, nullptr));
        for (const auto& storage : directory.entries) {
            // Type 2 is a stream, which has no children. The root and the storage S remain.
            if (storage.type == 2) continue;
            TreeShape shape;
            // The child link at offset 76 leads to the top of the tree of the storage's elements.
            const std::uint32_t top = Le32(bytes, storage.offset + 76);
            BlackHeight(bytes, directory, top, false, 1, shape);
            EXPECT_TRUE(shape.redBlack) << count;
            // Finds the smallest limit with 2^limit above the number of children, the height of a
            // perfectly balanced tree: 3 for 7 children, 7 for 100, 10 for 1000. This is stricter
            // than the red-black rules alone, which allow about twice that depth.
            std::size_t limit = 1;
            while ((std::size_t(1) << limit) <= storage.children.size()) ++limit;
            EXPECT_LE(shape.depth, limit) << count << " elements";
            if (top != 0xFFFFFFFFu) {
                for (const auto& e : directory.entries)
                    if (e.id == top) EXPECT_EQ(bytes[e.offset + 67], 1) << "the root is black";
            }
        }
        // The extra one is the storage S, listed beside its streams.
        EXPECT_EQ(ReadCompoundFixture(path).size(), std::size_t(count) + 1);
    }
}

TEST_F(CompoundHostileTest, DirectoriesTooLargeDeepOrLoopingAreRefusedBeforeLibgsfReadsThem) {
    // libgsf walks the directory recursively and inserts each element into a sorted list: a
    // storage of tens of thousands of elements or a chain that deep overflows the stack or
    // takes minutes. Each shape is generated here and refused with its reason.
    struct Case {
        const char* label;
        int storages;
        int perStorage;
        // True puts each storage inside the one before it; false puts them side by side in the
        // root.
        bool nested;
        bool loop;
        // The expected OpenFailure text; empty means that the open must succeed.
        const char* why;
    };
    // libgsf writes each storage's elements as one chain of siblings, the deep shape itself.
    const Case cases[] = {
        {"one storage over the limit", 1, int(kMaxStorageElements) + 1, false, false,
         "one of its storages holds too many elements"},
        {"too many elements in all", 5, 3300, false, false,
         "its directory holds too many elements"},
        {"a sibling chain too deep", 3, 3000, true, false, "its directory is too deep"},
        {"a loop of siblings", 1, 3, false, true, "its directory runs in a loop"},
        {"a long chain within the limits", 2, 3000, true, false, ""},
    };
    for (const Case& c : cases) {
        std::vector<CompoundFixtureEntry> entries;
        for (int s = 0; s < c.storages; ++s) {
            // Each storage's name is longer than its siblings', so it comes last and a chain
            // runs on into it.
            std::string path;
            // For s = 2 a nested case starts at 0 and gives "storage0\storage1\storage2\";
            // otherwise the loop runs once and gives "storage2\".
            for (int d = c.nested ? 0 : s; d <= s; ++d)
                path += "storage" + std::to_string(d) + "\\";
            for (int i = 0; i < c.perStorage; ++i)
                entries.push_back({path + "f" + std::to_string(i), ""});
        }
        const std::string file = temp.File("shape");
        ASSERT_TRUE(WriteCompoundFixtureWithGsf(file, entries)) << c.label;
        std::vector<unsigned char> bytes = ReadBytes(file);
        // The chain runs f0, f1, f2, so a link from f2 to f0 closes it into a ring.
        if (c.loop) ASSERT_TRUE(LinkSiblingFixture(bytes, u"f2", u"f0")) << c.label;
        WriteBytes(file, bytes);

        CCompoundFile opened;
        const HRESULT hr = opened.Open(file, CompoundMode::Read);
        if (*c.why) {
            EXPECT_EQ(hr, STG_E_INVALIDHEADER) << c.label;
            // The refusals share one result code, so only the text proves that the intended limit
            // was met and not another one.
            EXPECT_EQ(opened.OpenFailure(), c.why) << c.label;
        } else {
            EXPECT_EQ(hr, S_OK) << c.label;
            EXPECT_EQ(opened.OpenFailure(), "") << c.label;
        }
    }
}

// The directory of a mapped file is read in place; a file that cannot be mapped is read through
// a reader. Both readings agree on every file, whole or cut short anywhere.
TEST_F(CompoundHostileTest, TheDirectoryReadsTheSameInPlaceAndThroughAReader) {
    const std::string path = temp.File("whole.dat");
    ASSERT_TRUE(WriteCompoundFixture(path, {{"Gonfig\\caption.txt", "caption"},
                                            {"Gonfig\\big.bin", PatternBytes(9000, 3)},
                                            {"Sounds\\a.wav", PatternBytes(700, 4)},
                                            {"top.txt", "top"}}));
    const std::vector<unsigned char> whole = ReadBytes(path);
    // Keeps the fixed cuts below real truncations: 1536, 1024 and 600 end after the header, 512
    // leaves the header alone and 100 only a part of it.
    ASSERT_GT(whole.size(), 2048u);
    const std::size_t cuts[] = {
        whole.size(), whole.size() - 1, whole.size() / 2, 1536, 1024, 600, 512, 100};
    for (const std::size_t cut : cuts) {
        const std::vector<unsigned char> bytes(whole.begin(), whole.begin() + cut);
        CompoundDirectory inPlace, throughReader;
        std::string whyInPlace, whyReader;
        const bool readInPlace =
            ReadCompoundDirectory(bytes.data(), bytes.size(), inPlace, &whyInPlace);
        const CompoundByteReader reader = [&bytes](std::uint64_t offset, void* buffer,
                                                   std::size_t n) {
            // Delivers all n bytes or fails. The offset is tested first so that the unsigned
            // subtraction cannot wrap: with 600 bytes, offset 500 and n 200, 200 exceeds the 100
            // left and the read fails.
            if (offset > bytes.size() || n > bytes.size() - offset) return false;
            std::memcpy(buffer, bytes.data() + offset, n);
            return true;
        };
        const bool readThrough =
            ReadCompoundDirectory(reader, bytes.size(), throughReader, &whyReader);
        // Apart from the whole file and the cut at 100, no outcome is prescribed; success or
        // refusal just has to be the same both ways, with the same reason.
        EXPECT_EQ(readInPlace, readThrough) << cut;
        EXPECT_EQ(whyInPlace, whyReader) << cut;
        if (cut == whole.size()) EXPECT_TRUE(readInPlace);
        if (cut == 100) EXPECT_EQ(whyInPlace, "it is no compound file");
        // Fatal, because the loop below indexes both lists by the size of the first.
        ASSERT_EQ(inPlace.entries.size(), throughReader.entries.size()) << cut;
        for (std::size_t i = 0; i < inPlace.entries.size(); ++i) {
            const CompoundDirectoryEntry& a = inPlace.entries[i];
            const CompoundDirectoryEntry& b = throughReader.entries[i];
            EXPECT_EQ(a.id, b.id) << cut;
            EXPECT_EQ(a.name, b.name) << cut;
            EXPECT_EQ(a.rawName, b.rawName) << cut;
            EXPECT_EQ(a.size, b.size) << cut;
            EXPECT_EQ(a.children, b.children) << cut;
            EXPECT_EQ(a.offset, b.offset) << cut;
        }
    }
}

TEST_F(CompoundHostileTest, WeNeverWriteADirectoryWeWouldRefuse) {
    CCompoundFile file;
    ASSERT_EQ(file.Create(temp.File("big")), S_OK);
    CCompoundStorage root = file.Root();
    CCompoundStorage folder;
    ASSERT_EQ(root.CreateStorage(u"Many", folder), S_OK);
    // The bound is inclusive, so this makes one stream more than a storage may hold. Each creation
    // still succeeds; the limit is enforced at the commit.
    for (std::size_t i = 0; i <= kMaxStorageElements; ++i) {
        CCompoundStream stream;
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'f');
        ASSERT_EQ(folder.CreateStream(Utf8ToUtf16(name), stream), S_OK);
    }
    EXPECT_NE(file.Commit(), S_OK);
    // Removing one stream brings the storage to exactly the limit. The refused commit must have
    // left the open file usable for this second try.
    ASSERT_EQ(folder.DestroyElement(u"f0"), S_OK);
    EXPECT_EQ(file.Commit(), S_OK);
    file.Close();
    CCompoundFile again;
    EXPECT_EQ(again.Open(temp.File("big"), CompoundMode::Read), S_OK);
}

TEST_F(CompoundHostileTest, NamesWithLoneSurrogatesAreRefused) {
    struct Case {
        std::u16string name;
        bool valid;
    };
    const Case cases[] = {
        {u"Alice", true},
        {std::u16string{0xD83D, 0xDE00}, true},   // a pair: one character
        {std::u16string{u'A', 0xD800}, false},    // high surrogate at the end
        {std::u16string{0xDC00, u'A'}, false},    // low surrogate alone
        {std::u16string{0xD800, u'A'}, false},    // high surrogate before a plain unit
        {std::u16string{0xDE00, 0xD83D}, false},  // a pair the wrong way round
    };
    CCompoundFile file;
    ASSERT_EQ(file.Create(temp.File("names")), S_OK);
    CCompoundStorage root = file.Root();
    for (const Case& c : cases) {
        // The name check and CreateStream must give the same verdict, so a caller can test a name
        // beforehand.
        EXPECT_EQ(IsValidCompoundName(c.name), c.valid) << Utf16ToUtf8(c.name);
        CCompoundStream stream;
        EXPECT_EQ(root.CreateStream(c.name, stream) == S_OK, c.valid) << Utf16ToUtf8(c.name);
    }
}

TEST_F(CompoundHostileTest, ElementsWithNamesLibgsfCannotWriteAreKeptByteForByte) {
    // Names another program stored: a lone surrogate, 32 units without a terminator, an
    // empty name. A commit of a change elsewhere writes each back exactly as it was, with its
    // content; none is listed or renamed.
    struct Case {
        const char* label;
        // The name field as stored: 64 bytes for 32 UTF-16 units, then two bytes for the length in
        // bytes. 32 units fill all 64 and leave no room for a terminator.
        std::array<unsigned char, 66> raw;
    };
    const Case cases[] = {
        {"lone surrogate", StoredNameFixture(std::u16string{u'B', 0xD800, u'b'})},
        {"32 units", StoredNameFixture(std::u16string(32, u'L'), 64)},
        {"empty name", StoredNameFixture(u"", 0)},
    };
    for (const Case& c : cases) {
        const std::string path = temp.File("foreign.usr");
        std::remove(path.c_str());
        ASSERT_TRUE(WriteCompoundFixture(
            path, {{"Alice", "alice"}, {"XXXX", PatternBytes(5000, 3)}, {"Zed", "z"}}));
        std::vector<unsigned char> bytes = ReadBytes(path);
        ASSERT_TRUE(RenameStoredElementFixture(bytes, u"XXXX", c.raw)) << c.label;
        WriteBytes(path, bytes);

        CCompoundFile file;
        ASSERT_EQ(file.Open(path, CompoundMode::ReadWrite), S_OK) << c.label;
        CCompoundStorage root = file.Root();
        // Alice and Zed; the foreign element is held but not listed.
        EXPECT_EQ(root.Enumerate().size(), 2u) << c.label;
        CCompoundStream alice;
        ASSERT_EQ(root.OpenStream(u"Alice", CompoundMode::ReadWrite, alice), S_OK);
        // One byte longer than the old "alice", so the commit has to store a new size as well as
        // new content.
        ASSERT_EQ(alice.Write("ALICE!", 6), S_OK);
        alice.Release();
        ASSERT_EQ(file.Commit(), S_OK) << c.label;
        file.Close();

        const std::vector<unsigned char> after = ReadBytes(path);
        CompoundDirectory directory;
        ASSERT_TRUE(ReadCompoundDirectory(after.data(), after.size(), directory, nullptr));
        int kept = 0;
        for (const auto& entry : directory.entries) {
            // Compares all 66 bytes, so a changed length or a changed byte behind the name would
            // also leave kept at 0.
            if (entry.rawName != c.raw) continue;
            ++kept;
            EXPECT_EQ(entry.size, 5000u) << c.label;
        }
        EXPECT_EQ(kept, 1) << c.label;
        // The root of a file that was never opened offers no streams, and asking it for one fails
        // cleanly.
        EXPECT_EQ(ReadStream(CCompoundFile().Root(), u"x"), "<missing>");
        CCompoundFile reread;
        ASSERT_EQ(reread.Open(path, CompoundMode::Read), S_OK);
        EXPECT_EQ(ReadStream(reread.Root(), u"Alice"), "ALICE!");
        EXPECT_EQ(ReadStream(reread.Root(), u"Zed"), "z");
    }
}

TEST_F(CompoundHostileTest, ForeignNamesLibgsfOrdersOtherwiseOpenTheirOwnStreams) {
    // Names another program stored: ones equal but for case, and ones libgsf upper-cases
    // beyond ASCII, so that its order of the children is not ours. Every element still opens
    // its own content, read-only and writable.
    struct Case {
        const char* label;
        std::u16string first, second;  // the stored names of "One" and "Two"
    };
    const Case cases[] = {
        {"case only", u"abc", u"ABC"},
        {"beyond ASCII", u"\u00E9a", u"\u00C9b"},
        {"beyond ASCII, other way", u"\u00C9a", u"\u00E9b"},
    };
    for (const Case& c : cases) {
        const std::string path = temp.File("foreign.dat");
        std::remove(path.c_str());
        // The sizes differ so that a mix-up shows at once, and they lie on both sides of the
        // 4096-byte cutoff: 300 bytes go to the mini stream, 5000 to sectors of their own.
        ASSERT_TRUE(WriteCompoundFixture(
            path, {{"One", PatternBytes(300, 1)}, {"Two", PatternBytes(5000, 2)}, {"Zed", "z"}}));
        std::vector<unsigned char> bytes = ReadBytes(path);
        ASSERT_TRUE(RenameStoredElementFixture(bytes, u"One", StoredNameFixture(c.first)));
        ASSERT_TRUE(RenameStoredElementFixture(bytes, u"Two", StoredNameFixture(c.second)));
        WriteBytes(path, bytes);
        for (CompoundMode mode : {CompoundMode::Read, CompoundMode::ReadWrite}) {
            CCompoundFile file;
            ASSERT_EQ(file.Open(path, mode), S_OK) << c.label;
            const CCompoundStorage root = file.Root();
            const auto listed = root.Enumerate();
            ASSERT_EQ(listed.size(), 3u) << c.label;
            for (const CompoundElement& element : listed) {
                CCompoundStream stream;
                // Opens by the index from the listing, since a name such as "abc" cannot tell two
                // elements apart when case is ignored.
                ASSERT_EQ(root.OpenStreamAt(element.index, mode, stream), S_OK) << c.label;
                std::string read(static_cast<std::size_t>(stream.Size()), '\0');
                read.resize(stream.Read(read.data(), read.size()));
                const std::string expected = element.name == c.first    ? PatternBytes(300, 1)
                                             : element.name == c.second ? PatternBytes(5000, 2)
                                                                        : "z";
                EXPECT_EQ(read, expected) << c.label << " " << Utf16ToUtf8(element.name);
            }
            file.Revert();
        }
    }
}

TEST_F(CompoundHostileTest, ADamagedSectorChainReadsAsMissingAndTheRestStaysReadable) {
    const std::string path = temp.File("damaged.dat");
    const std::string good = PatternBytes(6000, 1);
    // 6000 bytes lie above the 4096-byte cutoff, so each stream has its own chain of 12 sectors in
    // the main allocation table.
    ASSERT_TRUE(WriteCompoundFixture(path, {{"Good", good}, {"Bad", PatternBytes(6000, 2)}}));
    std::vector<unsigned char> bytes = ReadBytes(path);
    CompoundDirectory directory;
    ASSERT_TRUE(ReadCompoundDirectory(bytes.data(), bytes.size(), directory, nullptr));
    std::uint32_t start = 0;
    for (const auto& entry : directory.entries)
        if (entry.name == u"Bad") start = Le32(bytes, entry.offset + 116);
    // The stream's chain ends after its first sector (a small file: the first sector of the
    // allocation table holds it).
    const std::uint32_t fatSector = Le32(bytes, 0x4C);
    // Sector n starts at 512 + n * 512, behind the header, and each table entry takes 4 bytes:
    // with the table in sector 0 and start 20 the position is 512 + 0 + 80 = 592. The value
    // written marks the end of a chain, leaving 512 bytes reachable of the 6000 the directory
    // promises.
    PutLe32Fixture(bytes, 512 + std::uint64_t(fatSector) * 512 + std::uint64_t(start) * 4,
                   0xFFFFFFFEu);
    WriteBytes(path, bytes);

    CCompoundFile file;
    ASSERT_EQ(file.Open(path, CompoundMode::Read), S_OK);
    EXPECT_EQ(ReadStream(file.Root(), u"Good"), good);
    EXPECT_EQ(ReadStream(file.Root(), u"Bad"), "<missing>");
    // Rewriting would lose it: a writable open refuses, and the file stays as it is.
    CCompoundFile writable;
    EXPECT_EQ(writable.Open(path, CompoundMode::ReadWrite), STG_E_READFAULT);
    EXPECT_EQ(writable.OpenFailure(), "one of its elements cannot be read");
}

TEST_F(CompoundHostileTest, ACommitThroughASymbolicLinkReplacesTheFileItLeadsTo) {
    const std::string target = temp.File("real.usr");
    const std::string link = temp.File("data.usr");
    ASSERT_TRUE(WriteCompoundFixture(target, {{"A", "old"}}));
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    {
        CCompoundFile file;
        ASSERT_EQ(file.Open(link, CompoundMode::ReadWrite), S_OK);
        CCompoundStream stream;
        ASSERT_EQ(file.Root().OpenStream(u"A", CompoundMode::ReadWrite, stream), S_OK);
        ASSERT_EQ(stream.Write("new", 3), S_OK);
        stream.Release();
        ASSERT_EQ(file.Commit(), S_OK);
    }
    struct stat st {};
    // lstat describes the link itself; stat would follow it and report the target, hiding a link
    // that had been replaced by a plain file.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    CCompoundFile reread;
    // Read by the target's own path, so the new content must have arrived there and not merely
    // under the link's name.
    ASSERT_EQ(reread.Open(target, CompoundMode::Read), S_OK);
    EXPECT_EQ(ReadStream(reread.Root(), u"A"), "new");
}

}  // namespace

/*
 * Exercises compound files, a tree of named storages and streams kept inside one file on disk. The
 * usual path is to create or open a file, take its root, change elements through storage and
 * stream handles, and commit. The outcome is then mostly read back through a freshly opened file,
 * so that it is the disk that is checked and not the tree in memory. The commit hook is shared by
 * the whole process, so it is cleared after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/compound_file.h"
#include "platform/text_codec.h"
#include "support/compound_fixture.h"

namespace fs = std::filesystem;

namespace {

// The marker for a failed open keeps a missing stream apart from an empty one, which gives an
// empty string.
std::string ReadStream(const CCompoundStorage& storage, const std::u16string& name) {
    CCompoundStream stream;
    if (storage.OpenStream(name, CompoundMode::Read, stream) != S_OK) return "<missing>";
    std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
    // Cut to the count that was read, so a short read shows up as a shorter string and not as
    // trailing zero bytes.
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}

// Opens the file anew, so it sees what was committed and not the pending changes of another
// CCompoundFile the test still holds on the same path.
std::string ReadPath(const std::string& file, const std::u16string& name) {
    CCompoundFile f;
    if (f.Open(file, CompoundMode::Read) != S_OK) return "<no file>";
    return ReadStream(f.Root(), name);
}

// Visits the tree to the bottom and reads the streams it can open, dropping the bytes. It is meant
// for damaged files, so an element that does not open is passed by.
void WalkAll(const CCompoundStorage& storage) {
    for (const auto& e : storage.Enumerate()) {
        if (e.type == CompoundElementType::Storage) {
            CCompoundStorage sub;
            if (storage.OpenStorage(e.name, CompoundMode::Read, sub) == S_OK) WalkAll(sub);
        } else {
            (void)ReadStream(storage, e.name);
        }
    }
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The order of directory_iterator is unspecified; sorting lets tests compare whole lists and
    // pick a name by its index.
    std::sort(names.begin(), names.end());
    return names;
}

class CompoundFileTest : public ::testing::Test {
protected:
    // A hook left in place would stop or fail the commits of the tests that run after this one.
    void TearDown() override { CCompoundFile::SetCommitHook(nullptr); }
    CTempFolder temp;
};

TEST_F(CompoundFileTest, RoundTripKeepsTreeAndBytesAcrossSectorKinds) {
    // Sizes around the mini-stream cutoff (4096) and sector sizes.
    const std::vector<CompoundFixtureEntry> entries = {
        {"empty", ""},
        {"one", "x"},
        {"mini", PatternBytes(4095, 1)},
        {"cutoff", PatternBytes(4096, 2)},
        {"big", PatternBytes(100000, 3)},
        {"Gonfig\\caption.txt", Utf16LeFixture(L"Vorlendaria")},
        {"Gonfig\\Deep\\deeper\\leaf.bin", PatternBytes(513, 4)},
        {"EmptyStorage\\", ""},
    };
    const std::string path = temp.File("round.dat");
    // 4095 bytes is the largest stream that still goes to the mini stream, and 4096 the smallest
    // that gets ordinary sectors. 513 is one byte more than eight mini sectors of 64, so its last
    // one is almost empty.
    ASSERT_TRUE(WriteCompoundFixture(path, entries));
    const auto read = ReadCompoundFixture(path);
    // Eight entries come back as eleven: the storages that were merely part of a path are listed
    // too, with a closing backslash. The list is in plain byte order, capitals before small
    // letters, and not in the order of the file's directory.
    std::vector<CompoundFixtureEntry> expected = {
        {"EmptyStorage\\", ""},
        {"Gonfig\\", ""},
        {"Gonfig\\Deep\\", ""},
        {"Gonfig\\Deep\\deeper\\", ""},
        {"Gonfig\\Deep\\deeper\\leaf.bin", PatternBytes(513, 4)},
        {"Gonfig\\caption.txt", Utf16LeFixture(L"Vorlendaria")},
        {"big", PatternBytes(100000, 3)},
        {"cutoff", PatternBytes(4096, 2)},
        {"empty", ""},
        {"mini", PatternBytes(4095, 1)},
        {"one", "x"},
    };
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(read[i].path, expected[i].path);
        // Compared inside EXPECT_TRUE, so a mismatch prints the path and not up to 100000 bytes.
        EXPECT_TRUE(read[i].bytes == expected[i].bytes) << expected[i].path;
    }
}

TEST_F(CompoundFileTest, CreateFailsWhenTheFileExistsOrTheFolderIsMissing) {
    const std::string path = temp.File("data.usr");
    CCompoundFile first;
    ASSERT_EQ(first.Create(path), S_OK);
    // Created at once as a valid (empty) compound file.
    CCompoundFile reader;
    // No commit has been made yet, and the first object still has the file open.
    EXPECT_EQ(reader.Open(path, CompoundMode::Read), S_OK);
    EXPECT_TRUE(reader.Root().Enumerate().empty());

    CCompoundFile second;
    EXPECT_EQ(second.Create(path), STG_E_FILEALREADYEXISTS);
    // A missing folder and a missing file have error codes of their own, which lets a caller tell
    // a wrong path from a file not made yet.
    EXPECT_EQ(second.Create(temp.File("no/such/folder/data.usr")), STG_E_PATHNOTFOUND);
    EXPECT_EQ(second.Open(temp.File("absent.usr"), CompoundMode::Read), STG_E_FILENOTFOUND);
}

TEST_F(CompoundFileTest, NamesIgnoreAsciiCaseOnly) {
    const std::string path = temp.File("case.dat");
    CCompoundFile file;
    ASSERT_EQ(file.Create(path), S_OK);
    CCompoundStorage root = file.Root();
    CCompoundStream stream;
    ASSERT_EQ(root.CreateStream(u"Player One", stream), S_OK);
    ASSERT_EQ(stream.Write("abc", 3), S_OK);
    // The handle is used again for another stream; what was written through it before stays in the
    // tree.
    ASSERT_EQ(root.CreateStream(u"\u00e9t\u00e9", stream), S_OK);

    struct Case {
        std::u16string name;
        HRESULT open;
    };
    const Case cases[] = {
        {u"Player One", S_OK},
        {u"PLAYER ONE", S_OK},
        {u"player one", S_OK},
        {u"pLaYeR oNe", S_OK},
        {u"Player  One", STG_E_FILENOTFOUND},
        {u"Player On", STG_E_FILENOTFOUND},
        {u"\u00e9t\u00e9", S_OK},
        {u"\u00c9T\u00c9", STG_E_FILENOTFOUND},  // only ASCII letters fold
    };
    for (const auto& c : cases) {
        CCompoundStream s;
        EXPECT_EQ(root.OpenStream(c.name, CompoundMode::Read, s), c.open) << Utf16ToUtf8(c.name);
    }
    // Streams and storages of one parent share their names, so a storage cannot take the name of a
    // stream either, whatever the case.
    EXPECT_EQ(root.CreateStream(u"PLAYER ONE", stream), STG_E_FILEALREADYEXISTS);
    CCompoundStorage storage;
    EXPECT_EQ(root.CreateStorage(u"player one", storage), STG_E_FILEALREADYEXISTS);
    ASSERT_EQ(file.Commit(), S_OK);
    // The lookup ignores case in a file read back from disk too, and not just in the tree that was
    // built here.
    EXPECT_EQ(ReadPath(path, u"PLAYER ONE"), "abc");

    EXPECT_EQ(root.DestroyElement(u"pLAYER oNE"), S_OK);
    EXPECT_EQ(root.DestroyElement(u"Player One"), STG_E_FILENOTFOUND);
    ASSERT_EQ(file.Commit(), S_OK);
    EXPECT_EQ(ReadPath(path, u"Player One"), "<missing>");
}

TEST_F(CompoundFileTest, RefusedNamesChangeNothing) {
    const std::string path = temp.File("names.dat");
    CCompoundFile file;
    ASSERT_EQ(file.Create(path), S_OK);
    CCompoundStorage root = file.Root();
    // A directory entry has room for 32 UTF-16 units, the last of them a zero, so 31 is the
    // longest name.
    const std::u16string longest(31, u'n');
    struct Case {
        std::u16string name;
        bool valid;
    };
    // The name with a zero inside is given its length of 3, since a string made from the bare
    // literal would end at the zero and be the valid name "a".
    const Case cases[] = {
        {u"", false},
        {longest, true},
        {longest + u"n", false},
        {u"a/b", false},
        {u"a\\b", false},
        {u"a:b", false},
        {u"a!b", false},
        {std::u16string(u"a\0b", 3), false},
        {u"COMMON.USR", true},
        {u"\u0416\u0443\u043a", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidCompoundName(c.name), c.valid) << Utf16ToUtf8(c.name);
        CCompoundStream stream;
        CCompoundStorage storage;
        // A refused name gives the same error from create, open and destroy, and not "not found"
        // from the last two.
        const HRESULT expected = c.valid ? S_OK : STG_E_INVALIDNAME;
        EXPECT_EQ(root.CreateStream(c.name, stream), expected) << Utf16ToUtf8(c.name);
        EXPECT_EQ(root.OpenStream(c.name, CompoundMode::Read, stream), expected);
        EXPECT_EQ(root.DestroyElement(c.name), expected);
        // For a valid name this works because the stream of that name was destroyed on the line
        // before; otherwise the name would be taken.
        EXPECT_EQ(root.CreateStorage(c.name, storage), expected);
        if (c.valid) {
            // Removes the storage again, so the check for an empty root after the loop covers the
            // valid names as well.
            EXPECT_EQ(root.DestroyElement(c.name), S_OK);
        }
    }
    EXPECT_TRUE(root.Enumerate().empty());
    // The longest name survives a round trip whole (its terminator fits).
    CCompoundStream kept;
    ASSERT_EQ(root.CreateStream(longest, kept), S_OK);
    ASSERT_EQ(file.Commit(), S_OK);
    CCompoundFile reread;
    ASSERT_EQ(reread.Open(path, CompoundMode::Read), S_OK);
    const auto elements = reread.Root().Enumerate();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].name, longest);
}

TEST_F(CompoundFileTest, ShorterWriteKeepsTheOldTail) {
    const std::string path = temp.File("tail.usr");
    {
        CCompoundFile file;
        ASSERT_EQ(file.Create(path), S_OK);
        CCompoundStorage root = file.Root();
        CCompoundStream stream;
        ASSERT_EQ(root.CreateStream(u"COMMON.USR", stream), S_OK);
        ASSERT_EQ(stream.Write("0123456789", 10), S_OK);
        ASSERT_EQ(file.Commit(), S_OK);
    }
    {
        CCompoundFile file;
        // The first object is gone by now, so the stream opened here comes from the committed
        // file.
        ASSERT_EQ(file.Open(path, CompoundMode::ReadWrite), S_OK);
        CCompoundStream stream;
        ASSERT_EQ(file.Root().OpenStream(u"common.usr", CompoundMode::ReadWrite, stream), S_OK);
        EXPECT_EQ(stream.Size(), 10u);
        // Opening put the position at 0 and did not shorten the stream, so four bytes replace 0 to
        // 3 and the other six stay: "abcd456789". Whoever wants a shorter stream has to do more
        // than write less.
        ASSERT_EQ(stream.Write("abcd", 4), S_OK);
        ASSERT_EQ(file.Commit(), S_OK);
    }
    EXPECT_EQ(ReadPath(path, u"COMMON.USR"), "abcd456789");
}

TEST_F(CompoundFileTest, StreamPositionsAndGrowth) {
    // A stream made from bytes alone needs no file behind it.
    CCompoundStream stream = CCompoundStream::FromBytes({'a', 'b', 'c'});
    std::uint64_t position = 0;
    // A position before the start is refused, and the old position stays as it was.
    EXPECT_EQ(stream.Seek(-1, CompoundSeek::Set), E_INVALIDARG);
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_EQ(stream.Seek(-1, CompoundSeek::End, &position), S_OK);
    EXPECT_EQ(position, 2u);
    char c = 0;
    // Five bytes are asked for with room for one. This is sound because the position is 2 in a
    // stream of 3, so a single byte is left to copy.
    EXPECT_EQ(stream.Read(&c, 5), 1u);
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(stream.Read(&c, 1), 0u);
    // A write past the end fills the gap with zero bytes.
    ASSERT_EQ(stream.Seek(2, CompoundSeek::Current), S_OK);
    // The position was 3 after the last read and is now 5, so bytes 3 and 4 are the gap and the
    // stream grows to 6.
    ASSERT_EQ(stream.Write("z", 1), S_OK);
    const std::vector<unsigned char> expected = {'a', 'b', 'c', 0, 0, 'z'};
    EXPECT_EQ(*stream.Bytes(), expected);
    // A handle that was never opened reads as empty, but writing to it is an error, so lost data
    // does not go unnoticed.
    CCompoundStream closed;
    EXPECT_EQ(closed.Read(&c, 1), 0u);
    EXPECT_EQ(closed.Write("x", 1), STG_E_INVALIDHANDLE);
}

TEST_F(CompoundFileTest, ReadOnlyRefusesEveryChange) {
    const std::string path = temp.File("ro.dat");
    ASSERT_TRUE(WriteCompoundFixture(path, {{"s", "data"}, {"dir\\x", "1"}}));
    CCompoundFile file;
    ASSERT_EQ(file.Open(path, CompoundMode::Read), S_OK);
    CCompoundStorage root = file.Root();
    CCompoundStream stream;
    CCompoundStorage storage;
    // Asking for write access fails at the open itself, before there is a handle to write with.
    EXPECT_EQ(root.OpenStream(u"s", CompoundMode::ReadWrite, stream), STG_E_ACCESSDENIED);
    EXPECT_EQ(root.CreateStream(u"new", stream), STG_E_ACCESSDENIED);
    EXPECT_EQ(root.CreateStorage(u"new", storage), STG_E_ACCESSDENIED);
    EXPECT_EQ(root.DestroyElement(u"s"), STG_E_ACCESSDENIED);
    EXPECT_EQ(root.OpenStorage(u"dir", CompoundMode::ReadWrite, storage), STG_E_ACCESSDENIED);
    ASSERT_EQ(root.OpenStream(u"s", CompoundMode::Read, stream), S_OK);
    // The second guard: a handle opened for reading refuses the write as well.
    EXPECT_EQ(stream.Write("x", 1), STG_E_ACCESSDENIED);
    // With nothing changed, a commit on a read-only file succeeds, so callers need not treat that
    // mode apart.
    EXPECT_EQ(file.Commit(), S_OK);
    EXPECT_EQ(ReadPath(path, u"s"), "data");
}

TEST_F(CompoundFileTest, EnumerationFollowsTheFormatsOrder) {
    const std::string path = temp.File("order.dat");
    // Added in an order that differs from the expected one, so a list that merely kept the order
    // of creation would fail.
    ASSERT_TRUE(WriteCompoundFixture(
        path, {{"bb", ""}, {"a", ""}, {"C", ""}, {"aa", ""}, {"Ab", ""}, {"dir\\", ""}}));
    CCompoundFile file;
    ASSERT_EQ(file.Open(path, CompoundMode::Read), S_OK);
    std::vector<std::u16string> names;
    for (const auto& e : file.Root().Enumerate()) names.push_back(e.name);
    // Shorter names come before longer ones, and names of one length are compared without regard
    // to case. So "C" comes before "aa", and "aa" before "Ab", where a plain comparison would put
    // the capitals first.
    const std::vector<std::u16string> expected = {u"a", u"C", u"aa", u"Ab", u"bb", u"dir"};
    EXPECT_EQ(names, expected);
    // The argument limits how many elements are returned; there are six here.
    EXPECT_EQ(file.Root().Enumerate(2).size(), 2u);
}

TEST_F(CompoundFileTest, DestroyRemovesWholeStorages) {
    const std::string path = temp.File("destroy.dat");
    ASSERT_TRUE(WriteCompoundFixture(path, {{"keep", "k"}, {"gone\\a", "1"}, {"gone\\b\\c", "2"}}));
    CCompoundFile file;
    ASSERT_EQ(file.Open(path, CompoundMode::ReadWrite), S_OK);
    CCompoundStorage root = file.Root();
    CCompoundStorage gone;
    ASSERT_EQ(root.OpenStorage(u"gone", CompoundMode::Read, gone), S_OK);
    CCompoundStream held;
    ASSERT_EQ(gone.OpenStream(u"a", CompoundMode::Read, held), S_OK);
    // The storage is not empty: its stream and its inner storage go with it, and no separate call
    // is needed for them.
    ASSERT_EQ(root.DestroyElement(u"GONE"), S_OK);
    // A handle held across the destroy still reads its (now detached) stream.
    char c = 0;
    EXPECT_EQ(held.Read(&c, 1), 1u);
    EXPECT_EQ(c, '1');
    ASSERT_EQ(file.Commit(), S_OK);
    const auto read = ReadCompoundFixture(path);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].path, "keep");
}

TEST_F(CompoundFileTest, CloseCommitsChangesAndRevertDropsThem) {
    const std::string path = temp.File("close.dat");
    {
        CCompoundFile file;
        ASSERT_EQ(file.Create(path), S_OK);
        CCompoundStream s;
        // The storage handle from Root() is a temporary, yet the stream stays usable after it is
        // gone.
        ASSERT_EQ(file.Root().CreateStream(u"kept", s), S_OK);
        ASSERT_EQ(s.Write("1", 1), S_OK);
    }  // closes with a commit
    EXPECT_EQ(ReadPath(path, u"kept"), "1");
    {
        CCompoundFile file;
        ASSERT_EQ(file.Open(path, CompoundMode::ReadWrite), S_OK);
        CCompoundStream s;
        ASSERT_EQ(file.Root().CreateStream(u"dropped", s), S_OK);
        // Closing commits pending changes, so leaving the block without this call would write the
        // new stream to disk.
        file.Revert();
    }
    EXPECT_EQ(ReadPath(path, u"dropped"), "<missing>");
}

TEST_F(CompoundFileTest, FailedCommitLeavesTheOldFileAndNoLeftovers) {
    const std::string path = temp.File("data.hi");
    ASSERT_TRUE(WriteCompoundFixture(path, {{"Ann", "old record"}}));
    CCompoundFile file;
    ASSERT_EQ(file.Open(path, CompoundMode::ReadWrite), S_OK);
    CCompoundStream s;
    ASSERT_EQ(file.Root().OpenStream(u"Ann", CompoundMode::ReadWrite, s), S_OK);
    // Three bytes over the first three of "old record" give "NEW record", so the text read back
    // shows which version is on disk.
    ASSERT_EQ(s.Write("NEW", 3), S_OK);

    CCompoundFile::SetCommitHook([](CompoundCommitStep step) {
        // The hook is asked at the steps of a commit; true lets it go on and false makes it fail
        // there, with the new file written but not yet in place.
        return step != CompoundCommitStep::TempWritten;  // the disk "fails" before the rename
    });
    EXPECT_NE(file.Commit(), S_OK);
    EXPECT_EQ(ReadPath(path, u"Ann"), "old record");
    // A commit that fails but keeps running takes its own new file away again.
    EXPECT_EQ(FilesIn(temp.Path()), std::vector<std::string>{"data.hi"});

    // The tree is intact, so a later commit succeeds.
    CCompoundFile::SetCommitHook(nullptr);
    // The change is still in the tree after the failure, so committing again is enough and the
    // write need not be repeated.
    EXPECT_EQ(file.Commit(), S_OK);
    EXPECT_EQ(ReadPath(path, u"Ann"), "NEW record");
}

TEST_F(CompoundFileTest, CrashBetweenWriteAndRenameLeavesTheOldFileReadable) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must share our folder
    const std::string path = temp.File("data.usr");
    ASSERT_TRUE(WriteCompoundFixture(path, {{"COMMON.USR", "before"}}));
    // The block runs in a child process, so its end leaves this test running. The exit codes tell
    // the outcomes apart: 1 if the file did not open, 42 if the hook was reached, and 0 if the
    // commit ran through without it.
    EXPECT_EXIT(
        {
            CCompoundFile file;
            if (file.Open(path, CompoundMode::ReadWrite) != S_OK) ::_exit(1);
            CCompoundStream s;
            file.Root().OpenStream(u"COMMON.USR", CompoundMode::ReadWrite, s);
            s.Write("AFTER!", 6);
            CCompoundFile::SetCommitHook([](CompoundCommitStep step) {
                // _exit runs no destructors, so neither a closing commit nor any clean-up happens,
                // much as when the power fails.
                if (step == CompoundCommitStep::TempWritten)
                    ::_exit(42);  // the power goes off here
                return true;
            });
            file.Commit();
            ::_exit(0);
        },
        ::testing::ExitedWithCode(42), "");
    EXPECT_EQ(ReadPath(path, u"COMMON.USR"), "before");
    // The new file was complete beside the old one; only the rename was missing.
    const auto names = FilesIn(temp.Path());
    // Unlike after a failed commit, the new file is still here, as the process had no chance to
    // remove it.
    ASSERT_EQ(names.size(), 2u);
    // Index 1 is the new file because its name sorts after "data.usr"; a scheme whose names sort
    // before it would need the other index.
    EXPECT_EQ(ReadPath(temp.File(names[1]), u"COMMON.USR"), "AFTER!");
}

TEST_F(CompoundFileTest, BrokenFilesAreRefusedNotCrashedOn) {
    const std::string good = temp.File("good.dat");
    ASSERT_TRUE(WriteCompoundFixture(good, {{"a", PatternBytes(10000, 9)}, {"d\\b", "x"}}));
    const std::string bytes = ReadFileFixture(good);
    struct Case {
        const char* what;
        std::string data;
    };
    // The cuts are made from a good file: 512 bytes is the header with nothing behind it, and the
    // half lacks sectors that the header and tables may still point to.
    const Case cases[] = {
        {"not a compound file", "hello, world"},
        {"header only", bytes.substr(0, 512)},
        {"cut in half", bytes.substr(0, bytes.size() / 2)},
        {"one byte", "x"},
    };
    for (const auto& c : cases) {
        CCompoundFile file;
        const HRESULT hr = file.OpenMemory(c.data.data(), c.data.size());
        if (hr == S_OK) WalkAll(file.Root());  // walking what did open must not crash either
        // Refusal is demanded just for data shorter than the 512-byte header, here the 12-byte
        // text and the single byte. The two longer pieces may open or not, provided that walking
        // them ends well.
        EXPECT_FALSE(hr == S_OK && c.data.size() < 512) << c.what;
    }
    CCompoundFile file;
    // The counterpart to the table: the same bytes uncut do open, so a refusal above comes from
    // the damage and not from reading out of memory.
    EXPECT_EQ(file.OpenMemory(bytes.data(), bytes.size()), S_OK);
    EXPECT_TRUE(ReadStream(file.Root(), u"A") == PatternBytes(10000, 9));
}

}  // namespace

// Damaged and odd player files: names the storage cannot keep, elements another program
// named, links, unreadable storages, cut-off saves and failed saves. None may cost a player
// their progress.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/compound_file.h"
#include "platform/text_codec.h"
#include "player/hi_score_storage.h"
#include "player/profile_manager.h"
#include "player/profile_stream.h"
#include "support/compound_directory_fixture.h"
#include "support/compound_fixture.h"
#include "support/player_home.h"

namespace {

// The directory helpers patch and search unsigned bytes, while the file fixtures work with
// strings. The iterator range keeps embedded zero bytes.
std::vector<unsigned char> FileBytes(const std::string& path) {
    const std::string text = ReadFileFixture(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The order readdir gives is unspecified, so the names are sorted to make comparisons with a fixed
// list stable. A folder that can't be opened gives an empty list.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The string is built from a range, not from a C string, because a record can contain zero bytes
// that would otherwise end it early.
std::string CommonRecord(const std::u16string& name) {
    const auto bytes = EncodeCommonRecord(name);
    return std::string(bytes.begin(), bytes.end());
}

std::string ProfileRecord(int coins) {
    CPlayerProfile record;
    record.coins = coins;
    const auto bytes = EncodeProfileRecord(record);
    return std::string(bytes.begin(), bytes.end());
}

// Only the folder is prepared here, not data.usr, since several tests check whether that file
// appears or put their own in its place.
class PlayerFilesHostile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(GetUserDataFolder(true).empty()); }
    // The hook belongs to the class, not to one file object. A failed ASSERT leaves a test early,
    // and without this reset the hook would make commits fail in the tests that follow.
    void TearDown() override { CCompoundFile::SetCommitHook(nullptr); }
    CTempPlayerHome home_;
    std::string Usr() const { return home_.File("data.usr"); }
    std::string Hi() const { return home_.File("data.hi"); }
};

// Names are refused on both ways in: when the storage is first created and when a player is added
// to an existing one. The 32-unit name is one over the limit, and COMMON.USR is taken by the
// common record in whatever case it is written.
TEST_F(PlayerFilesHostile, NamesTheStorageCannotKeepAreRefusedBeforeAnythingIsWritten) {
    const std::wstring refused[] = {
        std::wstring{L'A', wchar_t(0xD800)},  // a lone surrogate would be stored as U+FFFD
        std::wstring{wchar_t(0xDC00)},
        L"common.usr",
        L"COMMON.USR",
        std::wstring(32, L'x'),
        L"a/b",
    };
    for (const std::wstring& name : refused) {
        EXPECT_FALSE(IsAcceptedPlayerName(name));
        // A new manager is used for each name, so an earlier refusal can't influence the next. The
        // file must still be absent afterwards, which shows that the check comes before any write.
        CProfileManager manager;
        EXPECT_FALSE(manager.CreateProfileStorage(name));
        EXPECT_FALSE(PathExists(Usr()));
    }
    CProfileManager manager;
    ASSERT_TRUE(manager.CreateProfileStorage(L"Ann"));
    for (const std::wstring& name : refused) EXPECT_FALSE(manager.CreatePlayer(name));
    // The two halves combine to U+1F600: 0x10000 + (0x3D << 10) + 0x200. They are refused alone
    // but accepted as a pair.
    EXPECT_TRUE(manager.CreatePlayer(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}))
        << "a surrogate pair is a character like any other";
}

// The refused name sits inside an otherwise ordinary storage, next to a valid profile for Ann.
// Reading must end the process with code 1 instead of going on with defaults, because a later save
// would then replace the record.
TEST_F(PlayerFilesHostile, ACommonRecordNamingARefusedNameIsRefusedOnReading) {
    // In this style the child process runs the test program anew instead of carrying on from a
    // fork, which is the sounder choice if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const std::u16string& name : {std::u16string(u"common.USR"), std::u16string{0xDA00}}) {
        std::remove(Usr().c_str());
        ASSERT_TRUE(WriteCompoundFixture(
            Usr(), {{"COMMON.USR", CommonRecord(name)}, {"Ann", ProfileRecord(7)}}));
        const std::string before = ReadFileFixture(Usr());
        EXPECT_EXIT(CProfileManager{}, ::testing::ExitedWithCode(1),
                    "Can't open stream(.|\n)*data.usr(.|\n)*not one a player can have");
        // The constructor should already end the process, so SaveProfile is reached only if the
        // bad record was let through. The comparison with the earlier bytes then shows whether
        // anything was written.
        EXPECT_EXIT(
            {
                CProfileManager manager;
                manager.SaveProfile();
            },
            ::testing::ExitedWithCode(1), "Can't open stream");
        EXPECT_EQ(ReadFileFixture(Usr()), before) << "COMMON.USR is never written over";
    }
}

// The file is first written with the plain name Zoe, and the stored name is then patched in the
// raw bytes to one with a lone surrogate of the same length, three units. Saving Ann's coins must
// carry that element over.
TEST_F(PlayerFilesHostile, SavingKeepsPlayersWhoseNamesCannotBeReadByteForByte) {
    const std::string other = PatternBytes(300, 9);
    ASSERT_TRUE(WriteCompoundFixture(
        Usr(), {{"COMMON.USR", CommonRecord(u"Ann")}, {"Ann", ProfileRecord(1)}, {"Zoe", other}}));
    std::vector<unsigned char> bytes = FileBytes(Usr());
    const auto raw = StoredNameFixture(std::u16string{u'Z', 0xDBFF, u'e'});
    ASSERT_TRUE(RenameStoredElementFixture(bytes, u"Zoe", raw));
    ASSERT_TRUE(WriteFileFixture(Usr(), std::string(bytes.begin(), bytes.end())));

    CProfileManager manager;
    EXPECT_EQ(manager.profile.coins, 1);
    manager.profile.coins = 40;
    ASSERT_TRUE(manager.SaveProfile());

    const std::vector<unsigned char> after = FileBytes(Usr());
    // The stored bytes are compared rather than a decoded name, since decoding could turn the lone
    // surrogate into U+FFFD and hide a change.
    EXPECT_EQ(FindStoredNameFixture(after, std::u16string{u'Z', 0xDBFF, u'e'}), raw);
    EXPECT_EQ(FindStoredNameFixture(after, u""), (std::array<unsigned char, 66>{}))
        << "nothing became a stream without a name";
    // A second manager reads the file again, so 40 must come from disk and not from the first
    // manager's memory.
    CProfileManager next;
    EXPECT_EQ(next.profile.coins, 40);
}

// The obstacles stand at the start and in the middle: a storage named A ahead of the streams, and
// Bea's stream with an unreadable name between Amy and Cid. A reader that stopped at the first of
// them would lose the later scores.
TEST_F(PlayerFilesHostile, HighScoresSkipStoragesAndUnreadableNamesAndReadOn) {
    CPlayerProfile record;
    auto score = [&](const wchar_t* name, float points) {
        record.name = name;
        record.score.value = points;
        record.SaveHighScore();
    };
    score(L"Amy", 10);
    score(L"Bea", 20);
    score(L"Cid", 30);
    {
        CCompoundFile file;
        ASSERT_EQ(file.Open(Hi(), CompoundMode::ReadWrite), S_OK);
        CCompoundStorage folder;
        ASSERT_EQ(file.Root().CreateStorage(u"A", folder), S_OK);  // sorts first
        ASSERT_EQ(file.Commit(), S_OK);
    }
    std::vector<unsigned char> bytes = FileBytes(Hi());
    ASSERT_TRUE(RenameStoredElementFixture(bytes, u"Bea", StoredNameFixture({u'B', 0xDC00, u'a'})));
    ASSERT_TRUE(WriteFileFixture(Hi(), std::string(bytes.begin(), bytes.end())));

    std::vector<std::wstring> names;
    for (const HiScoreRecord& r : ReadHighScores()) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Amy", L"Cid"}));
    score(L"Dan", 40);  // a save keeps the odd element as it is
    // The three are Amy, Cid and Dan. The storage and the renamed stream are still in the way of
    // the reader but are not counted.
    EXPECT_EQ(ReadHighScores().size(), 3u);
}

// A save that simply renamed a new file over data.usr would replace the link with a regular file
// and leave the real one out of date.
TEST_F(PlayerFilesHostile, ASaveThroughASymbolicLinkKeepsTheLink) {
    const std::string real = home_.Root() + "/elsewhere.usr";
    {
        CProfileManager manager;
        ASSERT_TRUE(manager.CreateProfileStorage(L"Ann"));
    }
    ASSERT_EQ(std::rename(Usr().c_str(), real.c_str()), 0);
    ASSERT_EQ(::symlink(real.c_str(), Usr().c_str()), 0);
    CProfileManager manager;
    manager.profile.coins = 12;
    ASSERT_TRUE(manager.SaveProfile());
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the regular file behind it.
    ASSERT_EQ(::lstat(Usr().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(CProfileManager{}.profile.coins, 12);
}

// The unreadable item is moved to a name starting with "data.usr.damaged-", and the message on
// stderr says where it went. The same manager can then create a new storage without a restart.
TEST_F(PlayerFilesHostile, AStorageThatCannotBeReadIsKeptAsideAndTheGameStartsAfresh) {
    struct Case {
        const char* label;
        bool folder;
        std::string bytes;
    };
    const Case cases[] = {
        {"damaged", false, "this is not a compound file, only words in its place"},
        {"empty", false, ""},
        {"a folder", true, ""},
    };
    for (const Case& c : cases) {
        // The round before leaves a kept copy and a fresh data.usr behind. Both must go, or the
        // count of exactly one name below would be wrong.
        for (const std::string& name : FolderNames(home_.GameFolder()))
            std::filesystem::remove_all(home_.File(name));
        if (c.folder)
            ASSERT_EQ(::mkdir(Usr().c_str(), 0700), 0);
        else
            ASSERT_TRUE(WriteFileFixture(Usr(), c.bytes));
        ::testing::internal::CaptureStderr();
        CProfileManager manager;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(PathExists(Usr())) << c.label;
        const std::vector<std::string> names = FolderNames(home_.GameFolder());
        // This has to be an ASSERT, because the following lines use names[0].
        ASSERT_EQ(names.size(), 1u) << c.label;
        EXPECT_EQ(names[0].rfind("data.usr.damaged-", 0), 0u) << c.label;
        EXPECT_NE(said.find("kept as " + home_.File(names[0])), std::string::npos) << said;
        // A folder has no bytes to compare; for the other two cases the kept copy must equal the
        // original exactly, even when empty.
        if (!c.folder) EXPECT_EQ(ReadFileFixture(home_.File(names[0])), c.bytes) << c.label;
        ASSERT_TRUE(manager.CreateProfileStorage(L"Ann")) << c.label;
        EXPECT_EQ(CProfileManager{}.PlayerName(), L"Ann") << c.label;
    }
}

// Constructing the next manager does the cleaning. It covers the leftovers of both player files,
// with and without a suffix after ".new".
TEST_F(PlayerFilesHostile, UnfinishedFilesOfCutOffSavesAreRemovedAtTheNextStart) {
    {
        CProfileManager manager;
        ASSERT_TRUE(manager.CreateProfileStorage(L"Ann"));
    }
    const char* leftovers[] = {"data.usr.new-a1B2c3", "data.hi.new-XyZ789", "data.usr.new"};
    for (const char* name : leftovers) ASSERT_TRUE(WriteFileFixture(home_.File(name), "cut"));
    // This name has the same kind of ending but a different base name. Matching on ".new-" alone
    // would delete a file that belongs to the player.
    ASSERT_TRUE(WriteFileFixture(home_.File("notes.new-abcdef"), "mine"));
    CProfileManager next;
    EXPECT_EQ(next.PlayerName(), L"Ann");
    EXPECT_EQ(FolderNames(home_.GameFolder()),
              (std::vector<std::string>{"data.usr", "notes.new-abcdef"}));
}

// Coins are 3 on disk and 4 in memory when the saves begin to fail. The file must keep its old
// bytes, and the manager must keep the 4, so that the first save after the fault is gone still
// stores it.
TEST_F(PlayerFilesHostile, AFailedSaveIsReportedOnceAndTheOldFileStays) {
    CProfileManager manager;
    manager.profile.coins = 3;
    ASSERT_TRUE(manager.CreateProfileStorage(L"Ann"));
    const std::string before = ReadFileFixture(Usr());
    // The hook answers false whatever step it is asked about, so no commit gets through while it
    // is set.
    CCompoundFile::SetCommitHook([](CompoundCommitStep) { return false; });  // a full disk
    manager.profile.coins = 4;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(manager.SaveProfile());
    EXPECT_FALSE(manager.SaveProfile());
    EXPECT_FALSE(manager.CreatePlayer(L"Bob"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Your progress could not be saved: " + Usr()), std::string::npos) << said;
    EXPECT_NE(said.find("The new player could not be saved"), std::string::npos) << said;
    EXPECT_EQ(ReadFileFixture(Usr()), before);
    // The same manager is used again after the fault ends: earlier failures must not block a later
    // save.
    CCompoundFile::SetCommitHook(nullptr);
    EXPECT_TRUE(manager.SaveProfile());
    EXPECT_EQ(CProfileManager{}.profile.coins, 4);
}

}  // namespace

// The profile storage "data.usr": creating, loading and saving players, refusals, fatal errors
// and a save interrupted by a killed process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/application.h"
#include "platform/compound_file.h"
#include "player/profile_manager.h"
#include "player/profile_stream.h"
#include "support/player_home.h"

namespace {

std::vector<std::uint8_t> StreamBytes(const std::string& path, const std::u16string& name) {
    CCompoundFile file;
    if (!Succeeded(file.Open(path, CompoundMode::Read))) return {};
    CCompoundStream stream;
    if (!Succeeded(file.Root().OpenStream(name, CompoundMode::Read, stream))) return {};
    std::vector<std::uint8_t> bytes(std::size_t(stream.Size()));
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}

std::vector<std::u16string> StreamNames(const std::string& path) {
    CCompoundFile file;
    std::vector<std::u16string> names;
    if (!Succeeded(file.Open(path, CompoundMode::Read))) return names;
    for (const CompoundElement& e : file.Root().Enumerate()) names.push_back(e.name);
    return names;
}

class ProfileStorage : public ::testing::Test {
protected:
    // The player name lives in the one application object; every case starts without one, as
    // the game does.
    void SetUp() override { GetApplication()->playerName.clear(); }
    CTempPlayerHome home_;
    std::string Usr() const { return home_.File("data.usr"); }
};

TEST_F(ProfileStorage, FirstStartWithoutStorageKeepsInitialRecord) {
    CProfileManager manager;
    EXPECT_FALSE(PathExists(home_.Root() + "/Tolvarn"));  // folders come only with the file
    EXPECT_EQ(manager.profile.lives, 5);
    EXPECT_TRUE(manager.profile.name.empty());
    EXPECT_FALSE(manager.SaveProfile());
    manager.LoadCurrentProfile();  // nothing to load: nothing happens
    EXPECT_EQ(ReadLastPlayerFullScreen(), 1);
}

TEST_F(ProfileStorage, NamingTheFirstPlayerCreatesFoldersFileAndStreams) {
    CProfileManager manager;
    manager.profile.coins = 17;
    ASSERT_TRUE(manager.CreateProfileStorage(L"Ann"));
    EXPECT_TRUE(PathExists(home_.GameFolder()));
    EXPECT_FALSE(PathExists(Usr() + ".new"));
    EXPECT_EQ(StreamBytes(Usr(), u"COMMON.USR"), EncodeCommonRecord(u"Ann"));
    EXPECT_EQ(StreamBytes(Usr(), u"Ann"), EncodeProfileRecord(manager.profile));
    EXPECT_EQ(manager.PlayerName(), L"Ann");

    GetApplication()->playerName.clear();
    CProfileManager later;  // the next start loads her, and the application knows her name
    EXPECT_EQ(later.PlayerName(), L"Ann");
    EXPECT_EQ(GetApplication()->playerName, L"Ann");
    EXPECT_EQ(later.profile.name, L"Ann");
    EXPECT_EQ(later.profile.coins, 17);
}

TEST_F(ProfileStorage, SaveWritesTheCurrentPlayersStream) {
    CProfileManager manager;
    ASSERT_TRUE(manager.CreateProfileStorage(L"Bo"));
    manager.profile.score.value = 999.0f;
    manager.profile.savedChains[0].assign(3, SavedBall{0x04, 0, 64.0f, 1, 2, 1, 1});
    ASSERT_TRUE(manager.SaveProfile());
    EXPECT_EQ(StreamBytes(Usr(), u"Bo").size(), 196u);

    manager.profile.savedChains[0].clear();  // a shorter record keeps the old tail
    manager.profile.score.value = 5.0f;
    ASSERT_TRUE(manager.SaveProfile());
    EXPECT_EQ(StreamBytes(Usr(), u"Bo").size(), 196u);

    CProfileManager later;
    EXPECT_EQ(later.profile.score.value, 5.0f);
    EXPECT_TRUE(later.profile.savedChains[0].empty());
    EXPECT_EQ(ReadLastPlayerFullScreen(), manager.profile.fullScreen);
}

TEST_F(ProfileStorage, RefusedFirstNamesWriteNothing) {
    const std::wstring refused[] = {
        L"",           std::wstring(32, L'x'),      L"a/b", L"a\\b", L"a:b", L"wow!", L"COMMON.USR",
        L"common.usr", std::wstring(L"nul\0in", 6),
    };
    for (const std::wstring& name : refused) {
        CProfileManager manager;
        EXPECT_FALSE(IsAcceptedPlayerName(name));
        EXPECT_FALSE(manager.CreateProfileStorage(name)) << name.size();
        EXPECT_FALSE(PathExists(Usr()));
    }
    for (const std::wstring& name :
         {std::wstring(31, L'y'), std::wstring(L"\u00C5sa Lind"), std::wstring(L"P1")})
        EXPECT_TRUE(IsAcceptedPlayerName(name));
}

TEST_F(ProfileStorage, CreatePlayerAddsAFreshRecordOnly) {
    CProfileManager manager;
    manager.profile.fullScreen = 0;
    manager.profile.coins = 50;
    ASSERT_TRUE(manager.CreateProfileStorage(L"Ann"));
    const auto common = StreamBytes(Usr(), u"COMMON.USR");

    ASSERT_TRUE(manager.CreatePlayer(L"Cid"));
    CPlayerProfile fresh;
    fresh.fullScreen = 0;  // taken from the live record, the rest fresh
    EXPECT_EQ(StreamBytes(Usr(), u"Cid"), EncodeProfileRecord(fresh));
    EXPECT_EQ(StreamBytes(Usr(), u"COMMON.USR"), common);
    EXPECT_EQ(manager.profile.coins, 50);
    EXPECT_EQ(manager.PlayerName(), L"Ann");

    // An existing name (in any case) or a refused one leaves the file unchanged, byte for byte.
    const auto before = ReadWholeFile(Usr());
    for (const std::wstring& name :
         {std::wstring(L"Cid"), std::wstring(L"cID"), std::wstring(L"COMMON.USR"),
          std::wstring(L"x:y"), std::wstring(40, L'z'), std::wstring()}) {
        EXPECT_FALSE(manager.CreatePlayer(name));
        EXPECT_EQ(ReadWholeFile(Usr()), before);
    }
    EXPECT_EQ(StreamNames(Usr()).size(), 3u);
}

// The fatal storage errors show their box and end the process with a failure code.
TEST_F(ProfileStorage, FatalErrorsEndWithFailureCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    {
        CProfileManager manager;
        ASSERT_TRUE(manager.CreateProfileStorage(L"Ann"));
        EXPECT_EXIT(manager.CreateProfileStorage(L"Bob"), ::testing::ExitedWithCode(1),
                    "Can't create storage");
    }
    // COMMON.USR naming a player without a stream.
    {
        CCompoundFile file;
        ASSERT_TRUE(Succeeded(file.Open(Usr(), CompoundMode::ReadWrite)));
        CCompoundStream common;
        ASSERT_TRUE(
            Succeeded(file.Root().OpenStream(u"COMMON.USR", CompoundMode::ReadWrite, common)));
        const auto bytes = EncodeCommonRecord(u"Gone");
        common.Write(bytes.data(), bytes.size());
        common.Release();
        ASSERT_TRUE(Succeeded(file.Commit()));
    }
    EXPECT_EXIT(CProfileManager{}, ::testing::ExitedWithCode(1), "Can't open stream");
    EXPECT_EXIT(
        {
            CProfileManager manager;
            manager.SaveProfile();
        },
        ::testing::ExitedWithCode(1), "Can't open stream");
    EXPECT_EXIT(ReadLastPlayerFullScreen(), ::testing::ExitedWithCode(1), "Can't open stream");
}

// Kills a child process at a given step of a save's commit (or of the first creation) and
// checks what the next start finds.
enum class Work { Save, Create };

// Runs `work` in a child that stops itself at `step` of the commit; the parent kills it there
// with SIGKILL. Returns true when the child reached the step and was killed.
bool KillDuring(Work work, CompoundCommitStep step) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        CCompoundFile::SetCommitHook([&](CompoundCommitStep at) {
            if (at == step) {
                const char byte = 1;
                (void)!::write(ready[1], &byte, 1);
                for (;;) ::pause();  // killed here
            }
            return true;
        });
        CProfileManager manager;
        if (work == Work::Create) {
            manager.profile.coins = 1;
            manager.CreateProfileStorage(L"Dee");
        } else {
            manager.profile.coins = 2;
            manager.SaveProfile();
        }
        ::_exit(3);  // the hook never fired
    }
    ::close(ready[1]);
    char byte = 0;
    const bool reached = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(ProfileStorage, KilledSaveLeavesALoadableProfile) {
    {
        CProfileManager manager;
        manager.profile.coins = 1;
        ASSERT_TRUE(manager.CreateProfileStorage(L"Dee"));
    }
    const struct {
        CompoundCommitStep step;
        int coins;  // the record the next start finds
    } cases[] = {{CompoundCommitStep::TempWritten, 1}, {CompoundCommitStep::Renamed, 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(KillDuring(Work::Save, c.step));
        CProfileManager next;  // would end the test process on a broken file
        EXPECT_EQ(next.PlayerName(), L"Dee");
        EXPECT_EQ(next.profile.coins, c.coins) << int(c.step);
        next.profile.coins = 1;
        ASSERT_TRUE(next.SaveProfile());
    }
}

TEST_F(ProfileStorage, KilledFirstCreationLeavesNoStorage) {
    ASSERT_TRUE(KillDuring(Work::Create, CompoundCommitStep::TempWritten));
    EXPECT_FALSE(PathExists(Usr()));
    CProfileManager next;  // a fresh start, not "Can't open stream"
    EXPECT_TRUE(next.PlayerName().empty());
    ASSERT_TRUE(next.CreateProfileStorage(L"Dee"));  // and the player can be named again
    EXPECT_FALSE(PathExists(Usr() + ".new"));
}

}  // namespace

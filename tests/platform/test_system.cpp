// System services: the per-user folder, the single-instance lock, the desktop opener's guards.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/system.h"

namespace {

// mkdtemp creates the folder and replaces the X's in place, so the pattern has to be a writable
// array and not a string literal. An empty result means that no folder could be made.
std::string MakeTempFolder() {
    char pattern[] = "/tmp/vl_system_XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sets an environment variable for the scope of a test.
class EnvScope {
public:
    // Keeps the name as a pointer, so it has to outlive the scope; the tests pass string literals.
    // The old value is copied before the change, because setenv may invalidate what getenv
    // returned. A null value removes the variable for the scope.
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvScope() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set to an empty string, so that the
    // destructor restores the right state.
    bool had_ = false;
};

TEST(UserFolder, FollowsXdgDataHomeAndIsCreatedOnDemand) {
    const std::string base = MakeTempFolder();
    ASSERT_FALSE(base.empty());
    // Neither the data folder nor anything below it exists yet, so several levels have to be
    // created. The slash at the end must not appear twice in the result.
    EnvScope xdg("XDG_DATA_HOME", (base + "/data/").c_str());
    const std::string expected = base + "/data/Tolvarn/Vorlendaria";
    // Passing false asks for the path alone. This has to come before the default call, which
    // creates the folder and would hide an unwanted creation here.
    EXPECT_EQ(GetUserDataFolder(false), expected);
    EXPECT_FALSE(IsFolder(expected));
    EXPECT_EQ(GetUserDataFolder(), expected);
    EXPECT_TRUE(IsFolder(expected));
}

TEST(UserFolder, RelativeXdgDataHomeFallsBackToHome) {
    const std::string home = MakeTempFolder();
    EnvScope xdg("XDG_DATA_HOME", "relative/path");
    EnvScope h("HOME", home.c_str());
    EXPECT_EQ(GetUserDataFolder(false), home + "/.local/share/Tolvarn/Vorlendaria");
}

TEST(SingleInstance, SecondCopyFindsTheLockAndAsksTheFirstToRaise) {
    const std::string data = MakeTempFolder();
    EnvScope r("XDG_DATA_HOME", data.c_str());
    CSingleInstance first;
    ASSERT_TRUE(first.Acquire("VlTestLock"));
    EXPECT_FALSE(first.TakeRaiseRequest());
    {
        // Both copies live in one process, so the lock has to conflict between two objects and not
        // merely between two processes. The inner scope ends the second copy before the first one
        // looks for its request.
        CSingleInstance second;
        EXPECT_FALSE(second.Acquire("VlTestLock"));
        EXPECT_TRUE(second.AskFirstToRaise());
    }
    // The request outlasts the copy that made it, and taking it clears it.
    EXPECT_TRUE(first.TakeRaiseRequest());
    EXPECT_FALSE(first.TakeRaiseRequest()) << "one request, one raise";
    CSingleInstance other;
    EXPECT_TRUE(other.Acquire("VlOtherLock")) << "locks of other names are independent";
}

TEST(SingleInstance, LockIsFreedWhenTheFirstCopyEnds) {
    const std::string data = MakeTempFolder();
    EnvScope r("XDG_DATA_HOME", data.c_str());
    {
        CSingleInstance first;
        ASSERT_TRUE(first.Acquire("VlTestLock"));
    }
    // The inner scope has run the first copy's destructor, so the same name has to be free again,
    // whether or not the lock left a file behind.
    CSingleInstance again;
    EXPECT_TRUE(again.Acquire("VlTestLock"));
}

TEST(SingleInstance, TheLockLivesWhereTheSavesLive) {
    // No runtime folder and a different temporary folder for each copy: the copies still meet
    // at the lock, because it lies beside the files they would both write.
    const std::string data = MakeTempFolder();
    EnvScope d("XDG_DATA_HOME", data.c_str());
    EnvScope r("XDG_RUNTIME_DIR", nullptr);
    const std::string tmp1 = MakeTempFolder();
    const std::string tmp2 = MakeTempFolder();
    CSingleInstance first;
    {
        // Only the temporary folder changes between the two copies. It is restored at the end of
        // each block, while the first copy goes on holding its lock.
        EnvScope t("TMPDIR", tmp1.c_str());
        EXPECT_EQ(CSingleInstance::LockFolder(), GetUserDataFolder(false));
        ASSERT_TRUE(first.Acquire("VlTestLock"));
    }
    {
        EnvScope t("TMPDIR", tmp2.c_str());
        CSingleInstance second;
        EXPECT_FALSE(second.Acquire("VlTestLock"));
    }
    struct stat st {};
    ASSERT_EQ(stat(GetUserDataFolder(false).c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: full access for the owner,
    // none for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Opener, RefusesAnythingButWebLinks) {
    // Covers other schemes, text that a command could read as an option, an empty string and a web
    // link with a space inside.
    const char* refused[] = {
        "file:///etc/passwd", "javascript:alert(1)", "-e", "", "http://a b", "ftp://x"};
    for (const char* url : refused) EXPECT_FALSE(OpenUrl(url)) << url;
    EXPECT_FALSE(ShellOpen(""));
}

TEST(Files, ReadableOnlyForRegularFiles) {
    const std::string dir = MakeTempFolder();
    const std::string file = dir + "/play.url";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the checks.
    std::ofstream(file) << "x";
    EXPECT_TRUE(IsFileReadable(file));
    EXPECT_FALSE(IsFileReadable(dir));
    EXPECT_FALSE(IsFileReadable(dir + "/missing"));
}

// Loose files are found whatever the case of their names, part by part; an exact name wins.
TEST(Files, PathsAreFoundInAnyCase) {
    const std::string dir = MakeTempFolder();
    // The paths asked for are relative, so the test works inside its own folder and returns to the
    // old one at the end. Otherwise later tests would run from the wrong place.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    mkdir("fsdata", 0700);
    std::ofstream("fsdata/Splash1.png") << "x";
    std::ofstream("Play.URL") << "x";
    // These two names differ only in case, so the test needs a file system that tells them apart.
    // Each must be found by its exact name and not as a match for the other.
    std::ofstream("both.txt") << "x";
    std::ofstream("BOTH.txt") << "x";
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"fsdata/splash1.png", "fsdata/Splash1.png"},
        {"FSDATA/SPLASH1.PNG", "fsdata/Splash1.png"},
        {"fsdata/Splash1.png", "fsdata/Splash1.png"},
        {"play.url", "Play.URL"},
        {"both.txt", "both.txt"},
        {"BOTH.txt", "BOTH.txt"},
        {"fsdata/splash2.png", ""},
        {"nofolder/splash1.png", ""},
        {"play.url/x", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FindPathIgnoringCase(c.asked), c.found) << c.asked;
    ASSERT_EQ(chdir(old), 0);
}

TEST(Counter, IsMonotonicAndSleepWaits) {
    const int64_t a = GetPerformanceCounter();
    SleepMilliseconds(2);
    const int64_t b = GetPerformanceCounter();
    // A thousandth of the frequency is one millisecond, 1,000,000 ticks here, so a sleep of two
    // milliseconds passes with a margin.
    EXPECT_GE(b - a, GetPerformanceFrequency() / 1000);
    EXPECT_EQ(GetPerformanceFrequency(), 1000000000);
}

}  // namespace

// Files written beside their place and moved in whole: the temporary file, replacing a file,
// and placing a file only where none is yet.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a new folder of its own and removes it afterwards, so Others() can take a name
// it was not told of for a left-over.
class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vl_atomic_XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so pattern is the folder's path only
        // after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // This overload reports through the error code instead of throwing, so a failed clean-up
        // does not end the test run.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    static void Write(const std::string& path, const std::string& text) {
        // The stream is a temporary: it is flushed and closed at the end of the statement, so the
        // file is complete on return.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    /// Names in the folder other than the given ones (left-over temporary files).
    std::vector<std::string> Others(const std::vector<std::string>& expected) const {
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            bool known = false;
            for (const std::string& e : expected) known = known || e == name;
            if (!known) others.push_back(name);
        }
        return others;
    }
    static std::vector<unsigned char> Bytes(const std::string& text) {
        return std::vector<unsigned char>(text.begin(), text.end());
    }

    std::string folder_;
};

TEST(FolderOf, Table) {
    struct Case {
        const char* path;
        const char* folder;
    };
    // A bare name lies in the current folder, and a file directly under the root keeps the slash
    // as its folder instead of an empty string.
    const Case cases[] = {
        {"data.usr", "."}, {"/data.usr", "/"}, {"/home/a/data.usr", "/home/a"}, {"a/b", "a"}};
    for (const Case& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

TEST_F(AtomicFile, TheTemporaryFileTakesTheOldFilesPermissions) {
    Write(Path("data.usr"), "old");
    // chmod sets the mode exactly, whereas the mode of a newly created file also depends on the
    // umask.
    ASSERT_EQ(::chmod(Path("data.usr").c_str(), 0640), 0);
    std::string temp;
    ASSERT_EQ(WriteFileBeside(Path("data.usr"), Bytes("new content"), &temp), 0);
    // rfind with start 0 can match only at the beginning, so this checks the prefix; what follows
    // it is left open.
    EXPECT_EQ(temp.rfind(Path("data.usr.new-"), 0), 0u) << temp;
    EXPECT_EQ(Read(temp), "new content");
    struct stat st {};
    ASSERT_EQ(::stat(temp.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Read(Path("data.usr")), "old");  // nothing replaced yet

    ASSERT_EQ(ReplaceWithFile(temp, Path("data.usr")), 0);
    EXPECT_EQ(Read(Path("data.usr")), "new content");
    EXPECT_TRUE(Others({"data.usr"}).empty());
}

TEST_F(AtomicFile, AFailedWriteLeavesNothingBehind) {
    std::string temp = "untouched";
    EXPECT_EQ(WriteFileBeside(Path("no_folder/data.usr"), Bytes("x"), &temp), ENOENT);
    // On failure the out parameter keeps its old value, so a caller gets no name of a file that
    // does not exist.
    EXPECT_EQ(temp, "untouched");
    EXPECT_TRUE(Others({}).empty());
}

TEST_F(AtomicFile, AFailedReplaceKeepsTheOldFileAndRemovesTheNewOne) {
    Write(Path("data.usr"), "old");
    std::string temp;
    ASSERT_EQ(WriteFileBeside(Path("data.usr"), Bytes("new"), &temp), 0);
    // The missing target folder makes the move fail after the new file was written, so there is a
    // finished file to clean up.
    EXPECT_NE(ReplaceWithFile(temp, Path("no_folder/data.usr")), 0);
    EXPECT_EQ(Read(Path("data.usr")), "old");
    EXPECT_FALSE(PathExists(temp));
}

TEST_F(AtomicFile, PlacingTakesOnlyAFreePlace) {
    struct Case {
        const char* name;
        bool taken;  // something is at the place already
        int result;
        const char* content;  // at the place afterwards
    };
    const Case cases[] = {
        {"free place", false, 0, "complete"},
        {"taken place", true, EEXIST, "someone else's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string place = Path(std::string("place_") + (c.taken ? "taken" : "free"));
        if (c.taken) Write(place, "someone else's");
        std::string temp;
        // The new file is written even when the place is taken: it is PlaceFileIfAbsent that finds
        // out and answers EEXIST.
        ASSERT_EQ(WriteFileBeside(place, Bytes("complete"), &temp), 0);
        EXPECT_EQ(PlaceFileIfAbsent(temp, place), c.result);
        EXPECT_EQ(Read(place), c.content);
        EXPECT_FALSE(PathExists(temp));  // the finished file is gone in every case
    }
}

}  // namespace

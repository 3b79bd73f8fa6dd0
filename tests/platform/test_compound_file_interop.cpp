// Compound files against independent implementations: olefile (python3-olefile) reads what we
// write; OLE::Storage_Lite (libole-storage-lite-perl) and a small version-4 writer of the
// tests' own (4096-byte sectors, checked by olefile) write what we read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/compound_fixture.h"

namespace {

std::string ScriptPath(const std::string& name) {
    if (const char* source = std::getenv("VL_SOURCE_DIR"))
        return std::string(source) + "/tests/support/compound_scripts/" + name;
    // Beside this file's folder otherwise (the build compiles it by its absolute path).
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "support" /
            "compound_scripts" / name)
        .string();
}

// A python3 that has olefile, or "" (the Debian package installs it for /usr/bin/python3).
std::string PythonWithOlefile() {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        if (RunProgramFixture({candidate, "-c", "import olefile"}) == 0) return candidate;
    }
    return std::string();
}

bool HavePerlStorageLite() {
    return RunProgramFixture({"perl", "-MOLE::Storage_Lite", "-e", "1"}) == 0;
}

// Streams of mixed sizes: empty, mini streams, the cutoff, and with `big` one of 8 MB, which
// needs more than the header's 109 FAT sectors at 512 bytes a sector.
std::vector<CompoundFixtureEntry> Payloads(bool big) {
    std::vector<CompoundFixtureEntry> entries = {
        {"caption.txt", "V\0o\0r\0"},
        {"empty", ""},
        {"mini", PatternBytes(63, 1)},
        {"cutoff", PatternBytes(4096, 2)},
        {"Gonfig\\inner.txt", PatternBytes(100, 3)},
        {"Gonfig\\large.bin", PatternBytes(70000, 4)},
    };
    if (big) entries.push_back({"Big.bin", PatternBytes(8u << 20, 5)});
    return entries;
}

// Payload files on the disk and the argument pairs "name payload" for the scripts.
std::vector<std::string> WritePayloads(const CTempFolder& temp,
                                       const std::vector<CompoundFixtureEntry>& entries) {
    std::vector<std::string> args;
    int n = 0;
    for (const auto& e : entries) {
        const std::string file = temp.File("payload" + std::to_string(n++));
        EXPECT_TRUE(WriteFileFixture(file, e.bytes));
        args.push_back(e.path);
        args.push_back(file);
    }
    return args;
}

void ExpectWeRead(const std::string& path, const std::vector<CompoundFixtureEntry>& entries) {
    const auto read = ReadCompoundFixture(path);
    ASSERT_FALSE(read.empty()) << "could not open " << path;
    for (const auto& e : entries) {
        bool found = false;
        for (const auto& r : read) {
            if (r.path == e.path) {
                found = true;
                EXPECT_TRUE(r.bytes == e.bytes) << e.path << ": " << r.bytes.size() << " bytes, "
                                                << e.bytes.size() << " expected";
            }
        }
        EXPECT_TRUE(found) << e.path;
    }
}

class CompoundInteropTest : public ::testing::TestWithParam<bool> {
protected:
    CTempFolder temp;
};

TEST_P(CompoundInteropTest, OlefileReadsWhatWeWrite) {
    const std::string python = PythonWithOlefile();
    if (python.empty()) GTEST_SKIP() << "python3-olefile is not installed";
    const auto entries = Payloads(GetParam());
    const std::string path = temp.File("ours.dat");
    ASSERT_TRUE(WriteCompoundFixture(path, entries));
    std::vector<std::string> argv = {python, ScriptPath("ole_check.py"), path, "512"};
    for (const auto& a : WritePayloads(temp, entries)) argv.push_back(a);
    std::string output;
    ASSERT_EQ(RunProgramFixture(argv, &output), 0) << output;
    EXPECT_EQ(output.find("bad"), std::string::npos) << output;
    for (const auto& e : entries)
        EXPECT_NE(output.find("ok " + e.path + "\n"), std::string::npos) << e.path << "\n"
                                                                         << output;
}

TEST_P(CompoundInteropTest, WeReadWhatStorageLiteWrites) {
    if (!HavePerlStorageLite()) GTEST_SKIP() << "libole-storage-lite-perl is not installed";
    const auto entries = Payloads(GetParam());
    const std::string path = temp.File("perl.dat");
    std::vector<std::string> argv = {"perl", ScriptPath("ole_write.pl"), path};
    for (const auto& a : WritePayloads(temp, entries)) argv.push_back(a);
    std::string output;
    ASSERT_EQ(RunProgramFixture(argv, &output), 0) << output;
    ExpectWeRead(path, entries);
}

TEST_P(CompoundInteropTest, WeReadVersionFourFilesWithLargeSectors) {
    const std::string python = PythonWithOlefile();
    if (python.empty()) GTEST_SKIP() << "python3-olefile is not installed";
    const auto entries = Payloads(GetParam());
    const std::string path = temp.File("v4.dat");
    std::vector<std::string> argv = {python, ScriptPath("ole_write_v4.py"), path};
    for (const auto& a : WritePayloads(temp, entries)) argv.push_back(a);
    std::string output;
    ASSERT_EQ(RunProgramFixture(argv, &output), 0) << output;
    ExpectWeRead(path, entries);
}

INSTANTIATE_TEST_SUITE_P(SmallAndAbove7MB, CompoundInteropTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "With8MBStream" : "Small"; });

}  // namespace

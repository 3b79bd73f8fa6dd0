/*
 * Turns flat lists of backslash paths into compound files and reads such files back into the same
 * kind of list. Both writers first shape the entries into a tree with BuildTree, then walk it
 * recursively, one through the project's compound-file classes and one through libgsf.
 * ReadCompoundFixture walks the finished file and sorts the result, so a test can compare lists
 * directly. The other helpers manage a temporary folder, the current directory, plain files, child
 * processes and repeatable byte patterns; most report failure through their return value.
 */
#include "support/compound_fixture.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/compound_file.h"
#include "platform/text_codec.h"

namespace fs = std::filesystem;

CTempFolder::CTempFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // copy. When it fails, path_ stays empty and the destructor removes nothing.
    std::string pattern = (fs::temp_directory_path() / "vl-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data())) path_ = name.data();
}

CTempFolder::~CTempFolder() {
    if (!path_.empty()) {
        std::error_code error;
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        fs::remove_all(path_, error);
    }
}

CScopedCurrentDir::CScopedCurrentDir(const std::string& folder) {
    // Saved before the change, since the destructor returns to it. Nested instances must end in
    // reverse order, or the wrong folder is restored. A folder that cannot be entered throws here.
    previous_ = fs::current_path().string();
    fs::current_path(folder);
}

CScopedCurrentDir::~CScopedCurrentDir() {
    std::error_code error;
    fs::current_path(previous_, error);
}

namespace {

// Yields at least one part, so callers may use back() even for an empty path: "A\\b" gives "A" and
// "b", while "A\\" gives "A" and an empty part.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    parts.push_back(part);  // empty for a path ending in a backslash
    return parts;
}

// Fixture paths as a tree (std::map keeps libgsf's input deterministic).
struct FixtureTree {
    std::map<std::string, FixtureTree> storages;
    std::map<std::string, std::string> streams;
};

FixtureTree BuildTree(const std::vector<CompoundFixtureEntry>& entries) {
    FixtureTree root;
    for (const auto& entry : entries) {
        const auto parts = SplitPath(entry.path);
        FixtureTree* node = &root;
        // Every part but the last names a storage, made on first use and shared by later entries.
        // "A\\B\\c" walks to A, then B, and leaves "c" as the stream name.
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) node = &node->storages[parts[i]];
        // An empty last part leaves just the storage. When a path occurs twice, the later bytes
        // replace the earlier ones.
        if (!parts.back().empty()) node->streams[parts.back()] = entry.bytes;
    }
    return root;
}

// Stops at the first failure, which travels up through the recursion, so the caller does not
// commit a partly written tree.
bool WriteOurs(CCompoundStorage& storage, const FixtureTree& tree) {
    for (const auto& [name, sub] : tree.storages) {
        CCompoundStorage child;
        if (storage.CreateStorage(Cp1252ToUtf16(name), child) != S_OK || !WriteOurs(child, sub))
            return false;
    }
    for (const auto& [name, bytes] : tree.streams) {
        CCompoundStream stream;
        if (storage.CreateStream(Cp1252ToUtf16(name), stream) != S_OK ||
            stream.Write(bytes.data(), bytes.size()) != S_OK)
            return false;
    }
    return true;
}

bool WriteGsf(GsfOutfile* out, const FixtureTree& tree) {
    for (const auto& [name, sub] : tree.storages) {
        GsfOutput* child = gsf_outfile_new_child(out, name.c_str(), TRUE);
        if (!child) return false;
        // A child is filled, closed and released before its next sibling starts, and this also
        // happens when its contents failed; the result is therefore held in ok until after the
        // cleanup.
        const bool ok = WriteGsf(GSF_OUTFILE(child), sub);
        gsf_output_close(child);
        g_object_unref(child);
        if (!ok) return false;
    }
    for (const auto& [name, bytes] : tree.streams) {
        GsfOutput* child = gsf_outfile_new_child(out, name.c_str(), FALSE);
        if (!child) return false;
        const bool ok =
            bytes.empty() ||
            gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
        gsf_output_close(child);
        g_object_unref(child);
        if (!ok) return false;
    }
    return true;
}

void ReadOurs(const CCompoundStorage& storage, const std::string& prefix,
              std::vector<CompoundFixtureEntry>& out) {
    for (const auto& element : storage.Enumerate()) {
        const std::string name = prefix + Utf16ToCp1252(element.name);
        if (element.type == CompoundElementType::Storage) {
            // The storage is listed before its contents and even if it cannot be opened, so empty
            // storages show up too. The trailing backslash tells it from a stream.
            out.push_back({name + "\\", std::string()});
            CCompoundStorage sub;
            if (storage.OpenStorage(element.name, CompoundMode::Read, sub) == S_OK)
                ReadOurs(sub, name + "\\", out);
        } else {
            CCompoundStream stream;
            std::string bytes;
            if (storage.OpenStream(element.name, CompoundMode::Read, stream) == S_OK) {
                bytes.resize(static_cast<std::size_t>(stream.Size()));
                // The buffer is first sized for the whole stream, then cut to what Read delivered.
                // A stream that fails to open is still listed, with empty bytes.
                bytes.resize(stream.Read(bytes.data(), bytes.size()));
            }
            out.push_back({name, bytes});
        }
    }
}

}  // namespace

bool WriteCompoundFixture(const std::string& path,
                          const std::vector<CompoundFixtureEntry>& entries) {
    ::unlink(path.c_str());
    CCompoundFile file;
    if (file.Create(path) != S_OK) return false;
    CCompoundStorage root = file.Root();
    if (!WriteOurs(root, BuildTree(entries))) return false;
    // Commit comes last, after the whole tree has been written, and its result decides success.
    return file.Commit() == S_OK;
}

bool WriteCompoundFixtureWithGsf(const std::string& path,
                                 const std::vector<CompoundFixtureEntry>& entries,
                                 unsigned sectorSize) {
    gsf_init();
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
    // The message is dropped, as a null sink already tells of the failure.
    g_clear_error(&error);
    if (!sink) return false;
    GsfOutfile* ole = gsf_outfile_msole_new_full(sink, sectorSize, 64);
    bool ok = ole && WriteGsf(ole, BuildTree(entries));
    if (ole) {
        // The close stands first in the expression so that it runs even when ok is already false.
        ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
        g_object_unref(ole);
    }
    // Closing the compound file closed its sink already (unless it could not be made).
    if (!gsf_output_is_closed(sink)) gsf_output_close(sink);
    g_object_unref(sink);
    return ok;
}

std::vector<CompoundFixtureEntry> ReadCompoundFixture(const std::string& path) {
    std::vector<CompoundFixtureEntry> out;
    CCompoundFile file;
    // A file that cannot be opened gives an empty list, just like one without elements.
    if (file.Open(path, CompoundMode::Read) != S_OK) return out;
    ReadOurs(file.Root(), std::string(), out);
    std::sort(out.begin(), out.end(),
              [](const CompoundFixtureEntry& a, const CompoundFixtureEntry& b) {
                  // Compares whole paths, so "A\\" comes directly before "A\\b".
                  return a.path < b.path;
              });
    return out;
}

std::string Utf16LeFixture(const std::wstring& text) {
    return WideToUtf16LeBytes(text);
}

bool WriteFileFixture(const std::string& path, const std::string& bytes) {
    std::error_code error;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // If the folder or file could not be made, this write fails too and good() returns false.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

std::string ReadFileFixture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int RunProgramFixture(const std::vector<std::string>& argv, std::string* output) {
    if (argv.empty()) return -1;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return -1;
    }
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The pipe is drained before waiting, since a child blocked on a full pipe would never exit.
    // The parent's write end must be closed by now, or read would not see the end.
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (output) *output = text;
    // A child ended by a signal has no exit code and gives -1.
    if (!WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string PatternBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        // Unsigned arithmetic wraps at 32 bits, so a seed repeats its sequence everywhere. The top
        // byte is used because the low bits of such a generator repeat quickly. Seed 0 starts at
        // state 1, which becomes 0x41C67EA6 and gives 0x41 first.
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

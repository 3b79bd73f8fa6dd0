// Archive packer: writes data.dat from a folder tree. Folders become storages, files streams;
// names keep their case (lookups in the game ignore it). Files and folders whose names begin
// with a dot are left out. Each folder's entries are written as a balanced tree (as every
// compound file of the game is), and a tree larger than the game reads is refused.
//
// usage: vl_pack DATA_DIR OUT_FILE
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/compound_file.h"
#include "platform/compound_file_directory.h"
#include "platform/text_codec.h"

namespace fs = std::filesystem;

namespace {

bool PackFolder(const fs::path& folder, CCompoundStorage& storage, int& files, int& elements) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) entries.push_back(entry.path());
    if (error) {
        std::fprintf(stderr, "vl_pack: cannot list %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return false;
    }
    std::sort(entries.begin(), entries.end());
    // The game refuses archives whose directory could overwhelm libgsf's reading of it.
    if (entries.size() > kMaxStorageElements) {
        std::fprintf(stderr, "vl_pack: %s holds %zu entries; the game reads at most %zu a folder\n",
                     folder.c_str(), entries.size(), kMaxStorageElements);
        return false;
    }
    elements += static_cast<int>(entries.size());
    if (static_cast<std::size_t>(elements) >= kMaxCompoundElements) {
        std::fprintf(stderr,
                     "vl_pack: more than %zu files and folders in all; the game reads no more\n",
                     kMaxCompoundElements - 1);
        return false;
    }
    for (const fs::path& path : entries) {
        const std::string fileName = path.filename().string();
        if (fileName.empty() || fileName[0] == '.') continue;
        const std::u16string name = Utf8ToUtf16(fileName);
        if (!IsValidCompoundName(name)) {
            std::fprintf(stderr,
                         "vl_pack: %s: names must be 1 to 31 UTF-16 units without / \\ : !\n",
                         path.c_str());
            return false;
        }
        if (fs::is_directory(path)) {
            CCompoundStorage sub;
            if (storage.CreateStorage(name, sub) != S_OK) {
                std::fprintf(stderr, "vl_pack: %s: duplicate name (case is ignored)\n",
                             path.c_str());
                return false;
            }
            if (!PackFolder(path, sub, files, elements)) return false;
        } else if (fs::is_regular_file(path)) {
            std::ifstream in(path, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) {
                std::fprintf(stderr, "vl_pack: cannot read %s\n", path.c_str());
                return false;
            }
            CCompoundStream stream;
            if (storage.CreateStream(name, stream) != S_OK) {
                std::fprintf(stderr, "vl_pack: %s: duplicate name (case is ignored)\n",
                             path.c_str());
                return false;
            }
            if (stream.Write(bytes.data(), bytes.size()) != S_OK) {
                std::fprintf(stderr, "vl_pack: out of memory at %s\n", path.c_str());
                return false;
            }
            ++files;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT_FILE\n", argv[0]);
        return 2;
    }
    const fs::path dataDir = argv[1];
    const std::string outFile = argv[2];
    if (!fs::is_directory(dataDir)) {
        std::fprintf(stderr, "vl_pack: %s is not a folder\n", argv[1]);
        return 1;
    }
    // Built beside the target and renamed over it, so a failed run leaves the old archive.
    const std::string temp = outFile + ".packing";
    ::unlink(temp.c_str());
    CCompoundFile file;
    HRESULT hr = file.Create(temp);
    if (hr != S_OK) {
        std::fprintf(stderr, "vl_pack: cannot create %s (0x%08X)\n", temp.c_str(),
                     static_cast<unsigned>(hr));
        return 1;
    }
    CCompoundStorage root = file.Root();
    int files = 0;
    int elements = 0;
    if (!PackFolder(dataDir, root, files, elements)) {
        file.Revert();
        ::unlink(temp.c_str());
        return 1;
    }
    hr = file.Commit();
    file.Revert();
    if (hr != S_OK || std::rename(temp.c_str(), outFile.c_str()) != 0) {
        std::fprintf(stderr, "vl_pack: cannot write %s (0x%08X)\n", outFile.c_str(),
                     static_cast<unsigned>(hr));
        ::unlink(temp.c_str());
        return 1;
    }
    std::printf("vl_pack: %d files into %s\n", files, outFile.c_str());
    return 0;
}

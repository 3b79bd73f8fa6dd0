// Fixture builders for compound files, archives and temporary folders.
#pragma once

#include <string>
#include <vector>

/// A fresh folder under the system's temporary folder, removed with everything in it.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return path_; }
    /// Path of `name` inside the folder ('/' separated).
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Makes `folder` the current directory until destruction.
class CScopedCurrentDir {
public:
    explicit CScopedCurrentDir(const std::string& folder);
    ~CScopedCurrentDir();
    CScopedCurrentDir(const CScopedCurrentDir&) = delete;
    CScopedCurrentDir& operator=(const CScopedCurrentDir&) = delete;

private:
    std::string previous_;
};

/// One element of a fixture file: `path` is backslash separated ("Gonfig\\caption.txt"); a
/// path ending in a backslash makes an (empty) storage.
struct CompoundFixtureEntry {
    std::string path;
    std::string bytes;
};

/// Writes a compound file with the game's own compound-file service.
bool WriteCompoundFixture(const std::string& path,
                          const std::vector<CompoundFixtureEntry>& entries);

/// Writes a compound file with libgsf directly, bypassing our name rules (for files with
/// names our service refuses) and choosing the sector size (512 or 4096).
bool WriteCompoundFixtureWithGsf(const std::string& path,
                                 const std::vector<CompoundFixtureEntry>& entries,
                                 unsigned sectorSize = 512);

/// Reads every stream of a compound file with our service: "Folder\\name" -> bytes, sorted.
/// Storages appear as "Folder\\" with empty bytes.
std::vector<CompoundFixtureEntry> ReadCompoundFixture(const std::string& path);

/// UTF-16LE bytes of a wide text (one wchar_t per unit), without byte-order mark.
std::string Utf16LeFixture(const std::wstring& text);

/// Writes `bytes` to `path`, creating folders on the way.
bool WriteFileFixture(const std::string& path, const std::string& bytes);

/// Reads a whole file ("" when absent).
std::string ReadFileFixture(const std::string& path);

/// Runs a program with an argument vector (no shell); returns its exit code, or -1 when it
/// could not start. Its standard output goes to `output` when given.
int RunProgramFixture(const std::vector<std::string>& argv, std::string* output = nullptr);

/// Deterministic pseudo-random bytes (for stream contents).
std::string PatternBytes(std::size_t size, unsigned seed);

// A fuzz target that hands its input to the game as a loose file (a "NativeFileSystem" name,
// which the game reads relative to the working directory) runs each input inside a fresh
// temporary folder, so it never writes into the folder it was started from. The working
// directory goes back between inputs, where libFuzzer reads its corpus by relative names.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

/// While it lives, the working directory is the process's scratch folder (made under $TMPDIR
/// or /tmp on first use and removed when the process ends).
class CScratchFolderScope {
public:
    CScratchFolderScope() : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (previous_ < 0 || ::chdir(Folder().c_str()) != 0) __builtin_trap();
    }
    ~CScratchFolderScope() {
        if (::fchdir(previous_) != 0) __builtin_trap();
        ::close(previous_);
    }
    CScratchFolderScope(const CScratchFolderScope&) = delete;
    CScratchFolderScope& operator=(const CScratchFolderScope&) = delete;

    /// Writes the input to `name` in the scratch folder; returns the game's name for that file.
    std::string WriteInput(const std::string& name, const unsigned char* data, std::size_t size) {
        if (FILE* f = std::fopen(name.c_str(), "wb")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
        return "NativeFileSystem\\" + name;
    }

private:
    static const std::string& Folder() {
        // Never destroyed, so that the removal at exit still knows the name.
        static const std::string* folder = [] {
            const char* tmp = std::getenv("TMPDIR");
            std::string pattern =
                std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/vl_fuzz_XXXXXX";
            if (!::mkdtemp(pattern.data())) __builtin_trap();
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(Folder(), ignored);
            });
            return new std::string(pattern);
        }();
        return *folder;
    }

    int previous_;
};

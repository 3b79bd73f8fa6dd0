// Small fixture files on the disk, read by the game's file layer as loose files: a name that
// contains "NativeFileSystem" is read from the current directory (the test's build folder).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

/// Writes text to <current directory>/fixtures_loose/<name> and returns the game's name for it
/// ("NativeFileSystem\fixtures_loose\<name>"). Use names unique to each test.
inline std::string WriteLooseFile(const std::string& name, const std::string& text) {
    std::filesystem::create_directories("fixtures_loose");
    std::ofstream out("fixtures_loose/" + name, std::ios::binary | std::ios::trunc);
    out << text;
    return "NativeFileSystem\\fixtures_loose\\" + name;
}

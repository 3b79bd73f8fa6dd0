#pragma once
// The intro texts of the scenes, from the UTF-16 level-name file.
#include <array>
#include <string>
#include <string_view>
#include <vector>

/// The two intro texts of one scene: the lines before the "|" line and those after it.
struct LevelNameEntry {
    std::array<std::wstring, 2> texts;

    bool operator==(const LevelNameEntry&) const = default;
};

/// Splits the level-name text into entries. Lines end at a line feed (a carriage return before
/// it stays in the line). A line starting with a digit ends the current entry, except the
/// first such line, which only marks the start; a "|" line moves to the second text; any other
/// line, an empty one included, is appended to the current text followed by one blank. The
/// last entry is appended at the end, so an empty text gives one entry whose first text is " ".
std::vector<LevelNameEntry> ParseLevelNames(const std::wstring& text);

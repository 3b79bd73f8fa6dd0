/*
 * Splits the level-name text into entries in one pass, line by line, with the first character of a
 * line deciding whether it ends an entry, switches to the second text or is added to the current
 * one.
 */
#include "level/level_names.h"

std::vector<LevelNameEntry> ParseLevelNames(const std::wstring& text) {
    std::vector<LevelNameEntry> entries;
    LevelNameEntry current;
    std::size_t textIndex = 0;
    bool firstSeparator = true;

    std::size_t lineStart = 0;
    for (;;) {
        const std::size_t lineEnd = text.find(L'\n', lineStart);
        const std::size_t length =
            (lineEnd == std::wstring::npos ? text.size() : lineEnd) - lineStart;
        const std::wstring_view line(text.data() + lineStart, length);
        const wchar_t first = line.empty() ? L'\0' : line.front();
        if (first >= L'0' && first <= L'9') {
            if (firstSeparator) {
                firstSeparator = false;
            } else {
                entries.push_back(current);
                current = LevelNameEntry{};
                textIndex = 0;
            }
        } else if (first == L'|') {
            textIndex = 1;
        } else {
            current.texts[textIndex].append(line);
            current.texts[textIndex].push_back(L' ');
        }
        // What follows the last line feed is a line too, even when empty, so the loop ends only
        // after handling it.
        if (lineEnd == std::wstring::npos) break;
        lineStart = lineEnd + 1;
    }
    entries.push_back(current);
    return entries;
}

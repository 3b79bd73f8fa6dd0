// Feeds outside text to the gameplay file's reader, then asks the table what the game asks it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "level/level_table.h"

// Loads a fresh table from each input and traps when a listed level's scene or level number is out
// of range, or a boss chain's stored length disagrees with its strings.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CLevelTable table;
    CKeywordReader reader(KeywordSource::Text,
                          std::string(reinterpret_cast<const char*>(data), size));
    table.LoadGameplay(reader);
    for (const LevelKey& key : table.levelList) {
        // at() throws on a missing key, so a listed level without a record also stops the run.
        const LevelRecord& record = table.levels.at(key);
        if (record.scene < 0 || record.scene > kSceneCount) __builtin_trap();
        if (key.level < 0 || key.level > 9) __builtin_trap();
        (void)table.NextLevel(key);
        (void)table.LevelOrder(key);
    }
    (void)table.NextLevel(table.resolvedStartLevel);
    for (const auto& [key, chain] : table.bossChains) {
        std::size_t total = 0;
        for (const std::string& s : chain.chains) total += s.size();
        // Sums too large for an int are skipped; strings of 2 and 3 characters need totalLength 5.
        if (total <= 0x7FFFFFFF && int(total) != chain.totalLength) __builtin_trap();
    }
    return 0;
}

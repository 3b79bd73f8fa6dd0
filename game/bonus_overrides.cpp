/*
 * Reads keys and numbers from a text into one process-wide set of overrides and the player's
 * profile, where a key that is absent keeps its earlier setting.
 */
#include "game/bonus_overrides.h"

#include <vector>

#include "platform/text_codec.h"
#include "player/player_profile.h"

BonusOverrides& ChainBonusOverrides() {
    static BonusOverrides overrides;
    return overrides;
}

void ReadBonusOverrides(const std::string& text, BonusOverrides& overrides,
                        CPlayerProfile& profile) {
    const std::vector<std::string> words = SplitAtWhiteSpace(text);
    std::size_t pos = 0;
    // Steps past the word it takes, so numbers use up none of the five turns; gives 0 once the
    // text has ended.
    auto value = [&] { return pos < words.size() ? ParseIntPrefix(words[pos++]) : 0; };
    for (int read = 0; read < 5 && pos < words.size(); ++read) {
        const std::string& word = words[pos++];
        if (word == "REPLACE") {
            overrides.replace = value();
            profile.bonusOverride = overrides.replace;
        } else if (word == "BONUS") {
            overrides.bonus = value();
        } else if (word == "ADDBONUS") {
            overrides.addBonus = value();
        } else if (word == "UPGRADE") {
            // REPLACE and BONUS apply as they stand here, so one placed later in the text comes
            // too late.
            const int level = value();
            // BONUS numbers the upgrade here; values outside 0..7 name no level.
            if (overrides.replace != 0)
                profile.SetUpgradeLevel(static_cast<UpgradeType>(overrides.bonus), level);
        } else if (word == "ADD_COLOR") {
            const int colour = value();
            if (overrides.replace != 0) profile.overrideColour = colour;
        }
    }
}

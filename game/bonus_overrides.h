// The bonus overrides of the developer file "Gonfig\bonuses.txt": they can force the bonus that
// every carrier hides, add to the level's bonus average, set an upgrade level and the colour of
// paint and bomb balls. Read at every chain Setup and kept for the whole process.
#pragma once

#include <string>

class CPlayerProfile;

struct BonusOverrides {
    int replace = 0;   ///< REPLACE: nonzero forces `bonus` on every carrier
    int bonus = 16;    ///< BONUS: a PendingBonus code
    int addBonus = 0;  ///< ADDBONUS: added to the level's BONUS_AVERAGE
};

/// The process's overrides (initially REPLACE 0, BONUS 16, ADDBONUS 0).
BonusOverrides& ChainBonusOverrides();

/// Applies the file's text: five words are read in turn; a key (REPLACE, BONUS, ADDBONUS,
/// UPGRADE, ADD_COLOR) takes the integer after it, any other word is passed over. REPLACE also
/// sets the profile's bonusOverride; UPGRADE sets the upgrade level numbered by BONUS and
/// ADD_COLOR the profile's overrideColour, both only while REPLACE is nonzero.
void ReadBonusOverrides(const std::string& text, BonusOverrides& overrides,
                        CPlayerProfile& profile);

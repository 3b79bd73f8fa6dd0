#pragma once
// The record of the current player: options, difficulty, the level to play, the running game's
// score and counters, coins, crystals, lives, upgrade levels, super-bonus flags, saved chains,
// the progress flask and the timed effects of the running level.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/smooth_value.h"
#include "player/ball_kind.h"
#include "player/level_key.h"
#include "player/saved_ball.h"

struct FrameInput;
class CCompoundStream;

/// One segment of the progress flask: colour picks the row of the flask picture (row
/// colour - 1), amount is the sum of the raw amounts given to AddProgress for the segment.
struct ProgressEntry {
    int colour = 1;
    float amount = 0.0f;

    bool operator==(const ProgressEntry&) const = default;
};

/// Running effects of the level (bits of CPlayerProfile::activeEffects).
namespace EffectFlag {
enum : std::uint32_t {
    STOP = 1,
    PRICEL = 2,
    BACK = 4,
};
}  // namespace EffectFlag

/// The upgrade shop's row order (also the order of its price file). Row 8 is the shop's lives
/// row, which names no upgrade level.
enum class ShopRow : int {
    BACK = 0,
    STOP = 1,
    DESTROY = 2,
    FIREBALL = 3,
    FREEZE = 4,
    LIGHTING = 5,
    PRICEL = 6,
    RECOLOR = 7,
    Lives = 8,
};

/// The player record. Plain value: copies take every field, containers and smoothed values
/// (value, target, speed, state) included. Its stream layout is in player/profile_stream.h.
class CPlayerProfile {
public:
    CPlayerProfile();

    // Fields in the original's declared order.
    CSmoothValue progressCounter;  ///< progress total of the game (speed 0.5)
    CSmoothValue score;            ///< score of the game (speed 120)
    std::wstring name;
    int bonusOverride = 0;  ///< REPLACE of the bonus-override file
    int overrideColour = 0;
    float flaskValue = 0.0f;
    int coins = 0;
    int backLevel = 0;
    int stopLevel = 0;
    int pricelLevel = 0;
    int destroyLevel = 0;
    int bossBeaten = 0;
    int gameCompleted = 0;
    int recolorLevel = 0;
    int fireballLevel = 0;
    int freezeLevel = 0;
    int lightingLevel = 0;
    int shotsFired = 0;
    float playTime = 0.0f;  ///< unpaused game time of the level, seconds
    int lives = 5;
    int chainsSent = 0;
    int crystals = 0;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    std::uint32_t hintFlags = 0;
    int soundOff = 0;
    int levelAdvanced = 0;
    int fullScreen = 1;
    int newGame = 1;
    int maxCombo = 0;
    LevelKey currentLevel{1, 1, 0};
    std::array<std::vector<SavedBall>, 2> savedChains;
    int lavaPending = 0;
    int recolorPending = 0;
    int goldPending = 0;
    std::vector<ProgressEntry> progressList;
    int difficulty = 0;               ///< Difficulty
    int shotType = 0;                 ///< special shot loaded in the launcher
    std::uint32_t activeEffects = 0;  ///< EffectFlag bits
    int cheatMode = 0;
    int lastWasPartial = 0;
    std::map<std::uint32_t, float> timedEffects;  ///< effect bits -> seconds left
    float lastTime = 0.0f;
    float frameDelta = 0.0f;

    /// After a game over: clears the game's score, counters, coins, crystals, chains and flags,
    /// gives 5 lives; keeps upgrades, difficulty, current level, options and hint flags.
    void ResetGame();
    /// After the final window: as ResetGame, plus gameCompleted := 1 and level (1, 1, 0).
    void ResetAfterCompletion();
    /// A new game from the continue dialog: as ResetGame but newGame := 1, level (1, 1, 0), and
    /// the hint flags, upgrades and running effects cleared.
    void StartNewGame();
    /// End of a level or a lost life: clears the level's counters, flask, flags, chains and
    /// effects.
    void ResetLevelProgress();

    /// One burst's share of the flask: opens or extends a flask segment while the flask is below
    /// INC_KOLBA, raises the progress target and flaskValue by amount x SCORE_LEVEL.
    void AddProgress(int colour, float amount);

    /// Once a frame, before the mode's Update: steps playTime and the timed effects.
    void UpdateTimers(const FrameInput& input);
    /// The same on a bare game time and paused flag.
    void UpdateTimers(float gameTime, bool paused);
    /// Runs an effect for the given seconds under its bits, replacing a running one of the same
    /// bits. When it runs out its bits are cleared from activeEffects.
    void SetTimedEffect(float seconds, std::uint32_t effectBits);

    /// Stores level in the field of type; types outside 0..7 change nothing.
    void SetUpgradeLevel(UpgradeType type, int level);
    /// The level of the row's field; any other row (the lives row 8 among them) gives 0.
    int GetUpgradeLevel(ShopRow row) const;

    void SetLavaPending();
    void SetRecolorPending();
    void SetGoldPending();

    /// Writes the stored fields in the profile stream's layout from the stream's current
    /// position (offset 0 of a stream just opened); the stream is never shortened.
    void Write(CCompoundStream& stream) const;
    /// Reads the stored fields from the stream's current position (fields the stream lacks keep
    /// their values), then runs the level services' profileRead (player/level_services.h): in
    /// the game, currentLevel moves to the level table's start level when that is not world 1,
    /// level 1 (building the table on first use).
    void Read(CCompoundStream& stream);

    /// Saves this profile's high-score record into "data.hi" (player/hi_score_storage.cpp).
    void SaveHighScore() const;
    /// Removes the high-score records (at most 100 in one call).
    static void ClearHighScores();

private:
    void ResetCommon();
};

/// The super-bonus flag setters in SuperBonus order (LAVA, RECOLOR, GOLD).
using SuperBonusHandler = void (CPlayerProfile::*)();
extern const SuperBonusHandler SuperBonusHandlers[3];

/// The live record of the current player, owned by the profile manager.
CPlayerProfile& GetPlayerProfile();

/*
 * Changes the player record at three rhythms: resets at the borders of a game or level,
 * AddProgress for each burst and UpdateTimers for each frame. The three game resets build on
 * ResetCommon and then set what differs between them, while ResetLevelProgress stands apart and
 * leaves the game's totals alone. AddProgress takes its limits from the installed level services.
 * SetTimedEffect starts the countdowns that UpdateTimers runs down, and their expiry clears bits
 * in activeEffects.
 */
#include "player/player_profile.h"

#include "engine/frame_input.h"
#include "player/level_services.h"

CPlayerProfile::CPlayerProfile() {
    progressCounter.speed = 0.5f;
    score.speed = 120.0f;
    progressList.push_back(ProgressEntry{1, 0.0f});
}

// The parts that ResetGame, ResetAfterCompletion and StartNewGame share.
void CPlayerProfile::ResetCommon() {
    // Upgrade levels, hintFlags, currentLevel and activeEffects are not touched here; a caller
    // that wants them reset does it after this call.
    score.value = 0.0f;
    score.target = 0.0f;
    score.Start();
    progressCounter.target = 0.0f;
    progressCounter.Start();
    flaskValue = 0.0f;
    progressList.assign(1, ProgressEntry{1, 0.0f});
    coins = 0;
    crystals = 0;
    shotsFired = 0;
    playTime = 0.0f;
    chainsSent = 0;
    maxCombo = 0;
    lives = 5;
    bossBeaten = 0;
    lavaPending = 0;
    recolorPending = 0;
    goldPending = 0;
    shotType = 0;
    savedChains[0].clear();
    savedChains[1].clear();
}

void CPlayerProfile::ResetGame() {
    ResetCommon();
    newGame = 0;
}

void CPlayerProfile::ResetAfterCompletion() {
    ResetCommon();
    newGame = 0;
    gameCompleted = 1;
    currentLevel = LevelKey{1, 1, 0};
}

void CPlayerProfile::StartNewGame() {
    ResetCommon();
    newGame = 1;
    currentLevel = LevelKey{1, 1, 0};
    hintFlags = 0;
    backLevel = stopLevel = pricelLevel = destroyLevel = 0;
    recolorLevel = fireballLevel = freezeLevel = lightingLevel = 0;
    activeEffects = 0;
}

void CPlayerProfile::ResetLevelProgress() {
    // Score, progressCounter, coins, crystals and lives are left out on purpose of scope: they
    // belong to the whole game and carry over to the next level or try.
    flaskValue = 0.0f;
    progressList.assign(1, ProgressEntry{1, 0.0f});
    shotsFired = 0;
    playTime = 0.0f;
    chainsSent = 0;
    maxCombo = 0;
    bossBeaten = 0;
    lavaPending = 0;
    recolorPending = 0;
    goldPending = 0;
    savedChains[0].clear();
    savedChains[1].clear();
    activeEffects = 0;
    timedEffects.clear();
}

void CPlayerProfile::AddProgress(int colour, float amount) {
    const FlaskParams params = CurrentFlaskParams();
    // The test uses the value before this burst, so the burst that crosses the limit still gets
    // its segment. With a limit of 100, flaskValue 95, amount 3 and scoreLevel 4, the segment
    // grows by 3 and flaskValue becomes 107; later bursts raise just the totals. Without an
    // installed service the limit is 0 and no segment is added to an empty flask.
    if (flaskValue < params.incKolba) {
        // progressList always holds at least its initial entry, but a copy may have been emptied.
        if (!progressList.empty() &&
            (progressList.back().colour == colour || (lastWasPartial != 0 && amount < 1.0f))) {
            progressList.back().amount += amount;
        } else {
            progressList.push_back(ProgressEntry{1, amount});
        }
    }
    const float share = amount * params.scoreLevel;
    progressCounter.target += share;
    progressCounter.Start();
    flaskValue += share;
    // Kept for the next call: after an amount of 0.5, a following 0.25 joins the last segment
    // whatever its colour, while a following 1.0 joins it only if the colour matches.
    lastWasPartial = amount < 1.0f ? 1 : 0;
}

void CPlayerProfile::UpdateTimers(float gameTime, bool paused) {
    const float delta = gameTime - lastTime;
    // A gap of more than one second counts as no time, so a long stall does not use up the
    // effects: from 10.0 to 10.5 gives 0.5, from 10.0 to 12.5 gives 0.
    frameDelta = delta > 1.0f ? 0.0f : delta;
    if (!paused) playTime += frameDelta;
    // Moved on even while paused; otherwise the first frame after a short pause would count the
    // paused time as played.
    lastTime = gameTime;
    if (paused) return;
    for (auto it = timedEffects.begin(); it != timedEffects.end();) {
        it->second -= frameDelta;
        if (it->second < 0.0f) {
            // The original toggled the bits here, which switched an effect back on when it had
            // already been cleared; an expired effect is always off.
            activeEffects &= ~it->first;
            // erase returns the entry after the removed one, so the iterator is advanced by hand
            // only in the other branch.
            it = timedEffects.erase(it);
        } else {
            ++it;
        }
    }
}

void CPlayerProfile::SetTimedEffect(float seconds, std::uint32_t effectBits) {
    // Stores just the countdown; the bits in activeEffects are not set here. The whole mask is the
    // key, so STOP | PRICEL (3) has its own timer beside one for STOP (1).
    timedEffects[effectBits] = seconds;
}

void CPlayerProfile::SetUpgradeLevel(UpgradeType type, int level) {
    switch (type) {
        case UpgradeType::RECOLOR:
            recolorLevel = level;
            break;
        case UpgradeType::DESTROY:
            destroyLevel = level;
            break;
        case UpgradeType::STOP:
            stopLevel = level;
            break;
        case UpgradeType::PRICEL:
            pricelLevel = level;
            break;
        case UpgradeType::FIREBALL:
            fireballLevel = level;
            break;
        case UpgradeType::FREEZE:
            freezeLevel = level;
            break;
        case UpgradeType::BACK:
            backLevel = level;
            break;
        case UpgradeType::LIGHTING:
            lightingLevel = level;
            break;
    }
}

// Takes shop rows, whose numbers differ from UpgradeType: 0 is BACK here but RECOLOR in
// SetUpgradeLevel, so one must not be cast to the other.
int CPlayerProfile::GetUpgradeLevel(ShopRow row) const {
    switch (row) {
        case ShopRow::BACK:
            return backLevel;
        case ShopRow::STOP:
            return stopLevel;
        case ShopRow::DESTROY:
            return destroyLevel;
        case ShopRow::FIREBALL:
            return fireballLevel;
        case ShopRow::FREEZE:
            return freezeLevel;
        case ShopRow::LIGHTING:
            return lightingLevel;
        case ShopRow::PRICEL:
            return pricelLevel;
        case ShopRow::RECOLOR:
            return recolorLevel;
        case ShopRow::Lives:
            break;
    }
    return 0;
}

void CPlayerProfile::SetLavaPending() {
    lavaPending = 1;
}
void CPlayerProfile::SetRecolorPending() {
    recolorPending = 1;
}
void CPlayerProfile::SetGoldPending() {
    goldPending = 1;
}

// Indexed by the SuperBonus value, so the order must follow that enum: entry 2, GOLD, sets
// goldPending.
const SuperBonusHandler SuperBonusHandlers[3] = {
    &CPlayerProfile::SetLavaPending,
    &CPlayerProfile::SetRecolorPending,
    &CPlayerProfile::SetGoldPending,
};

void CPlayerProfile::UpdateTimers(const FrameInput& input) {
    UpdateTimers(input.time, input.paused != 0);
}

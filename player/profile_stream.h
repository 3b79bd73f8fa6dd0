#pragma once
// Byte layouts of the profile storage's two kinds of stream: "COMMON.USR" (the current
// player's name) and a player's stream (the stored fields of CPlayerProfile). All words are
// 4 bytes little-endian.
//
// Player stream: progressCounter value, score value (floats), crystals, maxCombo, coins, the
// levels back, stop, pricel, destroy, recolor, fireball, lighting, freeze, shotsFired, playTime
// (float), lives, currentLevel world, level and kind, the pending flags lava, recolor and gold,
// difficulty, fullScreen, musicVolume and soundVolume (floats), soundOff, newGame, bossBeaten,
// hintFlags; then for each of the two saved chains a count and 20 bytes per ball (kind,
// segmentStart, distance, pendingBonus, paintColour); then gameCompleted and newGame again.
// So a record is 136 + 20 x (balls of both chains) bytes long.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPlayerProfile;

/// Size of a player stream without saved balls.
constexpr std::size_t kProfileRecordBaseSize = 136;
/// Size of one stored ball.
constexpr std::size_t kSavedBallSize = 20;
/// Room of the original's name buffer: a stored name length above 99 is cut to 99 units.
constexpr std::uint32_t kMaxStoredNameUnits = 99;

/// The player stream's bytes for the profile's stored fields.
std::vector<std::uint8_t> EncodeProfileRecord(const CPlayerProfile& profile);

/// Reads the stored fields from `size` bytes. A field the bytes do not hold whole keeps the
/// value it had; a missing chain count counts as 0 (the chain is emptied) and a ball is added
/// only when all its 20 bytes are there, so a corrupt count never reads past the data. Values
/// used as indices are brought into range: difficulty 0..2, upgrade levels 0..3, current
/// level's world 1..9999, level 0..9 and kind 0..3. The second stored newGame wins. Bytes past
/// the layout are ignored. Does not touch the level table.
void DecodeProfileRecord(CPlayerProfile& profile, const std::uint8_t* data, std::size_t size);

/// "COMMON.USR" bytes: the name's length in UTF-16 units, the units and one zero unit.
std::vector<std::uint8_t> EncodeCommonRecord(const std::u16string& name);

/// The name of a "COMMON.USR" image: the stored length (cut to 99 units, and to the bytes
/// present), the units up to the first zero unit; fewer than 4 bytes give an empty name.
std::u16string DecodeCommonRecord(const std::uint8_t* data, std::size_t size);

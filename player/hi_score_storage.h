#pragma once
// The per-user high-score storage "data.hi": one 44-byte record stream per player, named by the
// player, holding the last game the player ended. CPlayerProfile::SaveHighScore writes a
// record and CPlayerProfile::ClearHighScores removes them; the high-score window reads them.
#include <vector>

#include "player/hi_score_record.h"

class CCompoundStorage;

/// Longest enumeration of one read or clear, as the original asked for.
constexpr std::size_t kMaxHiScoreElements = 100;

/// Every record of "data.hi" (none without the file): at most the first 100 elements, skipping
/// "COMMON.USR", storages and streams that do not open (the records after them are still
/// read); the name is the stream's name. A stream shorter than a record is left out.
std::vector<HiScoreRecord> ReadHighScores();

/// The same over the root of an open storage.
std::vector<HiScoreRecord> ReadHighScoresFrom(const CCompoundStorage& root);

#pragma once
// The level table: every level of the game with its scene, kind, paths and gameplay parameters
// for the three difficulties, the playing order, the chains of the special levels and the
// intro texts of the scenes. Built once, on first use, from "Gonfig\gameplay.txt" and
// "Gonfig\nameLevels.txt".
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/keyword_reader.h"
#include "level/bezier_path.h"
#include "level/difficulty_params.h"
#include "level/level_names.h"
#include "player/level_key.h"

class CPlayerProfile;

/// Number of scenes: 1..24 "Fon_01".."Fon_24", 25..36 "Fon_Snake_01".."Fon_Snake_12".
constexpr int kSceneCount = 36;

/// The name of scene 1..36; an empty string for any other number (it names no scene).
const std::string& SceneName(int scene);

/// One level.
struct LevelRecord {
    std::string backgroundImage;  ///< "Graphics\" + scene name + ".jpg"
    std::vector<std::vector<PathSegment>>
        pathSegments;  ///< one per shape line; filled when the level starts
    std::array<DifficultyParams, kDifficultyCount> difficulties;  ///< by Difficulty
    bool isSnakeLevel = false;                                    ///< kind Snake
    LevelKey key;                     ///< as the gameplay file wrote it, with its kind
    std::vector<KeywordNode> shapes;  ///< SHAPEOBJECT records of the level's shape file
    int scene = 0;                    ///< 1..36; 0 names no scene

    /// Replaces pathSegments with the conversion of every shape, one list per shape line. The
    /// lists are rebuilt rather than appended to, so a level entered twice (or rebuilt after a
    /// lost life without a Leave) keeps one copy of its paths.
    void ConvertShapes();

    /// The block of the live profile's difficulty (a difficulty outside 0..2 reads as EASY).
    DifficultyParams& GetDifficultyParams();
    const DifficultyParams& GetDifficultyParams() const;
};

/// Ball-code strings of a special level's chain waves, its reward coins and the sum of the
/// strings' lengths.
struct BossChain {
    std::vector<std::string> chains;
    int moneta = 0;
    int totalLength = 0;
};

class CLevelTable {
public:
    std::map<LevelKey, LevelRecord> levels;
    std::map<LevelKey, int> levelOrder;      ///< 0-based line of the level in the file's level list
    std::vector<LevelNameEntry> levelNames;  ///< entry i belongs to scene i + 1
    /// The game's level order (stable by world * 10 + level), each level once: a level listed
    /// again keeps its first place and takes the later line's kind.
    std::vector<LevelKey> levelList;
    std::map<LevelKey, BossChain> bossChains;
    LevelKey startLevel{1, 1, 0};
    LevelKey resolvedStartLevel{1, 1, 0};

    /// Reads the gameplay file of the archive (a missing file changes nothing).
    void LoadGameplay(const std::string& fileName);
    /// Reads gameplay records from an open reader until its end: each record is applied in file
    /// order, then the start level is resolved and the level list sorted.
    void LoadGameplay(CKeywordReader& reader);
    /// Applies one top-level record of the gameplay file (START_LEVEL, FON_LEVEL, a parameter
    /// key or BOSS_CHAIN; any other is skipped).
    void ApplyGameplayRecord(const KeywordNode& record);
    /// End of the gameplay file: resolves the start level and sorts the level list.
    void FinishGameplay();

    /// Reads the UTF-16 level-name file of the archive into levelNames.
    void LoadLevelNames(const std::string& fileName);

    /// Replaces the record's shapes with the SHAPEOBJECT records of "Levels\" + its scene's
    /// name + ".ase" whose names do not contain "Mask" (a missing record is added as default).
    void LoadLevelShapes(LevelKey key);

    /// The record of key; a key the table lacks adds a default record with that key.
    LevelRecord& Record(const LevelKey& key);

    /// The level after `key` (found by world and level) in levelList, kind included; none after
    /// the last entry. A key the list does not hold is followed by the first listed level that
    /// comes after it in world * 10 + level order.
    std::optional<LevelKey> NextLevel(const LevelKey& key) const;

    /// levelOrder of key; a key it lacks reads as 0 and is added with 0.
    int LevelOrder(const LevelKey& key);
};

/// The SHAPEOBJECT records of a shape file whose names (the first value of the block's first
/// record) do not contain "Mask", whole and in file order; every other record is skipped.
std::vector<KeywordNode> ReadLevelShapes(CKeywordReader& reader);

/// Moves the profile's currentLevel to the table's resolved start level when that is not world
/// 1, level 1 (the START_LEVEL rule of the gameplay file; a START_LEVEL naming no listed level
/// resolves to 1-1 and moves nobody).
void ApplyStartLevel(CPlayerProfile& profile, const CLevelTable& table);

/// The table, built on the first call.
CLevelTable& GetLevelTable();

/// The record of the live profile's currentLevel (a default one when the table lacks it).
LevelRecord& GetCurrentLevel();

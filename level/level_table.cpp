/*
 * Keeps the levels with their order, names and shapes, and answers lookups on them. GetLevelTable
 * loads the gameplay and name files on first use; shapes are loaded separately, one level at a
 * time, and a further call converts them into path segments. The player profile supplies the
 * current level and the difficulty that selects a parameter block.
 */
#include "level/level_table.h"

#include <algorithm>

#include "engine/streams.h"
#include "level/level_names.h"
#include "level/shape_converter.h"
#include "player/player_profile.h"

const std::string& SceneName(int scene) {
    static const std::array<std::string, kSceneCount> names = [] {
        std::array<std::string, kSceneCount> n;
        for (int s = 1; s <= kSceneCount; ++s) {
            // Scenes 1 to 24 use the plain prefix and higher ones restart at 1 with the snake
            // prefix: 24 gives Fon_24 and 25 gives Fon_Snake_01.
            const int number = s <= 24 ? s : s - 24;
            const char digits[3] = {char('0' + number / 10), char('0' + number % 10), '\0'};
            n[s - 1] = std::string(s <= 24 ? "Fon_" : "Fon_Snake_") + digits;
        }
        return n;
    }();
    static const std::string none;
    return scene >= 1 && scene <= kSceneCount ? names[scene - 1] : none;
}

namespace {

// KeywordValue::type values.
constexpr int kValueRecord = 0;
constexpr int kValueString = 1;

// A difficulty outside the table falls back to 0, so the index is valid whatever the profile
// holds.
int ClampedDifficulty() {
    const int d = GetPlayerProfile().difficulty;
    return d >= 0 && d < kDifficultyCount ? d : 0;
}

}  // namespace

DifficultyParams& LevelRecord::GetDifficultyParams() {
    return difficulties[ClampedDifficulty()];
}
const DifficultyParams& LevelRecord::GetDifficultyParams() const {
    return difficulties[ClampedDifficulty()];
}

void LevelRecord::ConvertShapes() {
    // Clearing first keeps a repeated call from adding the same segments twice.
    pathSegments.clear();
    for (const KeywordNode& shape : shapes) ConvertShapeObject(shape, &pathSegments);
}

// A missing level is created with its key set, so callers always get a record but cannot tell a
// new one from a listed one.
LevelRecord& CLevelTable::Record(const LevelKey& key) {
    auto it = levels.find(key);
    if (it == levels.end()) {
        it = levels.emplace(key, LevelRecord{}).first;
        it->second.key = key;
    }
    return it->second;
}

std::optional<LevelKey> CLevelTable::NextLevel(const LevelKey& key) const {
    for (std::size_t i = 0; i < levelList.size(); ++i) {
        if (levelList[i] == key) {
            if (i + 1 < levelList.size()) return levelList[i + 1];
            return std::nullopt;
        }
    }
    // A stored level that the file no longer lists continues with the next level in order.
    for (const LevelKey& listed : levelList)
        if (key < listed) return listed;
    return std::nullopt;
}

// Indexing adds an entry of 0 for a key that has none, so this method cannot be const.
int CLevelTable::LevelOrder(const LevelKey& key) {
    return levelOrder[key];
}

void CLevelTable::LoadLevelNames(const std::string& fileName) {
    CWStrStream stream(fileName.c_str());
    levelNames = ParseLevelNames(stream.str());
}

std::vector<KeywordNode> ReadLevelShapes(CKeywordReader& reader) {
    std::vector<KeywordNode> shapes;
    for (;;) {
        KeywordNode node = reader.ReadNode();
        if (node.endOfFile) break;
        if (node.name != "SHAPEOBJECT") continue;
        std::string shapeName;
        if (!node.values.empty() && node.values[0].type == kValueRecord) {
            const KeywordNode& first = node.values[0].Child();
            if (!first.values.empty() && first.values[0].type == kValueString)
                shapeName = first.values[0].text;
        }
        // Shapes with Mask in their name are left out; a shape whose name cannot be found is kept.
        if (shapeName.find("Mask") != std::string::npos) continue;
        shapes.push_back(std::move(node));
    }
    return shapes;
}

// Needs the scene number that LoadGameplay stored. A level without a scene ends up with no shapes,
// since the old ones are cleared first.
void CLevelTable::LoadLevelShapes(LevelKey key) {
    LevelRecord& record = Record(key);
    record.shapes.clear();
    const std::string& scene = SceneName(record.scene);
    if (scene.empty()) return;
    CKeywordReader reader("Levels\\" + scene + ".ase");
    record.shapes = ReadLevelShapes(reader);
}

CLevelTable& GetLevelTable() {
    // Built once and never deleted, so references to the table stay valid until the process ends.
    static CLevelTable* table = [] {
        auto* t = new CLevelTable;
        t->LoadGameplay("Gonfig\\gameplay.txt");
        t->LoadLevelNames("Gonfig\\nameLevels.txt");
        return t;
    }();
    return *table;
}

void ApplyStartLevel(CPlayerProfile& profile, const CLevelTable& table) {
    // Only a start level that names a listed level other than 1-1 moves the player: one that
    // names no level resolves to 1-1 and must not send every player back to the beginning.
    if (!(table.resolvedStartLevel == LevelKey{1, 1, 0}))
        profile.currentLevel = table.resolvedStartLevel;
}

LevelRecord& GetCurrentLevel() {
    CLevelTable& table = GetLevelTable();
    return table.Record(GetPlayerProfile().currentLevel);
}

// Reading "Gonfig\gameplay.txt" into the level table.
#include <algorithm>
#include <climits>
#include <cmath>

#include "level/level_table.h"

namespace {

// KeywordValue::type values.
constexpr int kValueRecord = 0;
constexpr int kValueString = 1;
constexpr int kValueInteger = 2;
constexpr int kValueReal = 3;

// Tells how a value is stored: Integer truncates into an int field, Whole truncates but stays in a
// float field, and Real keeps the fraction.
enum class ParamKind { Integer, Whole, Real };

// Ties a keyword of the file to its field. Only the pointer that matches kind is set and the other
// is null, so code must look at kind before it uses one.
struct ParamKey {
    const char* name;
    ParamKind kind;
    int DifficultyParams::*intField;
    float DifficultyParams::*floatField;
};

// The field name doubles as the file keyword, so renaming a field in DifficultyParams changes what
// the file must say.
#define VL_INT_KEY(k) \
    { #k, ParamKind::Integer, &DifficultyParams::k, nullptr }
#define VL_REAL_KEY(k) \
    { #k, ParamKind::Real, nullptr, &DifficultyParams::k }

const ParamKey kParamKeys[] = {
    VL_INT_KEY(COLOR_BALL),
    VL_INT_KEY(COUNT_BALL),
    {"INC_KOLBA", ParamKind::Whole, nullptr, &DifficultyParams::INC_KOLBA},
    VL_INT_KEY(EQUAL_BALL),
    VL_REAL_KEY(BONUS_AVERAGE),
    VL_REAL_KEY(COIN_AVERAGE),
    VL_REAL_KEY(CRYSTALS_AVERAGE),
    VL_REAL_KEY(BEGIN_SPEED),
    VL_INT_KEY(FON_DISTANCE_FOR_NORMAL_SPEED),
    VL_REAL_KEY(NORMAL_SPEED),
    VL_REAL_KEY(END_SPEED),
    VL_REAL_KEY(CHAIN_TIME),
    VL_INT_KEY(DEST_FOR_BONUS),
    VL_REAL_KEY(SCORE_LEVEL),
    VL_REAL_KEY(BOSS_TIME_ACCELERATION),
    VL_REAL_KEY(BOSS_TIME_CREISER),
    VL_REAL_KEY(BOSS_TIME_CREISER_MAX),
    VL_REAL_KEY(BOSS_TIME_FIRE),
    VL_REAL_KEY(BOSS_GREEN_SPEED),
    VL_REAL_KEY(BOSS_GREEN_DEGSEC),
    VL_REAL_KEY(BOSS_BLACK_SPEED),
    VL_REAL_KEY(BOSS_BLACK_DEGSEC),
    VL_REAL_KEY(BOSS_CYAN_SPEED),
    VL_REAL_KEY(BOSS_CYAN_DEGSEC),
    VL_REAL_KEY(BOSS_RED_SPEED),
    VL_REAL_KEY(BOSS_BLUE_SPEED),
    VL_REAL_KEY(BOSS_YELLOW_DEGSEC),
    VL_REAL_KEY(BOSS_YELLOW_SPEED),
};

#undef VL_INT_KEY
#undef VL_REAL_KEY

// Linear, case-sensitive search. Null tells ApplyGameplayRecord to ignore the record, so unknown
// keywords are skipped.
const ParamKey* FindParamKey(const std::string& name) {
    for (const ParamKey& key : kParamKeys)
        if (name == key.name) return &key;
    return nullptr;
}

bool IsNumber(const KeywordValue& v) {
    return v.type == kValueInteger || v.type == kValueReal;
}
bool IsRecord(const KeywordValue& v) {
    return v.type == kValueRecord;
}

// The number as the file wrote it: integers exactly, reals as the reader's 32-bit floats.
double NumberOf(const KeywordValue& v) {
    return v.type == kValueInteger ? double(v.intValue) : double(v.realValue);
}

// Truncation toward zero into an int; values beyond the range clamp and NaN gives 0, where
// the original's conversion had no defined result.
int TruncToInt(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT_MAX;
    if (x <= -2147483648.0) return INT_MIN;
    return int(x);
}

// An integer value of a record (world, level, scene, kind, coins); a real is truncated.
int IntegerOf(const KeywordValue& v) {
    return v.type == kValueInteger ? v.intValue : TruncToInt(v.realValue);
}

// Stores the base value, before any multiplier, converted by the key's kind. ApplyGameplayRecord
// later derives all three difficulties from it.
void SetEasy(DifficultyParams& block, const ParamKey& key, const KeywordValue& v) {
    switch (key.kind) {
        case ParamKind::Integer:
            block.*key.intField = IntegerOf(v);
            break;
        case ParamKind::Whole:
            block.*key.floatField = float(std::trunc(NumberOf(v)));
            break;
        case ParamKind::Real:
            block.*key.floatField = float(NumberOf(v));
            break;
    }
}

// E x multiplier with the product in double, as the original's x87 code computed it: 20 x
// 1.3f is 25.99999905 and truncates to 25 (a float product would round to 26 first).
void Multiply(const DifficultyParams& easy, DifficultyParams& out, const ParamKey& key,
              float mult) {
    switch (key.kind) {
        case ParamKind::Integer:
            out.*key.intField = TruncToInt(double(easy.*key.intField) * double(mult));
            break;
        case ParamKind::Whole:
            out.*key.floatField = float(std::trunc(double(easy.*key.floatField) * double(mult)));
            break;
        case ParamKind::Real:
            out.*key.floatField = float(double(easy.*key.floatField) * double(mult));
            break;
    }
}

// Numbers at the start of a record's values (stops at the first value that is not a number).
std::vector<const KeywordValue*> LeadingNumbers(const KeywordNode& node, std::size_t wanted) {
    std::vector<const KeywordValue*> out;
    for (const KeywordValue& v : node.values) {
        // Stopping at the wanted count lets a caller check for a complete line by comparing the
        // size alone. The pointers refer into node and must not outlive it.
        if (out.size() == wanted || !IsNumber(v)) break;
        out.push_back(&v);
    }
    return out;
}

}  // namespace

void CLevelTable::LoadGameplay(const std::string& fileName) {
    CKeywordReader reader(fileName);
    LoadGameplay(reader);
}

// Applies the records strictly in file order. Parameter records change only levels that already
// exist, so the FON_LEVEL record has to come before them.
void CLevelTable::LoadGameplay(CKeywordReader& reader) {
    for (;;) {
        const KeywordNode node = reader.ReadNode();
        if (node.endOfFile) break;
        ApplyGameplayRecord(node);
    }
    FinishGameplay();
}

// Handles three records by name and looks up any other name as a difficulty parameter. Incomplete
// records and entries are skipped without stopping the load.
void CLevelTable::ApplyGameplayRecord(const KeywordNode& record) {
    if (record.name == "START_LEVEL") {
        const auto numbers = LeadingNumbers(record, 2);
        // With fewer than two numbers the earlier start level stays. Kind 0 is only a filler,
        // since keys are ordered by world and level.
        if (numbers.size() == 2)
            startLevel = LevelKey{IntegerOf(*numbers[0]), IntegerOf(*numbers[1]), 0};
        return;
    }

    if (record.name == "FON_LEVEL") {
        if (record.values.empty() || !IsRecord(record.values[0])) return;
        // Counts accepted lines only, so skipped ones leave no gap in the order.
        int line = 0;
        for (const KeywordValue& entry : record.values[0].Child().values) {
            if (!IsRecord(entry)) continue;
            const auto numbers = LeadingNumbers(entry.Child(), 4);
            if (numbers.size() < 4) continue;  // a level line needs world, level, scene and kind
            const LevelKey key{IntegerOf(*numbers[0]), IntegerOf(*numbers[1]),
                               IntegerOf(*numbers[3])};
            // Keys are ordered by world * 10 + level: a level number outside 0..9 would land on
            // another world's level, and worlds start at 1.
            if (key.level < 0 || key.level > 9 || key.world < 1) continue;
            int scene = IntegerOf(*numbers[2]);
            if (scene < 1 || scene > kSceneCount)
                scene = 0;  // names no scene: no background, no shapes
            levelOrder[key] = line++;
            LevelRecord& level = Record(key);
            level.backgroundImage =
                scene != 0 ? "Graphics\\" + SceneName(scene) + ".jpg" : std::string();
            level.key = key;
            level.isSnakeLevel = key.kind == int(LevelKind::Snake);
            level.scene = scene;
            // A level listed twice stays once in the order: a second entry would make the
            // level its own next level and keep the player on it.
            auto listed = std::find(levelList.begin(), levelList.end(), key);
            if (listed == levelList.end())
                levelList.push_back(key);
            else
                listed->kind = key.kind;
        }
        return;
    }

    if (record.name == "BOSS_CHAIN") {
        for (const KeywordValue& entry : record.values) {
            if (!IsRecord(entry)) continue;
            const KeywordNode& special = entry.Child();
            const auto numbers = LeadingNumbers(special, 2);
            if (numbers.size() < 2) continue;
            const LevelKey key{IntegerOf(*numbers[0]), IntegerOf(*numbers[1]), 0};
            BossChain chain;
            for (const KeywordValue& part : special.values) {
                if (!IsRecord(part)) continue;
                const KeywordNode& item = part.Child();
                if (item.name == "CHAIN") {
                    for (const KeywordValue& v : item.values) {
                        if (v.type == kValueString) {
                            chain.chains.push_back(v.text);
                            // Adds at most what still fits below INT_MAX, so the sum cannot
                            // overflow. Chains of 30 and 45 characters give 75.
                            chain.totalLength += int(std::min<std::size_t>(
                                v.text.size(), INT_MAX - std::size_t(chain.totalLength)));
                            break;
                        }
                    }
                } else if (item.name == "MONETA") {
                    const auto coins = LeadingNumbers(item, 1);
                    if (!coins.empty()) chain.moneta = IntegerOf(*coins[0]);
                }
            }
            // A later entry for the same level replaces the whole chain set; nothing is merged.
            bossChains[key] = std::move(chain);
        }
        return;
    }

    const ParamKey* key = FindParamKey(record.name);
    if (key == nullptr) return;

    // The first value, when it is a record, holds the base values: an optional leading number for
    // every level, then lines of world, level and value. Lines apply in order, so a later one
    // overrides both that number and earlier lines.
    if (!record.values.empty() && IsRecord(record.values[0])) {
        const KeywordNode& table = record.values[0].Child();
        std::size_t first = 0;
        if (!table.values.empty() && IsNumber(table.values[0])) {
            for (auto& [k, level] : levels)
                SetEasy(level.difficulties[EASY], *key, table.values[0]);
            first = 1;
        }
        for (std::size_t i = first; i < table.values.size(); ++i) {
            if (!IsRecord(table.values[i])) continue;
            const auto numbers = LeadingNumbers(table.values[i].Child(), 3);
            if (numbers.size() < 3) continue;  // a level line needs world, level and value
            const int world = IntegerOf(*numbers[0]);
            const int levelNumber = IntegerOf(*numbers[1]);
            // Level numbers outside 0..9 name no level the list can hold.
            if (levelNumber < 0 || levelNumber > 9) continue;
            const int from = levelNumber == 0 ? 0 : levelNumber;
            const int to = levelNumber == 0 ? 9 : levelNumber;
            for (int l = from; l <= to; ++l) {
                // Uses find rather than Record, so a parameter line cannot create a level that was
                // not listed.
                auto it = levels.find(LevelKey{world, l, 0});
                if (it != levels.end()) SetEasy(it->second.difficulties[EASY], *key, *numbers[2]);
            }
        }
    }

    // A multiplier that is not given stays 1, which copies the base value to that difficulty.
    float multNormal = 1.0f, multEasy = 1.0f, multHard = 1.0f;
    for (std::size_t i = 1; i < record.values.size(); ++i) {
        if (!IsRecord(record.values[i])) continue;
        const KeywordNode& mult = record.values[i].Child();
        const auto numbers = LeadingNumbers(mult, 1);
        if (numbers.empty()) continue;
        const float m = float(NumberOf(*numbers[0]));
        if (mult.name == "MULT_NORMAL")
            multNormal = m;
        else if (mult.name == "MULT_EASY")
            multEasy = m;
        else if (mult.name == "MULT_HARD")
            multHard = m;
    }
    for (auto& [k, level] : levels) {
        // A copy is needed because the EASY block is itself overwritten by the last call. With
        // base 20, MULT_NORMAL 1.5 and MULT_EASY 1.3, an integer key gets 30 for NORMAL and 25 for
        // EASY. The block then holds the multiplied value, and a later record for this key without
        // base values starts from that.
        const DifficultyParams easy = level.difficulties[EASY];
        Multiply(easy, level.difficulties[NORMAL], *key, multNormal);
        Multiply(easy, level.difficulties[HARD], *key, multHard);
        Multiply(easy, level.difficulties[EASY], *key, multEasy);
    }
}

// Must run after the last record, because the start level may be named before the levels are
// listed. A start level that is not listed falls back to 1-1.
void CLevelTable::FinishGameplay() {
    resolvedStartLevel = LevelKey{1, 1, 0};
    auto it = levelOrder.find(startLevel);
    // Takes the listed key instead of startLevel, because that one carries the kind read from the
    // file.
    if (it != levelOrder.end()) resolvedStartLevel = it->first;
    // NextLevel walks this list, so it has to follow world and level even where the file does not.
    // The numbers in levelOrder still follow the file's lines.
    std::stable_sort(levelList.begin(), levelList.end(), [](const LevelKey& a, const LevelKey& b) {
        return a.OrderValue() < b.OrderValue();
    });
}

#pragma once
// Identifier of one level of the game.
#include <cstdint>

/// Third field of LevelKey. Kinds other than Normal take their balls from the level's chain
/// strings (BossChain).
enum class LevelKind : int {
    Normal = 0,  ///< a progress flask ends the level
    Snake = 1,   ///< boss level
    Combo = 2,
    Destroy = 3,
};

/// A level: world (1 and up), level within the world (0..9) and kind. Keys are ordered and
/// compared by world * 10 + level only: (1, 3, Normal) and (1, 3, Snake) are one entry of every
/// map of the level table, and (1, 12) would meet (2, 2), so level numbers stay within 0..9.
struct LevelKey {
    int world = 0;
    int level = 0;
    int kind = 0;  ///< LevelKind value

    /// world * 10 + level, widened so that no stored world can overflow it.
    std::int64_t OrderValue() const { return std::int64_t(world) * 10 + level; }

    /// Same world and level; the kind is ignored.
    bool operator==(const LevelKey& other) const { return OrderValue() == other.OrderValue(); }
    bool operator<(const LevelKey& other) const { return OrderValue() < other.OrderValue(); }
};

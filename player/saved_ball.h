#pragma once
// One ball of a chain kept in the player profile so that a level can be resumed.
#include <cstdint>

/// Seven 4-byte words in this order. The profile storage writes only the first five, in an
/// order of its own (kind, segmentStart, distance, pendingBonus, paintColour), so recoloured
/// and scripted read back as 0.
struct SavedBall {
    std::uint32_t kind = 0;  ///< BallKind bits
    int pendingBonus = 0;    ///< PendingBonus code
    float distance = 0.0f;   ///< distance along the path
    int segmentStart = 0;    ///< 1 when the ball leads a chain segment
    int paintColour = 0;
    int recoloured = 0;
    int scripted = 0;

    bool operator==(const SavedBall&) const = default;
};

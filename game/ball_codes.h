// What the game derives from a ball's kind word: its colour index, the classes of kinds the
// chains test, the bonus a pending code turns into, the random colour sequence of a new run of
// balls and the ball-code strings by which the gameplay file scripts special levels' chains.
// Plain functions; the kind bits themselves are in player/ball_kind.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/ball_kind.h"

/// The number of ball colours (colour indices 0 to 6).
constexpr int kBallColourCount = 7;

/// Colour index 0..6 of a kind: 0 for kind 0 or a kind with bit 0x01, otherwise the number of
/// the lowest set bit when that is 1 to 6, otherwise -1 (coins, bonus kinds, Gold, BossHead).
/// A Frozen colour ball keeps its colour index.
int BallColourIndex(std::uint32_t kind);
/// The same rule applied to a bare value (a colour bit).
int ColourBitIndex(int value);

/// Ordinary balls (the seven colours and Coin) are the only ones that take part in runs.
constexpr bool IsOrdinaryKind(std::uint32_t kind) {
    return kind < 0x100u;
}
/// Any bit above the colour and coin bits.
constexpr bool IsBonusKind(std::uint32_t kind) {
    return (kind & ~0xFFu) != 0;
}
/// Any bit but the colour bits and Frozen (coins, bonus kinds, Gold, GoldShot): a chain holding
/// only such balls counts as cleared.
constexpr bool IsSpecialKind(std::uint32_t kind) {
    return (kind & 0xFFFB80u) != 0;
}
/// Anything but a plain single colour: such a ball pulls the balls across a gap.
constexpr bool IsAbovePlainColour(std::uint32_t kind) {
    return kind > 0x40u;
}

/// A colour count as a level file gives it, limited to 1..7: 0 colours would divide by zero,
/// and more than seven would make coin or bonus balls out of colour indices.
int ClampColourCount(int colourCount);

/// The kind a pending bonus code turns into when its carrier bursts in a match; 0 for a code
/// that is not one of the eight.
std::uint32_t PendingBonusKind(int code);

/// The colour indices of a new run of count balls, drawn from the game's generator: while a
/// colour has stood fewer than maxRepeat times after its first ball the next is any colour,
/// otherwise it differs from the previous one, so no colour stands more than maxRepeat + 1
/// times in a row. The colour count is clamped to 1..7; with one colour the run is all 0.
std::vector<int> RandomColourRun(int count, int colourCount, int maxRepeat);

/// One code per character: a decimal digit gives its value, the letters "a" to "h" give
/// 8, 15, 11, 12, 17, 14, 13, 18 (bit numbers of bonus kinds), any other character 0.
std::vector<int> ParseBallCodes(const std::string& codes);

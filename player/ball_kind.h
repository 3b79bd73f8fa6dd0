#pragma once
// Ball kind word, pending-bonus codes, upgrade slots and super-bonuses: plain values shared by
// the player profile, the chains and the shop.
#include <cstdint>

/// Bits of a ball's 32-bit kind word. A kind is one of the two whole values (AllColours,
/// BossHead) or a combination of the bits; bonus kinds stand alone, Frozen joins a colour.
namespace BallKind {
enum : std::uint32_t {
    Colour1 = 0x01,
    Colour2 = 0x02,
    Colour3 = 0x04,
    Colour4 = 0x08,
    Colour5 = 0x10,
    Colour6 = 0x20,
    Colour7 = 0x40,
    Coin = 0x80,
    FIREBALL = 0x100,
    Frozen = 0x400,
    RECOLOR = 0x800,
    STOP = 0x1000,
    DESTROY = 0x2000,
    LIGHTING = 0x4000,
    FREEZE = 0x8000,
    BACK = 0x20000,
    PRICEL = 0x40000,
    Gold = 0x80000,
    GoldShot = 0x100000,
    AllColours = 0xFF,
    BossHead = 0x40000000,
};
}  // namespace BallKind

/// The bonus a carrier ball hides until it bursts in a match; 0 means none.
namespace PendingBonus {
enum : int {
    None = 0,
    STOP = 1,
    PRICEL = 2,
    BACK = 4,
    RECOLOR = 8,
    DESTROY = 16,
    LIGHTING = 32,
    FIREBALL = 64,
    FREEZE = 128,
};
}  // namespace PendingBonus

/// Index of the eight bonus upgrade levels of the profile (each level 0..3). The shop numbers
/// its rows differently (ShopRow in player/player_profile.h); both numberings are kept.
enum class UpgradeType : int {
    RECOLOR = 0,
    DESTROY = 1,
    STOP = 2,
    PRICEL = 3,
    FIREBALL = 4,
    FREEZE = 5,  ///< also serves for shattering Frozen balls
    BACK = 6,
    LIGHTING = 7,
};

/// The three super-bonuses, in the order of the profile's pending flags.
enum class SuperBonus : int {
    LAVA = 0,
    RECOLOR = 1,
    GOLD = 2,
};

/*
 * Turns the number forms of a ball into one another: kind bits into a colour index, a pending code
 * into a kind, text or random draws into lists of small integers. Both colour lookups share one
 * bit scan. Nothing is kept here between calls.
 */
#include "game/ball_codes.h"

#include <algorithm>

#include "engine/random.h"

namespace {

int LowestBitColour(std::uint32_t bits) {
    // Bit 0 wins over any higher bit, and the upward scan lets the lowest remaining one decide:
    // 0x48 gives 3, 0x80 gives -1.
    if (bits == 0 || (bits & 0x01u) != 0) return 0;
    for (int i = 1; i <= 6; ++i)
        if (bits & (1u << i)) return i;
    return -1;
}

}  // namespace

int BallColourIndex(std::uint32_t kind) {
    return LowestBitColour(kind);
}

int ColourBitIndex(int value) {
    // A negative value keeps its low bits through the cast, so -2 gives 1.
    return LowestBitColour(static_cast<std::uint32_t>(value));
}

int ClampColourCount(int colourCount) {
    return std::clamp(colourCount, 1, kBallColourCount);
}

std::uint32_t PendingBonusKind(int code) {
    switch (code) {
        case PendingBonus::STOP:
            return BallKind::STOP;
        case PendingBonus::PRICEL:
            return BallKind::PRICEL;
        case PendingBonus::BACK:
            return BallKind::BACK;
        case PendingBonus::RECOLOR:
            return BallKind::RECOLOR;
        case PendingBonus::DESTROY:
            return BallKind::DESTROY;
        case PendingBonus::LIGHTING:
            return BallKind::LIGHTING;
        case PendingBonus::FIREBALL:
            return BallKind::FIREBALL;
        case PendingBonus::FREEZE:
            return BallKind::FREEZE;
        default:
            return 0;
    }
}

std::vector<int> RandomColourRun(int count, int colourCount, int maxRepeat) {
    std::vector<int> run;
    // Must come before the cast below, which would turn a negative count into a huge reserve.
    if (count <= 0) return run;
    const int colours = ClampColourCount(colourCount);
    run.reserve(static_cast<std::size_t>(count));
    int previous = -1;
    int repeats = 0;
    for (int i = 0; i < count; ++i) {
        // RandomIntExcept gives 0 for one colour and previous 0 instead of looping for ever.
        const int colour =
            repeats < maxRepeat ? RandomNext() % colours : RandomIntExcept(colours, previous);
        run.push_back(colour);
        // Counts equal balls after the first: with maxRepeat 2, the colours 4, 4, 4 leave repeats
        // at 2, so the next draw must differ.
        repeats = colour == previous ? repeats + 1 : 0;
        previous = colour;
    }
    return run;
}

std::vector<int> ParseBallCodes(const std::string& codes) {
    static const int kLetterCodes[8] = {8, 15, 11, 12, 17, 14, 13, 18};
    std::vector<int> out;
    out.reserve(codes.size());
    for (char c : codes) {
        if (c >= '0' && c <= '9')
            out.push_back(c - '0');
        else if (c >= 'a' && c <= 'h')
            out.push_back(kLetterCodes[c - 'a']);
        else
            out.push_back(0);
    }
    return out;
}

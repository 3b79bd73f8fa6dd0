// The chain's operations for the bonus balls: paint, blast and bomb around a ball, the freeze
// sources and the shattering of frozen balls.
#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "game/ball.h"
#include "game/cool_chain.h"
#include "game/score_popup.h"

namespace {

// Turns a reach counted in balls into a distance limit: a reach of 3 gives 96.
constexpr float kSpacing = 32.0f;
constexpr int kBlastScore = 100;
constexpr int kBombScore = 70;
constexpr int kShatterScore = 100;
// Coupled to the 0.25 in AddFreezeSource: at 4 a second one ball fills in 0.25 s, so change both
// together or the spread phase no longer lasts as long as its reach needs.
constexpr float kIceSpread = 4.0f;  ///< ball widths a second

// Adds the Frozen bit on top of the existing kind, so the colour bits survive and Unfreeze can
// bring the ball back by clearing that one bit.
void Freeze(CBall* b) {
    if (b->IsFrozen()) return;
    b->kind |= BallKind::Frozen;
    b->ApplyKindLook();
}

// The ice values are reset even when the Frozen bit is already gone; the look is rebuilt only when
// the bit really changes.
void Unfreeze(CBall* b) {
    b->freezeFill = 0.0f;
    b->freezeAmount = 0.0f;
    if (!b->IsFrozen()) return;
    b->kind &= ~static_cast<std::uint32_t>(BallKind::Frozen);
    b->ApplyKindLook();
}

/// Calls f on the Frozen balls next to ball within its segment: ahead up to the next segment
/// start, behind while the ball after is no segment start. The neighbours are collected first,
/// so f may burst them.
template <class F>
void ForFrozenNeighbours(CBall* ball, F f) {
    thread_local std::vector<CBall*> found;
    found.clear();
    for (CBall* b = ball->next; b && !b->segmentStart && b->IsFrozen(); b = b->next)
        found.push_back(b);
    // The first test looks at ball itself, as b->next is ball there: if ball starts a segment,
    // nothing behind it is collected.
    for (CBall* b = ball->prev; b && !b->next->segmentStart && b->IsFrozen(); b = b->prev)
        found.push_back(b);
    // Walks a local copy, since a nested call with the same callable type would clear the shared
    // buffer in mid-loop.
    const std::vector<CBall*> copy = found;
    for (CBall* b : copy) f(b);
}

}  // namespace

void CCoolChain::PaintAround(CBall* ball, std::uint32_t colourBit, int reach) {
    if (!ball || ball->chain != this) return;
    if (ball->next) ball->next->skipJunctionMatch = true;
    const float limit = static_cast<float>(reach) * kSpacing;
    thread_local std::vector<CBall*> painted;
    painted.clear();
    // The ball itself skips the test in consider, so it is repainted whatever its kind.
    painted.push_back(ball);
    auto consider = [&](CBall* b) {
        if (b->IsAlive() && IsOrdinaryKind(b->kind)) painted.push_back(b);
    };
    // Measures along the path, crosses segment starts and ends at the first ball out of range. The
    // limit is strict: with reach 2 a ball exactly 64 away stays unpainted.
    for (CBall* b = ball->next; b && std::fabs(b->distance - ball->distance) < limit; b = b->next)
        consider(b);
    for (CBall* b = ball->prev; b && std::fabs(b->distance - ball->distance) < limit; b = b->prev)
        consider(b);
    for (CBall* b : painted) b->SetKind(colourBit);
}

void CCoolChain::BlastAround(CBall* ball, int reach) {
    if (!ball || ball->chain != this) return;
    const float limit = static_cast<float>(reach) * kSpacing;
    thread_local std::vector<CBall*> hit;
    hit.clear();
    int candidates = 0;
    for (CBall* b = rear; b; b = b->next) {
        if (b == ball || !b->IsAlive()) continue;
        // Straight-line distance, unlike PaintAround, so balls on a nearby bend of the path are
        // hit too. The negated test also rejects a NaN distance.
        if (!(Vec2Length(Vec2{b->x - ball->x, b->y - ball->y}) < limit)) continue;
        ++candidates;
        // Frozen and gold balls survive but still count for the popup: five candidates with two
        // frozen give three bursts and a value of 500.
        if (!b->IsFrozen() && !b->IsGold()) hit.push_back(b);
    }
    const float bx = ball->x;
    const float by = ball->y;
    ball->Burst(BurstSilent);
    for (CBall* b : hit) b->Burst(BurstEffect);
    if (candidates > 0) ShowScorePopup(scene, bx, by, kBlastScore * candidates);
    RemoveDead();
}

void CCoolChain::DestroyColour(std::uint32_t colourBit, int level) {
    thread_local std::vector<CBall*> found;
    found.clear();
    for (CBall* b = rear; b; b = b->next)
        if (b->IsAlive() && (b->kind & colourBit)) found.push_back(b);
    // Fisher-Yates shuffle, so that taking the first k entries below picks random balls without
    // repeats.
    for (std::size_t i = found.size(); i > 1; --i)
        std::swap(found[i - 1], found[static_cast<std::size_t>(RandomNext()) % i]);
    const std::size_t n = found.size();
    // Level 0 takes 3 balls, level 1 takes 5, level 2 takes 7, and level 3 or more takes all;
    // fewer matches than that cap the count.
    const std::size_t k = level >= 3 ? n : std::min(n, static_cast<std::size_t>(2 * level + 3));
    for (std::size_t i = 0; i < k; ++i) {
        CBall* b = found[i];
        b->Burst(BurstEffect);
        ShowScorePopup(scene, b->x, b->y, kBombScore);
    }
    // Must come after the loop: found holds raw pointers, and the popups read the positions of
    // balls already burst.
    RemoveDead();
}

// Pass a non-null ball, because a record whose handle yields null would compare equal to null.
bool CCoolChain::OwnsFreezeSource(const CBall* ball) const {
    for (const FreezeSource& s : freezeSources)
        if (s.ball.Get() == ball) return true;
    return false;
}

void CCoolChain::AddFreezeSource(CBall* ball, int reach, float duration) {
    if (!ball) return;
    // One source a ball: a freeze ball whose fuse is lit again while its ice spreads does not
    // start a second one.
    if (OwnsFreezeSource(ball)) return;
    ball->hasFreezeSource = true;
    FreezeSource s;
    s.ball = ball;
    s.start = time;
    s.spreadTime = static_cast<float>(reach) * 0.25f;
    // Counted from start, so it includes the spread: reach 4 and duration 5 leave 1 s of spreading
    // and 4 s of thawing.
    s.duration = duration;
    freezeSources.push_back(s);
    ball->freezeFill = 1.0f;
    ball->freezeAmount = 1.0f;
}

// Advances the ice by at most one ball in each direction per call. Fill runs from 0 to 1 ahead of
// the source and from 0 to -1 behind it, and a ball becomes Frozen at its first touch, not when
// full.
void CCoolChain::FreezeSpread(CBall* ball, float dt) {
    ball->freezeFill = 1.0f;
    ball->freezeAmount = 1.0f;
    Freeze(ball);
    for (CBall* b = ball->next; b && !b->segmentStart; b = b->next) {
        // The exact comparison works because std::min clamps to exactly 1. With dt 0.1 a ball goes
        // 0.4, 0.8, 1, and the next ball starts on the following call.
        if (b->freezeFill == 1.0f) continue;
        b->freezeFill = std::min(1.0f, b->freezeFill + kIceSpread * dt);
        b->freezeAmount = 1.0f;
        Freeze(b);
        break;
    }
    for (CBall* b = ball->prev; b && !b->next->segmentStart; b = b->prev) {
        if (b->freezeFill == -1.0f) continue;
        b->freezeFill = std::max(-1.0f, b->freezeFill - kIceSpread * dt);
        b->freezeAmount = 1.0f;
        Freeze(b);
        break;
    }
}

// Fades the neighbours but leaves the source ball itself alone. Setting fill to 1 also completes
// partly covered balls and flips those behind from their negative fill.
void CCoolChain::Thaw(CBall* ball, float f) {
    ForFrozenNeighbours(ball, [f](CBall* b) {
        b->freezeAmount = f;
        b->freezeFill = 1.0f;
    });
}

void CCoolChain::EndFreeze(CBall* ball) {
    // Has to precede the removal, since the neighbours are found through the links of ball.
    ForFrozenNeighbours(ball, [](CBall* b) { Unfreeze(b); });
    KillAndRemove(ball, BurstKeepFreeze);
}

void CCoolChain::UpdateFreezeSources(float now, float dt) {
    if (freezeSources.empty()) return;
    // The sources are worked from a copy: ending one bursts balls, which may drop other
    // sources (and a boss shot may fire) while the list would otherwise be walked.
    const std::vector<FreezeSource> work = freezeSources;
    thread_local std::vector<const CBall*> finished;
    finished.clear();
    for (const FreezeSource& s : work) {
        CBall* b = s.ball.Get();
        // Ownership is checked again because ending an earlier source in this same loop may have
        // dropped this one from the live list.
        if (!b || !b->IsAlive() || b->chain != this || !OwnsFreezeSource(b)) {
            finished.push_back(b);
            continue;
        }
        const float e = now - s.start;
        if (e < s.spreadTime) {
            FreezeSpread(b, dt);
        } else if (e < s.duration) {
            const float span = s.duration - s.spreadTime;
            // Falls from 1 towards 0 over the thaw: with spreadTime 1 and duration 5, an elapsed
            // time of 3 gives 0.5.
            Thaw(b, span > 0.0f ? (s.duration - e) / span : 0.0f);
        } else {
            // Due now: it ends here, once, and its record goes with it.
            finished.push_back(b);
            EndFreeze(b);
        }
    }
    freezeSources.erase(std::remove_if(freezeSources.begin(), freezeSources.end(),
                                       [](const FreezeSource& s) {
                                           const CBall* b = s.ball.Get();
                                           if (!b || !b->IsAlive()) return true;
                                           // Pointers in finished may belong to balls already
                                           // removed, so they are compared here and must not be
                                           // dereferenced.
                                           return std::find(finished.begin(), finished.end(), b) !=
                                                  finished.end();
                                       }),
                        freezeSources.end());
}

void CCoolChain::RemoveFreezeSource(CBall* ball) {
    auto it = std::find_if(freezeSources.begin(), freezeSources.end(),
                           [ball](const FreezeSource& s) { return s.ball == ball; });
    if (it != freezeSources.end()) freezeSources.erase(it);
}

void CCoolChain::ShatterFrozen(CBall* ball) {
    if (!ball || ball->chain != this) return;
    int shattered = 0;
    auto shatter = [this, &shattered](CBall* b, bool freezeBallQuietly) {
        if (!b->IsAlive()) return;
        ++shattered;
        if (OwnsFreezeSource(b)) {
            // Dropped before the burst, so an UpdateFreezeSources pass under way finds the ball no
            // longer owned and skips it.
            RemoveFreezeSource(b);
            b->Burst(BurstSilent);
        } else if (freezeBallQuietly && (b->kind & BallKind::FREEZE)) {
            b->Burst(BurstSilent);
        } else {
            b->Burst(BurstEffect);
        }
    };
    const float bx = ball->x;
    const float by = ball->y;
    thread_local std::vector<CBall*> ahead;
    thread_local std::vector<CBall*> behind;
    ahead.clear();
    behind.clear();
    // Both runs are gathered before anything bursts, so the walk does not depend on links or
    // Frozen bits that a burst may change.
    for (CBall* b = ball->next; b && !b->segmentStart && b->IsFrozen(); b = b->next)
        ahead.push_back(b);
    for (CBall* b = ball->prev; b && !b->next->segmentStart && b->IsFrozen(); b = b->prev)
        behind.push_back(b);
    shatter(ball, false);
    for (CBall* b : ahead) shatter(b, false);
    // Behind the ball, freeze balls without a source burst silently as well; ahead of it they
    // burst with the effect.
    for (CBall* b : behind) shatter(b, true);
    // Silent bursts count too: the ball, two ahead and one behind show 400.
    if (shattered > 0) ShowScorePopup(scene, bx, by, kShatterScore * shattered);
    RemoveDead();
}

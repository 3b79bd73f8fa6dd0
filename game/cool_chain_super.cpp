// The chain's part of the super-bonuses: kill counting and the grant, the lava runner eating
// from the front, the regrouping by colour and the gold ball that holds the chain.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/object_type.h"
#include "engine/random.h"
#include "engine/sound_manager.h"
#include "game/ball.h"
#include "game/cool_chain.h"
#include "game/scorpion.h"
#include "level/bezier_path.h"
#include "level/level_table.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "player/player_profile.h"

namespace {

constexpr float kSpacing = 32.0f;
constexpr float kKillWindow = 3.0f;
constexpr float kLavaSpeed = 900.0f;
constexpr int kLavaBudget = 15;
constexpr int kEffectLayer = 13;
constexpr float kPi = 3.14159265f;

}  // namespace

// Drops kill times from the front of the queue until it meets one inside the window, so it relies
// on the oldest standing first. At time 10.0 a kill at 6.9 goes and one at 7.0 stays, since only
// times below 7.0 are too old.
bool CCoolChain::KillRateReached() {
    while (!killTimes.empty() && time - kKillWindow > killTimes.front()) killTimes.pop_front();
    // A level that asks for no kills grants nothing: otherwise it would hand out every
    // super-bonus in its first frames, before a single ball fell.
    const int needed = Params().DEST_FOR_BONUS;
    return needed > 0 && static_cast<int>(killTimes.size()) >= needed;
}

// Grants one super-bonus that is not already waiting, so at most one of each kind is pending. With
// all three pending it returns before the kill times are cleared, and a grant can still follow if
// one is used while the rate holds.
void CCoolChain::TriggerSuperBonus() {
    if (isBossChain || !KillRateReached()) return;
    CPlayerProfile& p = GetPlayerProfile();
    int candidates[3];
    int count = 0;
    if (p.lavaPending == 0) candidates[count++] = 0;
    if (p.recolorPending == 0) candidates[count++] = 1;
    if (p.goldPending == 0) candidates[count++] = 2;
    if (count == 0) return;
    // The pick is an index into the list of free bonuses, not a bonus number. With lava pending
    // the list is {1, 2}, so a remainder of 1 chooses 2, the gold ball.
    const int chosen = candidates[RandomNext() % count];
    // The kills that earned this grant are spent; left in the queue, they would earn another one
    // on the next call.
    killTimes.clear();
    static const char* const kAnnouncements[3] = {"LAVA", "RECOLOR", "GOLD"};
    GetSoundManager()->PlaySound(kAnnouncements[chosen]);
    if (chosen == 0)
        p.SetLavaPending();
    else if (chosen == 1)
        p.SetRecolorPending();
    else
        p.SetGoldPending();
}

// --- lava ------------------------------------------------------------------------------------

void CCoolChain::CreateLavaRunner() {
    if (!scene) return;
    CGameObject* o = scene->CreateObject(kBallUnderLayer, TypeScorpion, 0);
    auto* runner = dynamic_cast<CScorpion*>(o);
    if (!runner) {
        // An object of the wrong type is marked dead here, because no handle would keep track of
        // it afterwards.
        if (o) o->state = -1;
        return;
    }
    runner->Setup();
    runner->SetVisible(0);
    lavaRunner = runner;
    lavaActive = false;
}

// Only arms the run at the far end of the path; RunLava does the moving and eating. A launch
// during a run starts over with a full budget and an empty list of eaten balls.
void CCoolChain::LaunchLava() {
    lavaTaken = 0;
    lavaEaten.clear();
    lavaActive = true;
    lavaPos = PathLength();
}

void CCoolChain::StopLava() {
    lavaActive = false;
    lavaEaten.clear();
    if (CScorpion* r = lavaRunner.Get()) r->SetVisible(0);
}

// A linear search is enough: RunLava counts each ball it hands to EatBalls, so the list holds at
// most kLavaBudget entries.
bool CCoolChain::WasEaten(const CBall* ball) const {
    for (const CWeakHandle<CBall>& h : lavaEaten)
        if (h.Get() == ball) return true;
    return false;
}

// Works in two passes. The first records the balls and undoes their gold and ice effects while
// their neighbours are still linked; the second bursts them. The caller removes the dead
// afterwards, so the pointers in the list must stay valid until then.
void CCoolChain::EatBalls(const std::vector<CBall*>& eaten) {
    for (CBall* b : eaten) {
        lavaEaten.emplace_back(b);
        // Stopping the timer ends the hold at once, as KeepGoldSpacing does nothing while it is
        // inactive.
        if (goldBall == b) goldTimer.active = false;
        if (OwnsFreezeSource(b)) {
            // The ice it spread melts, and its record goes; the ball itself is eaten below.
            for (CBall* n = b->next; n && !n->segmentStart && n->IsFrozen(); n = n->next) {
                n->freezeFill = n->freezeAmount = 0.0f;
                n->kind &= ~static_cast<std::uint32_t>(BallKind::Frozen);
                n->ApplyKindLook();
            }
            // The start flag sits on the front ball of a junction, so walking backwards the test
            // looks at n->next. If b itself starts a segment, the loop ends before touching the
            // ball behind it.
            for (CBall* n = b->prev; n && !n->next->segmentStart && n->IsFrozen(); n = n->prev) {
                n->freezeFill = n->freezeAmount = 0.0f;
                n->kind &= ~static_cast<std::uint32_t>(BallKind::Frozen);
                n->ApplyKindLook();
            }
            RemoveFreezeSource(b);
        }
    }
    // Life is tested again, so a ball that has died since it was collected is not burst a second
    // time.
    for (CBall* b : eaten)
        if (b->IsAlive()) b->Burst(BurstEffect);
}

// Moves the runner towards the path's start and eats the balls it has passed, from the lead
// backwards. With lavaPos at 500 and balls at 560, 528 and 496, the first two are eaten and the
// walk stops at the third. A step of 0.016 moves it 14.4 units, less than one ball spacing.
void CCoolChain::RunLava(float dt) {
    if (!lavaActive) return;
    lavaPos -= kLavaSpeed * dt;
    // Balls are collected first and burst after the walk, so the links are not changed under the
    // loop. The buffer is kept between calls to save allocations.
    thread_local std::vector<CBall*> eaten;
    eaten.clear();
    if (lavaPos < 0.0f) {
        // Past the path's start: what is left of the budget goes from the front at once.
        for (CBall* b = lead; b && lavaTaken < kLavaBudget; b = b->prev) {
            if (!b->IsAlive() || WasEaten(b)) continue;
            eaten.push_back(b);
            ++lavaTaken;
        }
        EatBalls(eaten);
        RemoveDead();
        StopLava();
        return;
    }
    // The runner is only the picture: without it the lava still advances and eats.
    if (CScorpion* r = lavaRunner.Get()) {
        r->SetVisible(1);
        if (path) {
            const Vec2 p = path->PointAt(lavaPos);
            const Vec2 t = path->TangentAt(lavaPos);
            r->SetPosition(p.x, p.y);
            // The runner travels against the path's tangent. A tangent along +x gives -pi/2 - pi,
            // which is the same turn as pi/2.
            r->angle = -std::atan2(t.x, t.y) - kPi;
            // The lower layer is used where the path's segment value is positive and in its last
            // 72 units; on a path of 2000 that means beyond 1928.
            const bool under =
                path->SegmentValueAt(lavaPos) > 0.0f || lavaPos > PathLength() - 72.0f;
            scene->SetLayer(r, under ? kBallUnderLayer : kBallLayer);
        }
        r->speed = kLavaSpeed;
    }
    // Each ball is eaten once: a bonus ball that the lava only sets alight stays in the chain
    // for its fuse, and must not use up the runner's budget frame after frame.
    for (CBall* b = lead; b && b->distance > lavaPos && lavaTaken < kLavaBudget; b = b->prev) {
        if (!b->IsAlive() || WasEaten(b)) continue;
        eaten.push_back(b);
        ++lavaTaken;
    }
    if (!eaten.empty()) {
        EatBalls(eaten);
        char sound[32];
        std::snprintf(sound, sizeof sound, "BALL_EXPLODE%i", RandomNext() % 5 + 1);
        GetSoundManager()->PlaySound(sound);
        RemoveDead();
    }
    // A run ends when the budget is spent or the chain is gone; otherwise it goes on in the next
    // call.
    if (lavaTaken >= kLavaBudget || IsCleared()) StopLava();
}

// --- recolour --------------------------------------------------------------------------------

void CCoolChain::LaunchRecolour() {
    // Groups the balls by kind without moving any: the first pass counts each kind, the second
    // deals the kinds out again from the rear. Kinds A B A C B become A A B B C, so the number of
    // balls of each kind stays the same. Balls that take no part keep their kind and place.
    if (!rear) return;
    recolourTimer.Begin(1.0f);
    auto takesPart = [](const CBall* b) {
        return b->IsAlive() && IsOrdinaryKind(b->kind) && !b->IsGold();
    };
    std::vector<std::pair<std::uint32_t, int>> counts;  // kinds in order of first appearance
    for (CBall* b = rear; b; b = b->next) {
        if (!takesPart(b)) continue;
        auto it = std::find_if(counts.begin(), counts.end(),
                               [b](const auto& c) { return c.first == b->kind; });
        if (it == counts.end())
            counts.emplace_back(b->kind, 1);
        else
            ++it->second;
    }
    // The group is the kind being dealt out and left is how many balls of it remain; both follow
    // the counts, not the balls' present kinds, which the second pass overwrites.
    std::size_t group = 0;
    int left = counts.empty() ? 0 : counts[0].second;
    for (CBall* b = rear; b; b = b->next) {
        if (!takesPart(b)) continue;
        while (left == 0 && group + 1 < counts.size()) left = counts[++group].second;
        b->SetKind(counts[group].first);
        --left;
        // MatchAt adds no kills for a ball with this mark, so matches set up by the regrouping do
        // not count as kills.
        b->recoloured = true;
        if (b->next && !b->next->segmentStart) {
            const float dx = b->next->x - b->x;
            const float dy = b->next->y - b->y;
            if (CParticleSystem* e = GetParticleManager()->CreateParticleSystem(
                    "Particles\\SbonusRecolorRun.prs", kEffectLayer, b->x + dx * 0.5f,
                    b->y + dy * 0.5f))
                e->angle = std::atan2(dy, dx) + kPi;
        }
        // A disarmed ball uses up its next match check just to arm itself, so the first check on
        // this segment start bursts nothing.
        if (b->segmentStart) b->matchArmed = false;
    }
}

// --- gold ------------------------------------------------------------------------------------

void CCoolChain::MakeGold(CBall* ball, float seconds) {
    // There is one timer and one handle, so a request made while a gold ball is holding is
    // ignored.
    if (!ball || ball->chain != this || !ball->IsAlive() || goldTimer.active) return;
    GetParticleManager()->CreateParticleSystem("Particles\\SbonusGoldSwap.prs", kEffectLayer,
                                               ball->x, ball->y);
    // A frozen ball shatters instead of turning to gold, and the timer is not started.
    if (ball->IsFrozen()) {
        ShatterFrozen(ball);
        return;
    }
    goldTimer.Begin(seconds);
    goldBall = ball;
    ball->kind = BallKind::Gold;
    ball->ApplyKindLook();
    // The gold ball becomes a segment of its own, cut off from the balls on both sides. CloseGaps
    // skips any junction that has a gold ball, so these cuts last as long as it is gold.
    ball->segmentStart = true;
    ball->driven = true;
    // The lead has nothing ahead of it to set rolling.
    if (CBall* ahead = ball->next) {
        ahead->segmentStart = true;
        ahead->driven = true;
    }
}

// Pushes back the balls that have run into the gold ball, which itself does not move. With gold at
// 500 and the ball behind at 480, x is 480 + 32 - 500 = 12, so that ball goes to 468 and the balls
// packed behind it also move back by 12.
void CCoolChain::KeepGoldSpacing() {
    CBall* gold = goldBall.Get();
    if (!goldTimer.active || !gold || !gold->prev) return;
    const float x = gold->prev->distance + kSpacing - gold->distance;
    if (!(x > 0.0f)) return;
    for (CBall* b = gold->prev; b; b = b->prev) {
        CBall* behind = b->prev;
        // Whether the ball behind is packed against this one, measured before it moves.
        const bool packed = behind && b->distance - behind->distance < kSpacing + 0.5f;
        // A ball still sliding in is not placed here, but the walk goes on through it to those
        // packed behind.
        if (!b->IsSliding()) PlaceBall(b, b->distance - x);
        if (!packed) break;
    }
}

// While the timer runs this only updates the look of the gold ball. The crash comes once the timer
// is inactive and the handle still finds a ball.
void CCoolChain::UpdateGold(float dt) {
    goldTimer.now += dt;
    if (goldTimer.active && !goldTimer.Expired()) {
        if (CBall* g = goldBall.Get()) {
            // The freeze amount serves as the share of time left: 4 seconds into a hold of 10 it
            // is 0.6. A duration of zero gives 0 instead of a division by zero.
            const float d = goldTimer.duration;
            const float elapsed = goldTimer.now - goldTimer.start;
            g->freezeAmount = d > 0.0f ? std::clamp((d - elapsed) / d, 0.0f, 1.0f) : 0.0f;
        }
        return;
    }
    if (goldTimer.active) return;
    CBall* g = goldBall.Get();
    if (!g) return;
    GetSoundManager()->PlaySound("GOLD_CRASH");
    // The ball turns back into an ordinary one before it bursts, so the burst does not act on a
    // gold ball.
    g->SetKind(BallKind::Colour1);
    g->Burst(BurstEffect);
    RemoveDead();
    // Without this, a ball still found by the handle would crash again on the next call.
    goldBall.Reset();
}

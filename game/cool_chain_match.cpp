// Insertion of a shot, matching of runs, chain reactions and combos, and the closing of gaps.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/sound_manager.h"
#include "game/ball.h"
#include "game/cool_chain.h"
#include "game/score_popup.h"
#include "level/bezier_path.h"
#include "particles/particle_manager.h"
#include "player/player_profile.h"

namespace {

constexpr float kSpacing = 32.0f;
constexpr int kEffectLayer = 13;

/// A ball that may join a run of colour c.
bool JoinsRun(const CBall* b, int c) {
    return b->IsAlive() && IsOrdinaryKind(b->kind) && b->ColourIndex() == c;
}

}  // namespace

// --- insertion -------------------------------------------------------------------------------

InsertResult CCoolChain::Insert(CBall* shot, CBall* hit) {
    if (!shot || !hit || shot == hit || shot->chain || hit->chain != this || !path)
        return InsertResult::Invalid;
    shot->chain = this;
    const Vec2 p = path->PointAt(WrapDistance(hit->distance));
    const Vec2 u = Vec2Normalize(Vec2{shot->x - p.x, shot->y - p.y});
    const Vec2 t = Vec2Normalize(path->TangentAt(WrapDistance(hit->distance)));
    const float e = u.x * t.x + u.y * t.y;

    Vec2 slot;
    if (e >= 0.0f) {
        // The front half: the shot joins ahead of the hit ball. A special ball touching it
        // there refuses the shot, except the boss's head, which lets it in between.
        const CBall* ahead = hit->next;
        if (ahead && ahead->kind > 127u && ahead->kind != BallKind::BossHead && hit->gap < 0.1f) {
            shot->chain = nullptr;
            return InsertResult::RefusedAhead;
        }
        LinkAfter(shot, hit);
        slot = path->PointAt(WrapDistance(shot->prev->distance + kSpacing));
    } else {
        const CBall* behind = hit->prev;
        if (behind && behind->kind > 127u && behind->gap < 0.1f) {
            shot->chain = nullptr;
            return InsertResult::RefusedBehind;
        }
        LinkBefore(shot, hit);
        slot = Vec2{hit->x, hit->y};
    }
    shot->insertion.offset = Vec2{shot->x - slot.x, shot->y - slot.y};
    shot->insertion.remaining = shot->insertion.initial = Vec2Length(shot->insertion.offset);
    shot->insertion.step = 0.0f;
    return InsertResult::Inserted;
}

void CCoolChain::LinkAfter(CBall* shot, CBall* hit) {
    shot->segmentStart = false;
    shot->driven = false;
    shot->gap = hit->gap;
    hit->gap = 0.0f;
    shot->distance = hit->distance + kSpacing;
    shot->speed = hit->speed;
    shot->prev = hit;
    shot->next = hit->next;
    if (hit->next)
        hit->next->prev = shot;
    else
        lead = shot;
    hit->next = shot;
}

void CCoolChain::LinkBefore(CBall* shot, CBall* hit) {
    shot->segmentStart = false;
    shot->driven = false;
    shot->gap = 0.0f;
    shot->speed = hit->speed;
    shot->distance = hit->distance - kSpacing;
    shot->prev = hit->prev;
    shot->next = hit;
    if (hit->prev)
        hit->prev->next = shot;
    else
        rear = shot;
    hit->prev = shot;
    if (hit->segmentStart) {
        shot->segmentStart = true;
        shot->distance = hit->distance;
        shot->speed = hit->speed;
        shot->driven = hit->driven;
        hit->segmentStart = false;
        hit->driven = false;
    }
    // A Gold ball stands where it is: it stays the start of a segment of its own.
    if (hit->IsGold()) hit->segmentStart = true;
}

Vec2 CCoolChain::BallPathPosition(CBall* ball, float* d) const {
    const InsertAnimation& slide = ball->insertion;
    if (slide.remaining <= 1.0f) {
        *d += ball->gap + kSpacing;
        return Vec2{ball->x, ball->y};  // PlaceBall has just put it at its distance
    }
    // A sliding ball takes its room gradually, pushing the balls ahead as it slides in.
    const float f = slide.initial > 0.0f ? slide.remaining / slide.initial : 0.0f;
    *d += ball->gap + std::max(0.0f, kSpacing - slide.remaining);
    Vec2 slot;
    if (ball->prev && ball->next && !ball->next->segmentStart)
        slot = path->PointAt(WrapDistance(ball->prev->distance + ball->prev->gap + kSpacing));
    else
        slot = path->PointAt(WrapDistance(ball->distance));
    return Vec2{slot.x + f * slide.offset.x, slot.y + f * slide.offset.y};
}

// --- matching --------------------------------------------------------------------------------

void CCoolChain::CheckMatch(CBall* ball) {
    MatchAt(ball, true);
}

bool CCoolChain::MatchAt(CBall* ball, bool removeDead) {
    if (!ball || ball->chain != this) return false;
    if (!ball->matchArmed) {
        ball->matchArmed = true;
        return false;
    }
    // A ball that already burst in this frame (still linked until the dead are removed) takes
    // no part in another match, so no ball bursts, scores or counts twice.
    if (!ball->IsAlive() || IsBonusKind(ball->kind)) return false;

    const int c = ball->ColourIndex();
    thread_local std::vector<CBall*> run;
    run.clear();
    run.push_back(ball);
    for (CBall* b = ball->next; b && !b->segmentStart && JoinsRun(b, c); b = b->next)
        run.push_back(b);
    for (CBall* b = ball; !b->segmentStart && b->prev && JoinsRun(b->prev, c); b = b->prev)
        run.push_back(b->prev);
    const int n = static_cast<int>(run.size());
    if (n < 3) return false;

    for (CBall* b : run) b->Burst(BurstMatch);
    ShowScorePopup(scene, ball->x, ball->y,
                   static_cast<int>(static_cast<float>((ball->combo + 1) * n) * 100.0f));
    ++burstSoundCounter;
    char sound[32];
    std::snprintf(sound, sizeof sound, "BALL_EXPLODE%i", std::min(burstSoundCounter, 5));
    GetSoundManager()->PlaySound(sound);
    for (CBall* b : run) {
        if (markedBall == b) markedBall.Reset();  // matched in time: no boss shot
        if (!b->recoloured) AddKills(BurstMatch, 1);
    }
    if (!CheckChainReaction(ball)) EndCombo(ball);
    if (removeDead) RemoveDead();
    return true;
}

bool CCoolChain::CheckChainReaction(CBall* ball) {
    if (!ball) return false;
    if (!ball->matchArmed) {
        ball->matchArmed = true;
        return false;
    }
    if (IsBonusKind(ball->kind)) return false;

    // The first live balls on both sides of the hole. A hole that reaches either end of the
    // chain closes on nothing.
    CBall* front = ball;
    while (front->next && !front->IsAlive()) front = front->next;
    CBall* back = ball;
    while (back->prev && !back->IsAlive()) back = back->prev;
    if (!front->IsAlive() || !back->IsAlive() || front == back) return false;

    const int c = front->ColourIndex();
    int count = 0;
    for (CBall* b = front; b && JoinsRun(b, c); b = b->next) ++count;
    int behind = 0;
    for (CBall* b = back; b && JoinsRun(b, c); b = b->prev) ++behind;
    if (behind < 1 || count + behind < 3) return false;
    front->combo = ball->combo + 1;
    return true;
}

void CCoolChain::EndCombo(CBall* ball) {
    if (burstSoundCounter >= 3) GetSoundManager()->PlaySound("COMBO");
    const int r = ball->combo + 1;
    if (r >= 4) SprayCoins(ball->x, ball->y, r - 3);
    CPlayerProfile& profile = GetPlayerProfile();
    profile.maxCombo = std::max(profile.maxCombo, r);
    if (r >= 3) {
        char name[40];
        std::snprintf(name, sizeof name, "Particles//combo_%ix.prs", std::min(r, 6));
        GetParticleManager()->CreateParticleSystem(name, kEffectLayer, 400.0f, 300.0f);
    }
}

void CCoolChain::CloseGaps() {
    if (!rear) return;
    for (CBall* s = rear->next; s; s = s->next) {
        if (!s->segmentStart) continue;
        CBall* p = s->prev;
        if (!(p->gap < 1.0f) || p->IsGold() || s->IsGold()) continue;
        CBall* behindStart = p;
        while (!behindStart->segmentStart && behindStart->prev) behindStart = behindStart->prev;
        behindStart->speed = s->speed * 0.5f;
        s->segmentStart = false;
        s->driven = false;
        p->gap = 0.0f;
        if (p->ColourIndex() == s->ColourIndex()) {
            if (s->skipJunctionMatch)
                s->skipJunctionMatch = false;
            else
                MatchAt(s, false);
        } else {
            s->skipJunctionMatch = false;
        }
    }
    RemoveDead();
}

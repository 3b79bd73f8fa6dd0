#include "game/cool_chain.h"

#include <algorithm>
#include <cmath>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/random.h"
#include "game/ball.h"
#include "game/scorpion.h"
#include "game/snake_part.h"
#include "level/bezier_path.h"
#include "level/level_table.h"
#include "particles/particle_system.h"

namespace {

constexpr float kSpacing = 32.0f;
/// Balls this close to the end of a normal path are drawn under the scenery (the well).
constexpr float kWellMargin = 72.0f;
/// Segment values above this mark stretches where a ball cannot be hit.
constexpr float kHiddenValue = 90.0f;

template <class T>
CGameObject* HandleObject(const CWeakHandle<T>& h) {
    return h.Get();
}

}  // namespace

float SpeedAt(const DifficultyParams& params, float pathLength, float f) {
    if (!(pathLength > 0.0f)) return params.END_SPEED;  // a path without length is all end
    f = std::min(f, 1.0f);
    const float a = static_cast<float>(params.FON_DISTANCE_FOR_NORMAL_SPEED) / pathLength;
    if (a > 0.0f && f < a) {
        const float t = f / a;
        return params.NORMAL_SPEED * t + params.BEGIN_SPEED * (1.0f - t);
    }
    if (a >= 1.0f) return params.NORMAL_SPEED;  // the first stretch reaches the end
    const float from = std::max(a, 0.0f);
    const float t = (f - from) / (1.0f - from);
    return params.END_SPEED * t + params.NORMAL_SPEED * (1.0f - t);
}

CCoolChain::CCoolChain(CScene* owner) : CSceneChain(owner) {
    type = TypeCoolChain;
    CreateLavaRunner();
}

CCoolChain::~CCoolChain() {
    // The chain's own scene objects go with it: a level that rebuilds its chains must not keep
    // the old boss's body or lava runner on screen.
    for (CWeakHandle<CSnakePart>* part :
         {&headPart, &frontPart, &tailParts[0], &tailParts[1], &tailParts[2], &tailParts[3]})
        if (CGameObject* o = HandleObject(*part)) o->Kill();
    if (CGameObject* o = HandleObject(lavaRunner)) o->Kill();
    for (CBall* b = rear; b;) {
        CBall* following = b->next;
        b->chain = nullptr;
        b = following;
    }
    rear = lead = nullptr;
}

void CCoolChain::Init(CBezierPath* chainPath, int index, int count, float speed, float offset,
                      int savedIndex) {
    path = chainPath;
    chainIndex = index;
    ballCount = count;
    beginSpeed = speed;
    startOffset = offset;
    pathIndex = savedIndex;
    Setup();
}

const DifficultyParams& CCoolChain::Params() const {
    return GetCurrentLevel().GetDifficultyParams();
}

float CCoolChain::PathLength() const {
    return path ? path->TotalLength() : 0.0f;
}

ObjectMessage* CCoolChain::Update(FrameInput* input) {
    return RunFrame(input);
}

void CCoolChain::Post(ChainEvent event, int code) {
    message.enabled = 1;
    message.posted = 1;
    message.senderParam = param;
    message.senderState = state;
    message.messageClass = ChainStatus;
    message.value = event;
    message.code = code;
    message.extra = 1;
}

ObjectMessage* CCoolChain::RunFrame(FrameInput* input) {
    message.posted = 0;
    ShowSnakeParts(isBossChain && rear != nullptr);
    if (rear) {
        rearDistance = rear->distance;
        rearX = rear->x;
        rearY = rear->y;
    }
    CGameObject::Update(input);
    const float dt = (step < 0.0f || step > 1.0f) ? 0.0f : step;
    bossStep = dt;
    bossCycleRan = false;
    for (ChainTimer* t : {&backTimer, &stopTimer, &recolourTimer}) {
        t->now += dt;
        (void)t->Expired();
    }
    if (input) time = input->time;
    RunLava(dt);
    if (rear) {
        float move = 0.0f;
        if (!firstUpdate) {
            UpdateSegmentSpeeds(dt);
            move = dt;
        }
        MoveBalls(move);
        CloseGaps();
        KeepGoldSpacing();
        CheckPathEnd();
        UpdateFreezeSources(time, dt);
        UpdateGold(dt);
        TriggerSuperBonus();
        PlaceSnakeParts();
        firstUpdate = false;
    } else {
        Post(ChainEmpty, 0);
    }
    return &message;
}

// --- timers ----------------------------------------------------------------------------------

void CCoolChain::StartStop(float seconds) {
    stopTimer.Begin(seconds);
    stopAnchor = rear;
}

void CCoolChain::StartBack(float seconds, float speed) {
    stopTimer.active = false;
    backTimer.Begin(seconds);
    backTarget = 3.0f * speed;
}

void CCoolChain::StartRush(float speed) {
    backTimer.Begin(10.0f);
    backTarget = speed;
}

// --- questions -------------------------------------------------------------------------------

int CCoolChain::BallCount() const {
    int n = 0;
    for (const CBall* b = rear; b; b = b->next) ++n;
    return n;
}

float CCoolChain::LeadDistance() const {
    return lead ? lead->distance : -1000.0f;
}

Vec2 CCoolChain::LeadPosition() const {
    return lead ? Vec2{lead->x, lead->y} : Vec2{-1000.0f, -1000.0f};
}

float CCoolChain::LeadFraction() const {
    const float length = PathLength();
    if (!lead || !(length > 0.0f)) return 0.0f;
    float d = lead->distance;
    if (d > length) d = std::fmod(d, length);
    if (d < 0.0f) d = 0.0f;
    return d / length;
}

bool CCoolChain::IsCleared() {
    bool cleared = rear == nullptr;
    if (!cleared) {
        bool onlySpecial = true;
        for (const CBall* b = rear; b && onlySpecial; b = b->next)
            if (b->IsAlive() && !IsSpecialKind(b->kind)) onlySpecial = false;
        if (onlySpecial) {
            rear->driven = false;  // the chain stops
            cleared = true;
        } else {
            cleared = isBossChain && BallCount() == 1;
        }
    }
    if (cleared && isBossChain) {
        ShowSnakeParts(false);
        if (rear) KillAndRemove(rear, BurstMatch);
    }
    return cleared;
}

bool CCoolChain::IsTooLong() const {
    if (!rear || BallCount() < 3) return false;
    return lead->distance - rear->distance > PathLength() - 96.0f;
}

CBall* CCoolChain::SegmentEnd(CBall* ball) const {
    if (!ball) return nullptr;
    while (ball->next && !ball->next->segmentStart) ball = ball->next;
    return ball;
}

float CCoolChain::WrapDistance(float d) const {
    const float length = PathLength();
    if (!isBossChain || !(length > 0.0f)) return d;
    return std::fmod(d, length);
}

template <class Pred>
CBall* CCoolChain::RandomPick(Pred pred) const {
    int count = 0;
    for (CBall* b = rear; b; b = b->next)
        if (pred(b)) ++count;
    if (count == 0) return nullptr;
    int pick = RandomNext() % count;
    for (CBall* b = rear; b; b = b->next)
        if (pred(b) && pick-- == 0) return b;
    return nullptr;
}

CBall* CCoolChain::RandomBall() const {
    return RandomPick([](const CBall*) { return true; });
}

CBall* CCoolChain::RandomEnteredBall() const {
    return RandomPick([](const CBall* b) { return b->distance > 0.0f; });
}

CBall* CCoolChain::RandomColouredBall() const {
    return RandomPick([](const CBall* b) { return b->IsAlive() && IsOrdinaryKind(b->kind); });
}

CBall* CCoolChain::RandomKindlessBall() const {
    return RandomPick([](const CBall* b) { return b->kind == 0; });
}

CBall* CCoolChain::RandomCarrierBall() const {
    return RandomPick([](const CBall* b) { return b->pendingBonus != 0; });
}

int CCoolChain::RandomColour() const {
    // Coin balls are ordinary but have no colour: a paint or bomb colour taken from one would
    // be -1, a shift count and a file number that do not exist.
    const CBall* b = RandomPick([](const CBall* c) {
        return c->IsAlive() && IsOrdinaryKind(c->kind) && c->ColourIndex() >= 0;
    });
    return b ? b->ColourIndex() : 1;
}

// --- the list --------------------------------------------------------------------------------

void CCoolChain::RemoveDead() {
    CBall* b = rear;
    rear = lead = nullptr;
    CBall* last = nullptr;  // the last live ball so far
    bool startNext = true;  // the next live ball starts a segment
    bool passDriven = false;
    while (b) {
        CBall* following = b->next;
        if (!b->IsAlive()) {
            startNext = true;
            if (b->driven) passDriven = true;
            if (markedBall == b) markedBall.Reset();
            if (goldBall == b) goldBall.Reset();
            if (stopAnchor == b) stopAnchor.Reset();
            b->next = b->prev = nullptr;
            b->chain = nullptr;
        } else {
            if (startNext) {
                b->segmentStart = true;
                // The hole becomes the gap before this ball.
                if (last) last->gap = b->distance - last->distance - kSpacing;
            }
            if (passDriven) {
                b->driven = true;
                if (stopAnchor || stopTimer.active) stopAnchor = b;
                passDriven = false;
            }
            startNext = false;
            b->prev = last;
            if (last)
                last->next = b;
            else
                rear = b;
            lead = b;
            last = b;
        }
        b = following;
    }
    if (lead) {
        lead->next = nullptr;
        lead->gap = 0.0f;
    }
}

void CCoolChain::DetachBall(CBall* ball) {
    if (!ball || ball->chain != this) return;
    // As RemoveDead for this one ball: the ball after it starts a segment and takes over its
    // driven flag.
    CBall* before = ball->prev;
    CBall* after = ball->next;
    if (before)
        before->next = after;
    else
        rear = after;
    if (after)
        after->prev = before;
    else
        lead = before;
    if (after) {
        after->segmentStart = true;
        if (ball->driven) after->driven = true;
        if (before) before->gap = after->distance - before->distance - kSpacing;
    } else if (before) {
        before->gap = 0.0f;
    }
    if (markedBall == ball) markedBall.Reset();
    if (goldBall == ball) goldBall.Reset();
    if (stopAnchor == ball) stopAnchor = ball->driven ? after : nullptr;
    ball->next = ball->prev = nullptr;
    ball->chain = nullptr;
}

void CCoolChain::BurstAll() {
    for (CBall* b = rear; b;) {
        CBall* following = b->next;
        b->Burst(BurstSilent);
        b = following;
    }
    RemoveDead();
}

void CCoolChain::PlaceBall(CBall* ball, float d) {
    ball->distance = d;
    if (!path) {
        ball->SetPosition(kOffPath, kOffPath);
        return;
    }
    const float w = WrapDistance(d);
    ball->tangent = Vec2Normalize(path->TangentAt(w));
    const Vec2 p = path->PointAt(w);
    ball->SetPosition(p.x, p.y);
}

// --- motion ----------------------------------------------------------------------------------

void CCoolChain::UpdateSegmentSpeeds(float dt) {
    // A segment cannot move with a Frozen or Gold ball in it, nor while it touches a segment
    // ahead that cannot move: worked out from the lead backwards, then applied from the rear.
    struct Segment {
        CBall* start;
        bool canMove;
    };
    thread_local std::vector<Segment> segments;
    segments.clear();
    for (CBall* b = rear; b; b = b->next)
        if (b->segmentStart || b == rear) segments.push_back(Segment{b, true});
    for (std::size_t i = segments.size(); i-- > 0;) {
        bool can = true;
        CBall* end = segments[i].start;
        for (CBall* b = segments[i].start;; b = b->next) {
            if (b->IsFrozen() || b->IsGold()) can = false;
            end = b;
            if (!b->next || b->next->segmentStart) break;
        }
        if (can && end->next && end->gap < 1.0f && i + 1 < segments.size())
            can = segments[i + 1].canMove;
        segments[i].canMove = can;
    }
    for (const Segment& s : segments) {
        UpdateSegmentSpeed(s.start, s.canMove, dt);
        for (CBall* b = s.start->next; b && !b->segmentStart; b = b->next)
            b->speed = s.start->speed;
    }
}

void CCoolChain::UpdateSegmentSpeed(CBall* start, bool canMove, float dt) {
    if (!canMove || (stopTimer.active && start->driven) || recolourTimer.active) {
        start->speed = 0.0f;
        return;
    }
    if (backTimer.active) {
        ApproachSqrt(&start->speed, backTarget, 0, dt);
        return;
    }
    if (start->driven) {
        const float length = PathLength();
        const CBall* last = SegmentEnd(start);
        const float f = length > 0.0f ? last->distance / length : 1.0f;
        ApproachSqrt(&start->speed, TargetSpeedAt(f), 0, dt);
        return;
    }
    start->speed = AttractsAcrossGap(start) ? SegmentPullSpeed(start) : 0.0f;
}

float CCoolChain::TargetSpeedAt(float f) {
    f = std::min(f, 1.0f);
    if (isBossChain) return UpdateBossCycle(f);
    return SpeedAt(Params(), PathLength(), f);
}

bool CCoolChain::AttractsAcrossGap(const CBall* start) const {
    // Without a ball behind there is nothing to pull towards: a rear segment that lost its
    // driven flag (only special balls left) stands.
    const CBall* behind = start->prev;
    if (!behind) return false;
    if (IsAbovePlainColour(start->kind) || IsAbovePlainColour(behind->kind)) return true;
    return start->ColourIndex() == behind->ColourIndex();
}

float CCoolChain::SegmentPullSpeed(const CBall* start) const {
    const int c = start->ColourIndex();
    int n = 1;
    for (const CBall* b = start->next; b && b->ColourIndex() == c; b = b->next) ++n;
    for (const CBall* b = start->prev; b && b->ColourIndex() == c; b = b->prev) ++n;
    if (start->speed > 0.0f) return 0.0f;
    return start->speed - 5.0f * static_cast<float>(n);
}

void CCoolChain::MoveBalls(float moveStep) {
    const float length = PathLength();
    float d = 0.0f;
    float running = 0.0f;  // where a follower of the previous ball would stand
    float segmentSpeed = 0.0f;
    CBall* before = nullptr;
    for (CBall* b = rear; b; b = b->next) {
        b->gap = 0.0f;
        if (b->segmentStart || !before) {
            d = b->distance + b->speed * moveStep;
            if (before) {
                // A segment never runs into the one behind it: where they would overlap it is
                // pushed (or stopped) at touching distance, and CloseGaps joins the two. A Gold
                // ball keeps its place.
                if (d < running && !b->IsGold() && !before->IsGold()) d = running;
                before->gap = d - before->distance - kSpacing;
            }
            segmentSpeed = b->speed;
        }
        b->speed = segmentSpeed;
        PlaceBall(b, d);
        const Vec2 p = BallPathPosition(b, &d);
        running = d;
        b->SetPosition(p.x, p.y);
        b->CarryEffects();

        // Layers: under the scenery where the path's segment value is positive, and near the
        // end of a normal path (the well).
        float ahead = d;
        if (looped && length > 0.0f) ahead = std::fmod(ahead, length);
        float a = path ? path->SegmentValueAt(ahead) : 0.0f;
        const float behindValue = path ? path->SegmentValueAt(ahead - kSpacing) : 0.0f;
        if (!looped && d > length - kWellMargin) a = 10.0f;
        const bool under = a > 0.0f;
        scene->SetLayer(b, under ? kBallUnderLayer : kBallLayer);
        if (CParticleSystem* s = b->bonusSparkle.Get())
            scene->SetLayer(s, under ? kBallUnderLayer : kBallLayer);
        if (CParticleSystem* e = b->kindEffect.Get())
            scene->SetLayer(e, under ? kBallUnderLayer + 1 : kBallLayer + 1);
        b->hittable = a <= kHiddenValue && behindValue <= kHiddenValue;
        before = b;
    }
    if (isBossChain && IsTooLong()) KillAndRemove(lead->IsGold() ? rear : lead, BurstMatch);
}

void CCoolChain::CheckPathEnd() {
    if (!rear) {
        Post(ChainEmpty, 0);
        return;
    }
    if (isBossChain) return;
    const float length = PathLength();
    if (rear->distance > length) {
        Post(ChainDrained, chainIndex);
        BurstAll();
    } else if (lead->distance > length) {
        Post(ChainAtWell, 0);
    }
}

// --- kills -----------------------------------------------------------------------------------

void CCoolChain::AddKills(int mode, int count) {
    if (mode == 0 || mode == 2) return;
    for (int i = 0; i < count; ++i) killTimes.push_back(time);
}

void CCoolChain::KillAndRemove(CBall* ball, int mode) {
    if (!ball) return;
    if (markedBall == ball) {
        // The boss's marked ball is torn out and fired instead; it still counts as a kill.
        FireBossShot();
        AddKills(BurstMatch, 1);
        return;
    }
    ball->Burst(mode | BurstMatch);
    AddKills(mode | BurstMatch, 1);
    RemoveDead();
}

void CCoolChain::KillBallInPlace(CBall* ball) {
    if (!ball) return;
    // The marked ball is torn out by its shot: it is not burst a second time, and counts once.
    if (markedBall == ball) FireBossShot();
    if (ball->IsAlive()) ball->Burst(BurstMatch);
    AddKills(BurstMatch, 1);
}

CCoolChain* GetCoolChain(const CScene* scene, int index) {
    return scene ? dynamic_cast<CCoolChain*>(scene->GetChain(index)) : nullptr;
}

// The boss chain: its cycle of accelerating, cruising and braking, the marked ball and its
// shot, the snake parts over the chain, and the coin spray at the end of a long combo.
#include <algorithm>
#include <cmath>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/random.h"
#include "engine/sound_manager.h"
#include "game/ball.h"
#include "game/cool_chain.h"
#include "game/fire_ball.h"
#include "game/one_lightning.h"
#include "game/pickup.h"
#include "game/snake_part.h"
#include "level/bezier_path.h"
#include "level/level_table.h"
#include "player/player_profile.h"

namespace {

constexpr float kSpacing = 32.0f;
constexpr int kBossWorld = 12;
constexpr int kPartLayer = 12;
constexpr float kHeadLead = 27.0f;

bool InBossWorld() {
    return GetPlayerProfile().currentLevel.world == kBossWorld;
}

/// The rate of a phase: (k - 1) x A x 0.2 + v / A with k 0 or 1 drawn at random. A level
/// without an acceleration time, or whose draw would give no positive rate, takes v / A or v
/// itself, so that every phase of the cycle comes to its end.
float PhaseRate(float v, float a) {
    if (!(a > 0.0f)) return std::max(v, 1.0f);
    const int k = static_cast<int>(Random01() * 2.0f);
    const float rate = static_cast<float>(k - 1) * a * 0.2f + v / a;
    if (rate > 0.0f && std::isfinite(rate)) return rate;
    return std::max(v / a, 1e-3f);
}

}  // namespace

float CCoolChain::UpdateBossCycle(float) {
    // While a new wave catches up with the boss two segments are driven: both follow the one
    // cycle, which runs once a frame.
    if (bossCycleRan) return bossSpeed;
    bossCycleRan = true;
    const DifficultyParams& p = Params();
    const float n = p.NORMAL_SPEED;
    const float a = p.BOSS_TIME_ACCELERATION;
    const float dt = bossStep;
    const int balls = BallCount();
    // The boss hurries its cycle as it loses balls, by the square root of the share lost.
    const float ratio = (ballCount > 0 && balls > 0)
                            ? static_cast<float>(ballCount) / static_cast<float>(balls)
                            : 1.0f;
    const float q = dt * std::sqrt(ratio);

    if (lead && lead->distance <= 0.0f) bossState = 0;
    switch (bossState) {
        case 0:
            bossSpeed = 5.0f * n;
            if (rear && rear->distance >= 100.0f) bossState = 1;
            break;
        case 1:
        case 2:
            if (bossState == 1) {
                bossRate = PhaseRate(n, a);
                bossState = 2;
            }
            bossSpeed += bossRate * q;
            if (bossSpeed >= n) bossState = 3;
            break;
        case 3:
        case 4:
            if (bossState == 3) {
                bossWait = RandomInRange(FloatRange{p.BOSS_TIME_CREISER, p.BOSS_TIME_CREISER_MAX});
                bossState = 4;
            }
            bossSpeed = n;
            bossWait -= q;
            if (bossWait <= 0.0f) bossState = 5;
            break;
        case 5:
        case 6: {
            if (bossState == 5) {
                bossRate = PhaseRate(bossSpeed, a);
                MarkBossBall();
                bossState = 6;
            }
            bossSpeed -= bossRate * q;
            if (CBall* m = markedBall.Get()) {
                m->jitterAmp = n > 0.0f ? std::clamp(1.0f - bossSpeed / n, 0.0f, 1.0f) : 1.0f;
            } else {
                bossState = 1;  // the marked ball was matched in time
                break;
            }
            if (bossSpeed <= 0.0f) bossState = 7;
            break;
        }
        case 7: {
            bossCooldown = 0.0f;
            if (CBall* m = markedBall.Get()) {
                const std::uint32_t c = m->kind;
                if (c == BallKind::Colour4 || c == BallKind::Colour5)
                    bossCooldown = 1.5f;
                else if (c == BallKind::Colour1 || c == BallKind::Colour2 ||
                         c == BallKind::Colour3 || c == BallKind::Colour6 ||
                         c == BallKind::Colour7 || c == BallKind::Coin)
                    bossCooldown = 0.1f;
                FireBossShot();
            }
            bossState = 8;
            break;
        }
        case 8:
            bossCooldown -= dt;
            if (bossCooldown < 0.0f) bossState = 1;
            break;
        default:
            bossState = 0;
            break;
    }
    return bossSpeed;
}

void CCoolChain::MarkBossBall() {
    const int count = BallCount();
    if (count < 2) return;
    int i = RandomNext() % (count - 1);
    CBall* b = rear;
    while (i-- > 0 && b->next) b = b->next;
    if (b == lead) return;
    markedBall = b;
    b->AttachBossMark();
    GetSoundManager()->PlaySound("BOSS_SHAR");
}

void CCoolChain::FireBossShot() {
    CBall* m = markedBall.Get();
    markedBall.Reset();
    // A marked ball that an effect has burst already (still linked until the dead go) fires
    // nothing and is not burst a second time.
    if (!m || m->chain != this || !m->IsAlive()) return;
    const float mx = m->x;
    const float my = m->y;
    const std::uint32_t c = m->kind & 0xFFu;
    m->jitterAmp = 0.0f;
    m->Burst(BurstEffect);
    if (m->IsAlive()) {
        // A bonus ball would only light its fuse: the torn-out ball goes for good.
        m->pendingBonus = 0;
        m->Burst(BurstSilent);
    }
    if (m->next) m->next->matchArmed = false;
    RemoveDead();
    SoundManagerPlay("BOSS_SHOT_1");

    auto fire = [this, mx, my, c](int variant) {
        CGameObject* o = scene->CreateObject(kBossShotLayer, TypeFireBall, 0);
        if (auto* f = dynamic_cast<CFireBall*>(o))
            f->Launch(mx, my, static_cast<int>(c), variant);
        else if (o)
            o->state = -1;
    };
    if (c & BallKind::Colour6) {
        fire(0);
        fire(2);
        SoundManagerPlay("BOSS_SHOT_5");
    } else if (c & BallKind::Colour7) {
        fire(0);
        fire(2);
        fire(1);
        SoundManagerPlay("BOSS_SHOT_6");
    } else if (c & BallKind::Colour5) {
        CGameObject* o = scene->CreateObject(kBossShotLayer, TypeOneLightning, 0);
        if (auto* bolt = dynamic_cast<COneLightning*>(o))
            bolt->Init(mx, my, 0.0f);
        else if (o)
            o->state = -1;
        SoundManagerPlay("BOSS_SHOT_4");
    } else if (c & BallKind::Colour4) {
        fire(1);
        SoundManagerPlay("BOSS_SHOT_7");
    } else {
        fire(1);
        if (c & 0x01u) SoundManagerPlay("BOSS_SHOT_1");
        if (c & 0x02u) SoundManagerPlay("BOSS_SHOT_2");
        if (c & 0x04u) SoundManagerPlay("BOSS_SHOT_3");
    }
}

void CCoolChain::SoundManagerPlay(const char* name) {
    GetSoundManager()->PlaySound(name);
}

void CCoolChain::CreateSnakeParts() {
    bossState = 0;
    // Only a boss chain shows a body; other chains would keep theirs hidden for good.
    if (!isBossChain || !scene) return;
    auto make = [this](int kind) -> CSnakePart* {
        CGameObject* o = scene->CreateObject(kPartLayer, TypeSnakePart, 0);
        auto* part = dynamic_cast<CSnakePart*>(o);
        if (!part) {
            if (o) o->state = -1;
            return nullptr;
        }
        part->Init(kind);
        part->SetVisible(0);
        return part;
    };
    frontPart = InBossWorld() ? make(static_cast<int>(SnakePartKind::Front)) : nullptr;
    headPart = make(static_cast<int>(SnakePartKind::Head));
    for (auto& t : tailParts) t = make(static_cast<int>(SnakePartKind::Tail));
}

void CCoolChain::ShowSnakeParts(bool v) {
    for (auto& t : tailParts)
        if (CSnakePart* p = t.Get()) p->SetVisible(v ? 1 : 0);
    if (CSnakePart* h = headPart.Get()) h->SetVisible(v ? 1 : 0);
    // The front piece is shown only where it is placed; a beaten boss leaves no wing behind.
    if (!v)
        if (CSnakePart* f = frontPart.Get()) f->SetVisible(0);
}

float CCoolChain::LoopDistance(float d) const {
    // On the loop a distance past the end comes round to its start; a path without length has
    // no lap to take off (and must not keep the boss subtracting it for ever).
    const float length = PathLength();
    if (!(length > 0.0f) || d <= length) return d;
    const float r = std::fmod(d, length);
    return std::isfinite(r) ? r : 0.0f;
}

void CCoolChain::PlaceSnakeParts() {
    if (!looped || !path || !lead) return;
    const bool bossWorld = InBossWorld();
    const Vec2 look = input ? Vec2{input->launcherX, input->launcherY} : Vec2{};
    const int n = bossWorld ? 3 : 4;
    auto layerAt = [this](float d) {
        return path->SegmentValueAt(LoopDistance(d)) > 0.0f ? kBallUnderLayer : kBallLayer;
    };
    for (int i = 0; i < n; ++i) {
        CSnakePart* t = tailParts[i].Get();
        if (!t) continue;
        t->sourceY = t->height * static_cast<float>(i);
        t->SetVisible(1);
        float d;
        if (!bossWorld && i == 0) {
            d = lead->distance;
            if (lead->prev) lead->prev->SetVisible(1);
            lead->SetVisible(0);
        } else {
            d = rear->distance - kSpacing * static_cast<float>(bossWorld ? i + 1 : i);
        }
        d = LoopDistance(d);
        const Vec2 p = path->PointAt(d);
        const Vec2 tan = path->TangentAt(d);
        t->SetPathPoint(p.x, p.y, tan.x, tan.y, 0.0f, 0.0f);
        scene->SetLayer(t, layerAt(d + kSpacing));
    }
    if (bossWorld) {
        // Three tail pieces follow the boss here; the fourth is never placed and stays hidden.
        if (CSnakePart* spare = tailParts[3].Get()) spare->SetVisible(0);
        if (CSnakePart* f = frontPart.Get()) {
            if (lead->prev) {
                lead->SetVisible(0);
                f->SetVisible(1);
                const Vec2 tan = path->TangentAt(LoopDistance(lead->distance));
                f->SetPathPoint(lead->x, lead->y, tan.x, tan.y, look.x, look.y);
            } else {
                f->SetVisible(0);
            }
        }
    }
    if (CSnakePart* h = headPart.Get()) {
        h->SetVisible(1);
        const Vec2 at = LeadPosition();
        // Near the end of a lap the head looks round the loop, not at the path's last point.
        const Vec2 tan = path->TangentAt(LoopDistance(lead->distance + kHeadLead));
        h->SetPathPoint(at.x, at.y, tan.x, tan.y, look.x, look.y);
        scene->SetLayer(h, layerAt(lead->distance + kSpacing));
    }
}

void CCoolChain::SprayCoins(float x, float y, int count) {
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(RandomNext() % 100) * 3.14159265f / 100.0f;
        ThrowPickup(scene, TypeCoin, x, y, 350.0f * std::cos(a), -350.0f * std::sin(a), 1);
    }
}

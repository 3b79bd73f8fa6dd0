/*
 * Flies a boss projectile from launch to the bottom line, steering it by its colour bit and
 * showing it only through a particle trail. Launch sets the start and leaves the velocity open;
 * the first Update picks it from the launcher's position and the difficulty values, and later ones
 * move, turn and test the catch box. A hit is reported through the returned message and does not
 * end the flight here. The trail is held weakly, so it is looked up again before use.
 */
#include "game/fire_ball.h"

#include <cmath>
#include <cstdio>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "game/ball_codes.h"
#include "game/pickup.h"
#include "level/level_table.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"

namespace {

constexpr float kFanDivisor = 1.7f;
constexpr float kBottomLine = 580.0f;

// Turns a vector by a quarter: (0, 100), straight down on screen, becomes (-100, 0), to the left.
Vec2 Turned90(Vec2 v) {
    return Vec2{-v.y, v.x};
}

}  // namespace

// The tests run from the lowest bit up, so a mask of 0x41 gets the red trail; 0x10 and 0x20 share
// the black one.
const char* FireBallTrailName(int colourBit) {
    if (colourBit & 0x01) return "Gonfig\\red_ball_boss.prs";
    if (colourBit & 0x02) return "Gonfig\\green_ball_boss.prs";
    if (colourBit & 0x04) return "Gonfig\\blue_ball_boss.prs";
    if (colourBit & 0x08) return "Gonfig\\yellow_ball_boss.prs";
    if (colourBit & 0x30) return "Gonfig\\black_ball_boss.prs";
    if (colourBit & 0x40) return "Gonfig\\turquoise_ball_boss.prs";
    return "Gonfig\\red_ball_boss.prs";
}

CFireBall::CFireBall(CScene* owner) : CEffect(owner) {
    type = TypeFireBall;
}

CFireBall::~CFireBall() {
    if (CParticleSystem* t = trail.Get()) t->Kill();
}

void CFireBall::Launch(float px, float py, int bit, int fan) {
    Init(std::string(), px, py, 64.0f, 64.0f);
    SetColor(0u);  // the projectile shows as its trail
    const bool known = (bit & 0x7F) != 0;
    trail = GetParticleManager()->CreateParticleSystem(FireBallTrailName(bit), kBossShotLayer,
                                                       known ? px : 0.0f, known ? py : 0.0f);
    variant = fan;
    colourBit = bit;
    state = 0;
    velocity = Vec2{};
    launched = false;
}

void CFireBall::AimAt(Vec2 target, float speed) {
    const Vec2 u = Vec2Normalize(Vec2{target.x - x, target.y - y});
    velocity = Vec2{u.x * speed, u.y * speed};
}

void CFireBall::Home(Vec2 target, float turn, float dt) {
    x += velocity.x * dt;
    y += velocity.y * dt;
    const float speed = Vec2Length(velocity);
    // The pull grows with the distance, and the rescaling below restores the speed, so only the
    // direction changes. With velocity (0, 200), turn 100 and a target 100 to the right, it adds
    // 20 sideways.
    const Vec2 v{velocity.x + (target.x - x) * turn * 0.002f,
                 velocity.y + (target.y - y) * turn * 0.002f};
    const Vec2 u = Vec2Normalize(v);
    velocity = Vec2{u.x * speed, u.y * speed};
}

void CFireBall::PostHit() {
    message.enabled = enabled;
    message.posted = 1;
    message.senderParam = param;
    message.senderState = state;
    message.messageClass = BossShotHit;
    message.value = 0;
    message.code = 0;
    message.extra = 1;
    message.sender = this;
}

ObjectMessage* CFireBall::Update(FrameInput* in) {
    if (state < 0) return CGameObject::Update(in);
    CEffect::Update(in);
    message.posted = 0;  // posted again below while the projectile stays in the catch box
    // Thirty picture rows a second, starting over each second: age 1.5 gives 45 % 30 = row 15.
    const int frameIndex = static_cast<int>(age * 30.0f) % 30;
    sourceY = height * static_cast<float>(frameIndex);
    const float dt = step > 0.0f ? step : 0.0f;
    const Vec2 l = in ? Vec2{in->launcherX, in->launcherY} : Vec2{x, y};
    const DifficultyParams& p = GetCurrentLevel().GetDifficultyParams();

    // An s of 170 gives (-100, 100) or (100, 100) on the diagonals and (0, 170) straight down.
    auto fanStart = [this](float s) {
        if (variant == 0)
            velocity = Vec2{-s / kFanDivisor, s / kFanDivisor};
        else if (variant == 2)
            velocity = Vec2{s / kFanDivisor, s / kFanDivisor};
        else
            velocity = Vec2{0.0f, s};
    };
    auto straight = [this, dt] {
        x += velocity.x * dt;
        y += velocity.y * dt;
    };

    // The whole mask is compared here, so 0x10 or a mix of bits takes the default: straight at the
    // launcher at speed 100.
    switch (colourBit) {
        case 0x01:
            if (!launched) AimAt(l, p.BOSS_RED_SPEED);
            straight();
            break;
        case 0x02:
            if (!launched) AimAt(l, p.BOSS_GREEN_SPEED);
            Home(l, p.BOSS_GREEN_DEGSEC, dt);
            break;
        case 0x04: {
            if (!launched) AimAt(l, p.BOSS_BLUE_SPEED);
            const float speed = Vec2Length(velocity);
            const Vec2 side = Turned90(velocity);
            // Adding a sideways part of 3 * dt and restoring the speed bends the path by about 3
            // radians a second; the extra 150 a second on y carries the curl downwards.
            const Vec2 u = Vec2Normalize(
                Vec2{velocity.x + 3.0f * dt * side.x, velocity.y + 3.0f * dt * side.y});
            velocity = Vec2{u.x * speed, u.y * speed};
            straight();
            y += 150.0f * dt;
            break;
        }
        case 0x08:
            if (!launched) {
                if (CParticleSystem* t = trail.Get()) t->dieWhenFinished = 0;
                fanStart(p.BOSS_YELLOW_SPEED);
            }
            Home(l, p.BOSS_YELLOW_DEGSEC, dt);
            break;
        case 0x20:
            if (!launched) fanStart(p.BOSS_BLACK_SPEED);
            Home(l, p.BOSS_BLACK_DEGSEC, dt);
            break;
        case 0x40:
            if (!launched) fanStart(p.BOSS_CYAN_SPEED);
            Home(l, p.BOSS_CYAN_DEGSEC, dt);
            break;
        default:
            if (!launched) AimAt(l, 100.0f);
            straight();
            break;
    }
    launched = true;

    if (in && InCatchBox(x, y, l.x, l.y)) {
        PostHit();
        const int c = ColourBitIndex(colourBit);
        // Index 0 to 6 picks file 1 to 7; other codes show no explosion.
        if (c >= 0 && c <= 6) {
            char name[48];
            std::snprintf(name, sizeof name, "Particles\\explodetrav_%i.prs", c + 1);
            GetParticleManager()->CreateParticleSystem(name, kBossShotLayer, x, y);
        }
        if (CParticleSystem* t = trail.Get()) t->StopEmitting();
    }
    if (y > kBottomLine) {
        // Kill drops the trail, so the return skips moving it; a hit posted above still goes out
        // with the message.
        Kill();
        return &message;
    }
    if (CParticleSystem* t = trail.Get()) t->SetOrigin(x, y);
    return &message;
}

void CFireBall::Kill(int) {
    if (CParticleSystem* t = trail.Get()) t->Kill();
    trail.Reset();
    state = -1;
}

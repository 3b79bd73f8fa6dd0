// The boss chain: its cycle of accelerating, cruising and braking, the marked ball and its
// shot, the snake parts over the chain, and the coin spray at the end of a long combo. The
// boss is not built yet: a boss chain follows the level's speed profile like any other and
// shows no parts.
#include <cmath>

#include "engine/object_type.h"
#include "engine/random.h"
#include "game/ball.h"
#include "game/cool_chain.h"
#include "game/pickup.h"
#include "level/bezier_path.h"
#include "level/level_table.h"

float CCoolChain::UpdateBossCycle(float f) {
    return SpeedAt(GetCurrentLevel().GetDifficultyParams(), path ? path->TotalLength() : 0.0f, f);
}

void CCoolChain::MarkBossBall() {}

void CCoolChain::FireBossShot() {}

void CCoolChain::CreateSnakeParts() {}

void CCoolChain::ShowSnakeParts(bool) {}

void CCoolChain::PlaceSnakeParts() {}

void CCoolChain::SprayCoins(float x, float y, int count) {
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(RandomNext() % 100) * 3.14159265f / 100.0f;
        ThrowPickup(scene, TypeCoin, x, y, 350.0f * std::cos(a), -350.0f * std::sin(a), 1);
    }
}

/*
 * Runs a coin from launch to catch or loss. Init sets its motion and starts a trail, Update
 * advances the flight and pays out on a catch, and Kill ends coin and trail together. A negative
 * state marks a finished coin.
 */
#include "game/coin.h"

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/sound_manager.h"
#include "game/pickup_flight.h"
#include "game/score_popup.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "player/player_profile.h"

namespace {
constexpr float kCoinSize = 29.0f;
}  // namespace

CCoin::CCoin(CScene* owner) : CPickup(owner) {
    type = TypeCoin;
}

CCoin::~CCoin() {
    if (CParticleSystem* t = trail.Get()) t->Kill();
}

void CCoin::Init(float px, float py, float vx, float vy, int withSound) {
    Create("Graphics\\Moneta.tga", kCoinSize, kCoinSize, 0);
    SetPosition(px, py);
    velocity = Vec2{vx, vy};
    acceleration = Vec2{0.0f, 100.8f};
    state = 0;
    SetVisible(1);
    trail = GetParticleManager()->CreateParticleSystem("Particles\\BonusMonetaDown.prs", layer - 1,
                                                       0.0f, 0.0f);
    if (withSound) GetSoundManager()->PlaySound("MONETA");
}

ObjectMessage* CCoin::Update(FrameInput* in) {
    if (state < 0) return CGameObject::Update(in);
    CDrawedObject::Update(in);
    const PickupStep s = StepPickup(this, trail.Get(), &velocity, acceleration, in);
    sourceX = 0.0f;
    // Each state is a row 29 high in the picture, so state 2 starts at 58.
    sourceY = static_cast<float>(state) * kCoinSize;
    if (s == PickupStep::Caught) {
        ShowScorePopup(scene, x, y, kPickupScore);
        GetSoundManager()->PlaySound("MONETA_ENTER");
        GetParticleManager()->CreateParticleSystem("Particles\\BonusMonetaEnter.prs", 13, x, y);
        GetPlayerProfile().coins += 1;
    }
    // Follows the reward in the same frame; the state it sets keeps a caught coin from paying
    // twice.
    if (s != PickupStep::Flying) Kill();
    return &message;
}

void CCoin::Kill(int) {
    if (CParticleSystem* t = trail.Get()) t->Kill();
    // Emptied so that the destructor does not kill the trail again.
    trail.Reset();
    state = -1;
}

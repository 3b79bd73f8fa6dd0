/*
 * Flies a crystal from where it is thrown until it is caught or lost. Start sets the picture,
 * motion and trail, and must run before the first Update, which leaves the movement to StepPickup
 * and acts on its result. A catch pays score and one crystal into the player profile; a catch and
 * a loss both end in Kill.
 */
#include "game/crystal.h"

#include <algorithm>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/random.h"
#include "engine/sound_manager.h"
#include "game/pickup_flight.h"
#include "game/score_popup.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "player/player_profile.h"

CCrystal::CCrystal(CScene* owner) : CPickup(owner) {
    type = TypeCrystal;
}

CCrystal::~CCrystal() {
    FadeOutTrail(trail.Get());
}

void CCrystal::Start(const char* picture, float size, float px, float py, float vx, float vy,
                     int c) {
    Create(picture, size, size, 0);
    SetPosition(px, py);
    velocity = Vec2{vx, vy};
    acceleration = Vec2{0.0f, 100.8f};
    // The colour is used as an atlas column, so the clamp keeps the source rectangle within
    // columns 0 to 6.
    colour = std::clamp(c, 0, 6);
    age = static_cast<float>(RandomNext() % 120);
    state = 0;
    SetVisible(1);
    trail = GetParticleManager()->CreateParticleSystem("Particles\\BonusCrystalDown.prs", 13, 0.0f,
                                                       0.0f);
    GetSoundManager()->PlaySound("CRYSTAL");
}

void CCrystal::Init(float px, float py, float vx, float vy, int c) {
    Start("Graphics\\AllKristals.tga", 32.0f, px, py, vx, vy, c);
}

ObjectMessage* CCrystal::Update(FrameInput* in) {
    if (state < 0) return CGameObject::Update(in);
    CDrawedObject::Update(in);
    const PickupStep s = StepPickup(this, trail.Get(), &velocity, acceleration, in);
    // Colour 3 at a width of 32 reads from x = 96; the row follows from the state, which Start
    // sets to 0.
    sourceX = static_cast<float>(colour) * width;
    sourceY = static_cast<float>(state) * height;
    if (s == PickupStep::Caught) {
        ShowScorePopup(scene, x, y, kPickupScore);
        GetSoundManager()->PlaySound("CRYSTAL_ENTER");
        GetParticleManager()->CreateParticleSystem("Particles\\BonusCrystalEnter.prs", 13, x, y);
        GetPlayerProfile().crystals += 1;
    }
    if (s != PickupStep::Flying) {
        // The handle is dropped before Kill, so the destructor finds no trail to fade.
        trail.Reset();
        Kill();
    }
    return &message;
}

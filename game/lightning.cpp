/*
 * Strikes balls of one or two chains at fixed times, bursting or shattering one ball per strike.
 * StartLightning creates the object and hands it to Init, which prepares one stopped particle line
 * per strike; Update then finds the strike whose window is open, asks ChainFor for the chain,
 * picks a ball and starts the line and a flash there. LightningStrikes and LightningLifetime must
 * stay in step, as both derive from the same clamped level.
 */
#include "game/lightning.h"

#include <algorithm>
#include <cstdio>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "game/ball.h"
#include "game/cool_chain.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "player/player_profile.h"

namespace {

constexpr float kStrikeSpacing = 0.2f;
constexpr float kStrikeWindow = 0.1f;
constexpr int kLineLayer = 14;
constexpr int kFlashLayer = 13;
constexpr int kLightningLayer = 3;

int ClampLevel(int level) {
    return std::clamp(level, 0, 3);
}

/// The scene slot that holds chain, or -1.
int SlotOf(const CScene* scene, const CCoolChain* chain) {
    if (!scene || !chain) return -1;
    for (int i = 0; i < 2; ++i)
        if (scene->GetChain(i) == chain) return i;
    return -1;
}

}  // namespace

// Level 0 gives 4 strikes and level 3 gives 10, so lines and struck need room for 10 entries.
int LightningStrikes(int level) {
    return 2 * ClampLevel(level) + 4;
}

// The last strike's start plus its window: at level 0 that is 3 * 0.2 + 0.1 = 0.7 s.
float LightningLifetime(int level) {
    const float last = static_cast<float>(2 * ClampLevel(level) + 3) * kStrikeSpacing;
    return last + kStrikeWindow;
}

int LightningStrikeDue(int level, float a) {
    for (int i = 0; i < LightningStrikes(level); ++i) {
        const float from = kStrikeSpacing * static_cast<float>(i);
        if (from < a && a < from + kStrikeWindow) return i;
    }
    return -1;
}

void StartLightning(CScene* scene, CCoolChain* chain0, CCoolChain* chain1, int level) {
    if (!scene) return;
    CGameObject* o = scene->CreateObject(kLightningLayer, TypeLightning, 0);
    if (auto* lightning = dynamic_cast<CLightning*>(o))
        lightning->Init(chain0, chain1, level);
    else if (o)
        o->state = -1;  // some other class: it goes at the end of the pass
}

CLightning::CLightning(CScene* owner) : CDrawedObject(owner) {
    type = TypeLightning;
}

// The lines are separate objects held weakly, so they have to be ended here.
CLightning::~CLightning() {
    for (auto& line : lines)
        if (CParticleSystem* l = line.Get()) l->Kill();
}

int CLightning::Init(CCoolChain* first, CCoolChain* second, int strength) {
    chain0 = first;
    chain1 = second;
    slot0 = SlotOf(scene, first);
    slot1 = SlotOf(scene, second);
    level = strength;
    for (int i = 0; i < LightningStrikes(level); ++i) {
        CParticleSystem* l = GetParticleManager()->CreateParticleSystem(
            "Particles\\BonusLightLine_upg0.prs", kLineLayer, 0.0f, 0.0f);
        if (l) {
            l->dieWhenFinished = 0;
            l->StopEmitting();
        }
        lines[i] = l;
    }
    return 1;
}

CCoolChain* CLightning::ChainFor(int strike) const {
    // Chains are looked up again by their slot at every strike: the level may have deleted and
    // rebuilt its chains since the lightning began (a lost life), and a chain held from then
    // would be gone. A chain that was in no slot is held weakly.
    auto lookUp = [this](int slot, const CWeakHandle<CCoolChain>& held) -> CCoolChain* {
        if (slot >= 0) return GetCoolChain(scene, slot);
        return held.Get();
    };
    const bool hasSecond = slot1 >= 0 || chain1.Get() != nullptr;
    // With two chains the even strikes go to the first and the odd ones to the second; with one,
    // all go to the first.
    if (!hasSecond || strike % 2 == 0) return lookUp(slot0, chain0);
    return lookUp(slot1, chain1);
}

ObjectMessage* CLightning::Update(FrameInput* in) {
    if (state < 0) return CGameObject::Update(in);
    CDrawedObject::Update(in);
    const float a = age;
    if (a > LightningLifetime(level)) {
        state = -1;
        return &message;
    }
    for (int i = 0; i < LightningStrikes(level); ++i) {
        const float from = kStrikeSpacing * static_cast<float>(i);
        if (!(from < a && a < from + kStrikeWindow)) continue;
        CParticleSystem* line = lines[i].Get();
        // A window can span several updates; struck limits it to one ball.
        if (struck[i] || (line && line->emitting)) continue;
        CCoolChain* chain = ChainFor(i);
        CBall* ball = chain ? chain->RandomEnteredBall() : nullptr;
        if (!ball && chain) ball = chain->RandomBall();
        if (!ball || !ball->IsAlive()) {
            if (line) {
                line->StopEmitting();
                line->SetPosition(-1000.0f, 0.0f);
            }
            continue;  // tried again in the next update of the window
        }
        struck[i] = true;
        // Copied now because the ball may be gone after the shatter or RemoveDead, while the line
        // and the flash below still need its place and layer.
        const float bx = ball->x;
        const float by = ball->y;
        const int ballLayer = ball->layer;
        if (line) {
            line->SetPosition(0.0f, 0.0f);
            line->SetOrigin(bx, by - 296.0f);
            line->SetVisible(1);
        }
        if (ball->IsFrozen()) {
            (ball->chain ? ball->chain : chain)->ShatterFrozen(ball);
            GetSoundManager()->PlaySound("FREEZE_CRASH");
        } else {
            // The chain is read before the burst, so RemoveDead does not depend on what Burst does
            // to the ball.
            CCoolChain* own = ball->chain ? ball->chain : chain;
            ball->Burst(BurstEffect | BurstKeepFreeze);
            own->RemoveDead();
        }
        if (line) {
            scene->SetLayer(line, ballLayer);
            line->Start(0);
        }
        char name[48];
        std::snprintf(name, sizeof name, "LIGHTUPG%i", GetPlayerProfile().destroyLevel);
        GetSoundManager()->PlaySound(name);
        std::snprintf(name, sizeof name, "Particles\\BonusLight_upg%i.prs", ClampLevel(level));
        GetParticleManager()->CreateParticleSystem(name, kFlashLayer, bx, by);
    }
    return &message;
}

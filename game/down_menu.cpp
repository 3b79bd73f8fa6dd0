/*
 * Shows score, level, coins, lives and the waiting super-bonuses during play, and lets the player
 * set those bonuses off. Setup creates the parts as separate scene objects held by weak handles,
 * and Update refreshes them from the player profile, passing over any that are gone. The pending
 * flags in the profile are the link to the chain: it raises them, UpdateBonus shows them and reads
 * click or key, and Activate launches the effect and clears the flag.
 */
#include "game/down_menu.h"

#include <algorithm>
#include <string>

#include "engine/font.h"
#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "game/cool_chain.h"
#include "game/traveler.h"
#include "level/level_table.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "platform/input_keys.h"
#include "player/player_profile.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"

const char* const kDownMenuPicture = "Graphics\\Down_Menu_InGame.jpg";

namespace {

constexpr float kTextY = 575.0f;
constexpr float kBonusY = 583.0f;
// The pulse values are speeds of the button animation, in frames per unit of step: 30 at rest and
// 360 just after a grant.
constexpr float kPulseRest = 30.0f;
constexpr float kPulseNew = 360.0f;
constexpr float kCoinSize = 26.0f;
constexpr int kCoinFrames = 14;

struct BonusLook {
    const char* picture;
    float size;
    float x;
    float y;
    int frames;
    const char* effect;  ///< the files are this + "", "Activate", "Time", "Enter" + ".prs"
    const char* sound;
    KeyCode key;
};

// The rows are indexed by the numeric value of BarBonus, as are the member arrays in Setup and
// UpdateBonus; a new order has to be made in all of them.
const BonusLook kLooks[3] = {
    {"Graphics\\sb_recolor.jpg", 32.0f, 97.0f, 582.0f, 15, "Particles\\SbonusRecolor",
     "RECOLOR_ENTER", Key1},
    {"Graphics\\sb_Skorpion.jpg", 34.0f, 130.0f, 583.0f, 30, "Particles\\SbonusLava", "LAVA_ENTER",
     Key2},
    {"Graphics\\sb_StopBall.jpg", 34.0f, 162.0f, 583.0f, 30, "Particles\\SbonusGold", "GOLD_ENTER",
     Key3},
};

// Returns a reference into the profile, so that Activate can clear the same flag that UpdateBonus
// reads.
int& PendingFlag(BarBonus which) {
    CPlayerProfile& p = GetPlayerProfile();
    switch (which) {
        case BarBonus::Recolor:
            return p.recolorPending;
        case BarBonus::Lava:
            return p.lavaPending;
        case BarBonus::Gold:
            break;
    }
    return p.goldPending;
}

std::wstring Number(int n) {
    return std::to_wstring(n);
}

std::wstring LevelText() {
    const LevelKey& key = GetCurrentLevel().key;
    return Number(key.world) + L"-" + Number(key.level);
}

int ScoreValue() {
    return static_cast<int>(GetPlayerProfile().score.value);
}

}  // namespace

CDownMenu::CDownMenu(CScene* s) : CDrawedObject(s) {
    type = TypeDownMenu;
    // Value and target start out equal, so the buttons turn at the resting speed until a grant.
    for (CSmoothValue* p : {&recolorPulse, &lavaPulse, &goldPulse}) {
        p->value = p->target = kPulseRest;
        p->speed = 3.0f;
    }
}

CDownMenu::~CDownMenu() {
    // The parts live in the scene; they go with the bar.
    for (CGameObject* o : std::initializer_list<CGameObject*>{
             levelLabel.Get(), scoreLabel.Get(), coinsLabel.Get(), livesLabel.Get(), coinIcon.Get(),
             recolorButton.Get(), lavaButton.Get(), goldButton.Get(), menuButton.Get()})
        if (o) o->state = -1;
}

int CDownMenu::Setup(const std::string& picture) {
    CPlayerProfile& profile = GetPlayerProfile();
    coinSpin = 0.0f;
    // Starting from the present number keeps the coin still when the bar opens; UpdateCoin spins
    // it only on a change.
    shownCoins = profile.coins;
    Create(picture, kDownMenuWidth, kDownMenuHeight, 0);
    SetPosition(kDownMenuX, kDownMenuY);
    state = 0;
    // Without a scene the bar has its own picture but no parts, and the setup still counts as
    // done.
    if (!scene) return 1;
    const int partLayer = layer + 1;

    auto label = [&](float px, const std::wstring& text) -> CFont* {
        auto* f = dynamic_cast<CFont*>(scene->CreateObject(partLayer, TypeFont, 0));
        if (!f) return nullptr;
        f->Init(px, kTextY, 0, 0);
        f->SetAltRow(0);
        f->SetText(text);
        return f;
    };
    if (CFont* f = label(225.0f, Number(ScoreValue()))) {
        f->SetPosition(220.0f - static_cast<float>(static_cast<int>(f->GetTextWidth() / 2.0f)),
                       kTextY);
        scoreLabel = f;
    }
    levelLabel = label(20.0f, LevelText());
    coinsLabel = label(633.0f, Number(profile.coins));
    livesLabel = label(558.0f, Number(profile.lives));

    if (auto* b =
            dynamic_cast<CItemMenu*>(scene->CreateObject(partLayer, TypeItemMenu, ButtonBarMenu))) {
        ItemDesc desc;
        desc.textureFile = "Graphics\\menu_down_button.tga";
        desc.left = 686.0f;
        desc.top = 570.0f;
        desc.width = 92.0f;
        desc.height = 23.0f;
        desc.caption = L"MENU";
        desc.captionDx = -1.0f;
        desc.captionDy = 5.0f;
        b->Setup(desc);
        menuButton = b;
    }

    auto sprite = [&](const char* name, float size, float px, float py) -> CDrawedObject* {
        auto* o = dynamic_cast<CDrawedObject*>(scene->CreateObject(partLayer, TypeDrawedObject, 0));
        if (!o) return nullptr;
        o->Create(name, size, size, 0);
        o->SetPosition(px, py);
        return o;
    };
    coinIcon = sprite("Graphics\\Menu_down_moneta.tga", kCoinSize, 613.0f, 583.0f);
    CWeakHandle<CDrawedObject>* buttons[3] = {&recolorButton, &lavaButton, &goldButton};
    for (int i = 0; i < 3; ++i) {
        const BonusLook& look = kLooks[i];
        CDrawedObject* o = sprite(look.picture, look.size, look.x, look.y);
        // A bonus may already be pending in the profile when the bar is built, so its button can
        // be visible from the start.
        if (o) o->SetVisible(PendingFlag(static_cast<BarBonus>(i)) ? 1 : 0);
        *buttons[i] = o;
    }
    recolorTimeEffect.Reset();
    lavaTimeEffect.Reset();
    goldTimeEffect.Reset();
    return 1;
}

ObjectMessage* CDownMenu::Update(FrameInput* in) {
    if (state < 0) return CGameObject::Update(in);
    CDrawedObject::Update(in);
    // This must come before UpdateBonus, which on a grant sets value and target to 360. That speed
    // then stands for the frame of the grant, and from the next frame the pulse heads back to 30.
    for (CSmoothValue* p : {&recolorPulse, &lavaPulse, &goldPulse}) {
        p->target = kPulseRest;
        p->Start();
    }
    UpdateTexts();
    for (int i = 0; i < 3; ++i) UpdateBonus(static_cast<BarBonus>(i), in);
    UpdateCoin();
    return &message;
}

void CDownMenu::UpdateTexts() {
    const CPlayerProfile& profile = GetPlayerProfile();
    if (CFont* f = levelLabel.Get()) f->SetText(LevelText());
    if (CFont* f = scoreLabel.Get()) {
        f->SetText(Number(ScoreValue()));
        // The text is centred anew each time because its width changes with the score. Half the
        // width is cut to a whole number to keep the position on whole pixels: a width of 61 gives
        // 225 - 30 = 195.
        f->SetPosition(225.0f - static_cast<float>(static_cast<int>(f->GetTextWidth() / 2.0f)),
                       kTextY);
    }
    if (CFont* f = coinsLabel.Get()) f->SetText(Number(profile.coins));
    if (CFont* f = livesLabel.Get()) f->SetText(Number(profile.lives));
}

// Compares the pending flag with the one seen last time, so that a grant starts its effects once
// and not in each frame. The effects are handled before the button is looked up and so do not
// depend on it.
void CDownMenu::UpdateBonus(BarBonus which, FrameInput* in) {
    const int i = static_cast<int>(which);
    const BonusLook& look = kLooks[i];
    int* shown[3] = {&recolorShown, &lavaShown, &goldShown};
    CSmoothValue* pulses[3] = {&recolorPulse, &lavaPulse, &goldPulse};
    CWeakHandle<CParticleSystem>* timeEffects[3] = {&recolorTimeEffect, &lavaTimeEffect,
                                                    &goldTimeEffect};
    float* turns[3] = {&recolorTurn, &lavaTurn, &goldTurn};
    CWeakHandle<CDrawedObject>* buttons[3] = {&recolorButton, &lavaButton, &goldButton};
    const int layerOfBar = layer;

    const int pending = PendingFlag(which);
    if (pending && !*shown[i]) {
        pulses[i]->value = pulses[i]->target = kPulseNew;
        pulses[i]->Start();
        CParticleManager* pm = GetParticleManager();
        const std::string base = look.effect;
        pm->CreateParticleSystem(base + ".prs", layerOfBar, look.x, kBonusY);
        pm->CreateParticleSystem(base + "Activate.prs", layerOfBar, 400.0f, 300.0f);
        *timeEffects[i] = pm->CreateParticleSystem(base + "Time.prs", layerOfBar, look.x, kBonusY);
    } else if (!pending) {
        // This branch runs in each frame without a pending bonus; after the first time the handle
        // is empty and nothing more is stopped.
        if (CParticleSystem* e = timeEffects[i]->Get()) e->StopEmitting();
        timeEffects[i]->Reset();
    }
    *shown[i] = pending;
    CDrawedObject* button = buttons[i]->Get();
    if (!button) return;
    button->SetVisible(pending ? 1 : 0);

    // A negative step counts as no time, so the animation cannot run backwards.
    const float dt = step > 0.0f ? step : 0.0f;
    *turns[i] += dt * pulses[i]->value;
    // The turn counts frames and wraps at the length of the strip: 47.9 with 15 frames gives 47 %
    // 15 = 2, the third picture from the top.
    const int frame = static_cast<int>(*turns[i]) % look.frames;
    button->sourceY = button->height * static_cast<float>(std::max(frame, 0));

    // Activation: a click on the button or its number key; never while the level is paused.
    if (!button->visible || !in || in->paused) return;
    const bool clicked = in->leftClick && button->HitTest(static_cast<float>(in->mouseX),
                                                          static_cast<float>(in->mouseY));
    // The high bit tells that the key is down, not that it was just pressed. Holding it does not
    // repeat the bonus, because Activate clears the flag, but a key already held when a bonus
    // arrives sets it off at once.
    const bool keyed = in->keys && (in->keys[look.key] & 0x80);
    if (clicked || keyed) Activate(which);
}

// Uses up one pending bonus. Recolour and lava start at once on both chains, while gold only
// changes the shot type in the profile and takes effect through a later shot.
void CDownMenu::Activate(BarBonus which) {
    const BonusLook& look = kLooks[static_cast<int>(which)];
    GetParticleManager()->CreateParticleSystem(std::string(look.effect) + "Enter.prs", layer + 1,
                                               look.x, kBonusY);
    if (CSoundManager* s = GetSoundManager()) s->PlaySound(look.sound);
    CPlayerProfile& profile = GetPlayerProfile();
    switch (which) {
        case BarBonus::Recolor:
        case BarBonus::Lava:
            for (int c = 0; c < 2; ++c) {
                CCoolChain* chain = scene ? GetCoolChain(scene, c) : nullptr;
                // A level may have only one chain, so a missing one is passed over.
                if (!chain) continue;
                if (which == BarBonus::Recolor)
                    chain->LaunchRecolour();
                else
                    chain->LaunchLava();
            }
            break;
        case BarBonus::Gold:
            profile.shotType = static_cast<int>(ShotType::GoldShot);
            break;
    }
    // The flag is cleared last and for each kind of bonus. The button hides and its lasting effect
    // stops on the next UpdateBonus, which sees the flag at zero.
    PendingFlag(which) = 0;
}

// Turns the coin once whenever the number of coins changes, up or down. A spin of 0 means rest; it
// advances by 30 frames per unit of step and returns to 0 after passing 12.8, so one turn takes
// about 0.42 units.
void CDownMenu::UpdateCoin() {
    const float dt = step > 0.0f ? step : 0.0f;
    if (coinSpin > 0.1f) {
        coinSpin += dt * 30.0f;
        if (coinSpin > 12.8f) coinSpin = 0.0f;
    }
    if (CDrawedObject* coin = coinIcon.Get()) {
        const int frame = std::clamp(static_cast<int>(coinSpin), 0, kCoinFrames - 1);
        coin->sourceY = coin->height * static_cast<float>(frame);
    }
    const int coins = GetPlayerProfile().coins;
    if (coins != shownCoins) {
        // Just above the 0.1 that UpdateCoin tests for, so the spin starts on the next call while
        // still showing frame 0. A change during a spin starts it over.
        coinSpin = 0.11f;
        shownCoins = coins;
    }
}

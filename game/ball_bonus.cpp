// What a bonus ball does when its fuse has run down: the same effects as a shot that hits it,
// with the strength of the player's upgrade level of the bonus.
#include <algorithm>
#include <cstdio>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "game/ball.h"
#include "game/cool_chain.h"
#include "game/lightning.h"
#include "game/traveler.h"
#include "particles/particle_manager.h"
#include "player/player_profile.h"

namespace {

constexpr int kEffectLayer = 13;

/// Upgrade levels are 0 to 3; a level the override file set beyond that acts as level 3.
int Level(int stored) {
    // The result goes into file and sound names as well as strengths, so a stored 5 must become 3
    // to name the same files as level 3.
    return std::clamp(stored, 0, 3);
}

void PlayNumbered(const char* name, int level) {
    char sound[32];
    // Level 2 of "FREEZEBALL" plays "FREEZEBALL2".
    std::snprintf(sound, sizeof sound, "%s%i", name, level);
    GetSoundManager()->PlaySound(sound);
}

}  // namespace

void CBall::ActivateBonus() {
    // The fuse is spent: a ball that stays (a freeze ball) must not fire again next frame.
    fuse.value = fuse.target = 10.0f;
    // Burst left the fuse running towards 0, so it is also taken out of motion.
    fuse.state = CSmoothValue::Idle;

    const std::uint32_t k = kind;
    // Comes before the chain test, so a bonus ball without a chain still shakes the launcher.
    if ((k & ~0xFFu) && input && input->launcher) input->launcher->StartBonusShake(k);
    CCoolChain* own = chain;
    if (!own || !IsAlive()) return;

    const CPlayerProfile& p = GetPlayerProfile();
    char file[64];
    auto effect = [this](const char* name) {
        GetParticleManager()->CreateParticleSystem(name, kEffectLayer, x, y);
    };
    // The same colour in two forms: paintColour 2 gives file number 3 and colour bit 0x04.
    const int colourFile = std::clamp(paintColour, 0, kBallColourCount - 1) + 1;
    const std::uint32_t colourBit = 1u << (colourFile - 1);

    // The first matching bit decides, and Frozen comes first: a bonus ball that is still frozen
    // shatters instead of firing.
    if (k & BallKind::Frozen) {
        own->ShatterFrozen(this);
    } else if (k & BallKind::FREEZE) {
        const int l = Level(p.freezeLevel);
        PlayNumbered("FREEZEBALL", l);
        std::snprintf(file, sizeof file, "Particles\\BonusFreezeball_upg%i.prs", l);
        effect(file);
        // The ball isn't killed here but stays in the chain as the source. The second argument
        // grows from 3 to 6 with the level.
        own->AddFreezeSource(this, l + 3, 7.0f);
    } else if (k & BallKind::LIGHTING) {
        PlayNumbered("LIGHTUPG", Level(p.destroyLevel));
        StartLightning(scene, GetCoolChain(scene, 0), GetCoolChain(scene, 1),
                       Level(p.lightingLevel));
        // The effect runs while the ball is still alive. Burst then only marks it dead, so
        // RemoveDead has to follow.
        Burst(BurstSilent);
        own->RemoveDead();
    } else if (k & BallKind::DESTROY) {
        const int l = Level(p.destroyLevel);
        PlayNumbered("DESTUPG", l);
        std::snprintf(file, sizeof file, "Particles\\DestroyBall%i_upg%i.prs", colourFile, l);
        effect(file);
        // Takes the colour as a bit, not an index, and the plain level without the + 3 used by the
        // other kinds.
        own->DestroyColour(colourBit, l);
        Burst(BurstSilent);
        own->RemoveDead();
    } else if (k & BallKind::RECOLOR) {
        const int l = Level(p.recolorLevel);
        PlayNumbered("PAINTBUPG", l);
        std::snprintf(file, sizeof file, "Particles\\BonusPainball%i_upg%i.prs", colourFile, l);
        effect(file);
        // Painting needs this ball as its centre, so the ball is removed only afterwards.
        own->PaintAround(this, colourBit, l + 3);
        own->KillBallInPlace(this);
    } else if (k & BallKind::FIREBALL) {
        const int l = Level(p.fireballLevel);
        PlayNumbered("FIREBUPG", l);
        std::snprintf(file, sizeof file, "Particles\\BonusFireball_upg%i.prs", l);
        effect(file);
        own->BlastAround(this, l + 3);
    } else if (k & BallKind::PRICEL) {
        const int l = Level(p.pricelLevel);
        PlayNumbered("PRICELUPG", l);
        std::snprintf(file, sizeof file, "Particles\\BonusPricel_upg%i.prs", l);
        effect(file);
        // The effect was placed at x and y beforehand. What follows uses only locals and the
        // profile, no member of this ball.
        own->KillBall(this);
        CPlayerProfile& profile = GetPlayerProfile();
        profile.activeEffects |= EffectFlag::PRICEL;
        // Levels 0 to 3 give 30, 40, 50 and 60.
        profile.SetTimedEffect(10.0f * static_cast<float>(l) + 30.0f, EffectFlag::PRICEL);
    } else if (k & BallKind::BACK) {
        const int l = Level(p.backLevel);
        PlayNumbered("BACKUPG", l);
        std::snprintf(file, sizeof file, "Particles\\BonusBack_upg%i.prs", l);
        effect(file);
        own->KillBall(this);
        // The first argument runs from 0.5 at level 0 to 1.25 at level 3, while the second is the
        // same at each level. own is a local copy of the chain pointer, so the call doesn't read
        // it from the killed ball.
        own->StartBack(0.25f * static_cast<float>(l) + 0.5f, -500.0f);
        GetPlayerProfile().activeEffects |= EffectFlag::BACK;
    } else if (k & BallKind::STOP) {
        const int l = Level(p.stopLevel);
        PlayNumbered("STOPBALLUPG", l);
        std::snprintf(file, sizeof file, "Particles\\BonusStop_upg%i.prs", l);
        effect(file);
        own->KillBall(this);
        // Levels 0 to 3 give 7, 9, 11 and 13.
        own->StartStop(2.0f * static_cast<float>(l) + 7.0f);
        GetPlayerProfile().activeEffects |= EffectFlag::STOP;
    }
}

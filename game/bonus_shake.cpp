/*
 * Builds a shake preset's name from a ball's kind and the profile's current upgrade level, then
 * hands it to the scene if there is one.
 */
#include "game/bonus_shake.h"

#include "engine/scene.h"
#include "game/ball_codes.h"
#include "player/player_profile.h"

std::string BonusShakeName(std::uint32_t kind) {
    const CPlayerProfile& p = GetPlayerProfile();
    struct Row {
        std::uint32_t bit;
        const char* name;
        int level;
    };
    // Row order is the priority when a kind has several bits: FIREBALL with Frozen at
    // fireballLevel 2 gives "FIREBALL2". Built on each call, so the levels are current.
    const Row rows[] = {
        {BallKind::FIREBALL, "FIREBALL", p.fireballLevel},
        {BallKind::Frozen, "DESTROY_FREEZE", p.freezeLevel},
        {BallKind::RECOLOR, "RECOLOR", p.recolorLevel},
        {BallKind::STOP, "STOP", p.stopLevel},
        {BallKind::DESTROY, "DESTROY", p.destroyLevel},
        {BallKind::LIGHTING, "LIGHTING", p.lightingLevel},
        {BallKind::FREEZE, "FREEZE", p.freezeLevel},
        {BallKind::BACK, "BACK", p.backLevel},
        {BallKind::PRICEL, "PRICEL", p.pricelLevel},
    };
    for (const Row& r : rows)
        if (kind & r.bit) return std::string(r.name) + std::to_string(r.level);
    return std::string();
}

void StartBonusShake(CScene* scene, std::uint32_t kind) {
    if (!scene) return;
    const std::string name = BonusShakeName(kind);
    if (!name.empty()) scene->Shake(name);
}

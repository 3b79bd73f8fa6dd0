// The screen shake of a bonus that fires: the scene's shake preset named by the bonus and the
// player's upgrade level of it ("FIREBALL2", "DESTROY_FREEZE0", ...).
#pragma once

#include <cstdint>
#include <string>

class CScene;

/// The preset's name for a ball of kind (first match: FIREBALL, Frozen, RECOLOR, STOP, DESTROY,
/// LIGHTING, FREEZE, BACK, PRICEL); empty for any other kind.
std::string BonusShakeName(std::uint32_t kind);
/// Starts that shake on the scene; nothing for a kind without one.
void StartBonusShake(CScene* scene, std::uint32_t kind);

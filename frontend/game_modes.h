// The game's five modes, made for the application at start-up.
#pragma once

#include "engine/application.h"

/// Makes the modes in the order splash, menu, map, level, particle editor, each stored at its
/// ModeIndex (the application's ModeFactory).
void CreateGameModes(CScene* scene, CGraphicsDevice* device,
                     std::array<CBaseMode*, ModeCount>& modes);

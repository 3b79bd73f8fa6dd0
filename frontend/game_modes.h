// The game's five modes, made for the application at start-up.
#pragma once

#include "engine/application.h"

/// Makes the modes in the order splash, menu, map, level, particle editor, each stored at its
/// ModeIndex (the application's ModeFactory).
/// Makes every subsystem's scene-object classes known to the scene's factory. Called once at
/// start-up, before the first object is created (the game's entry point and the test mains).
void RegisterGameObjectTypes();

void CreateGameModes(CScene* scene, CGraphicsDevice* device,
                     std::array<CBaseMode*, ModeCount>& modes);

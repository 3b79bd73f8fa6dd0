// The top of the game: the five modes made for the application, every subsystem's scene-object
// classes made known to the scene's factory, and the application's ties to the player and the
// particle effects, which the engine below them cannot name.
#pragma once

#include "engine/application.h"

/// Makes every subsystem's scene-object classes known to the scene's factory, and hands the
/// lower layers what they take from the layers above them (see each Register...Objects).
/// Called once at start-up, before the first object is created (the game's entry point and
/// the test mains).
void RegisterGameObjectTypes();

/// What the application takes from the player and the particle effects: the player's
/// full-screen option (read at start-up from the last player, then followed every frame), the
/// player profile's timers, and the particle effects' device buffers released and restored
/// around a display reset. Set before the application's Init (RunGame's setup).
void ConnectApplication(CApplication& app);

/// Makes the modes in the order splash, menu, map, level, particle editor, each stored at its
/// ModeIndex (the application's ModeFactory), and lets the sound volumes follow the current
/// player's options.
void CreateGameModes(CScene* scene, CGraphicsDevice* device, ModeTable& modes);

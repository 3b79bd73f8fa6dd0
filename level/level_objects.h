// The level data's scene objects, made known to the scene's factory, and what the layers below
// the level data take from it.
#pragma once

/// Registers the scenery classes (backgrounds, masks, shadows, parts, water, flashes, fish), and
/// installs the level data's services for the layers below: the level-element reader behind
/// CBaseMode::LoadLevelElements (SetLevelElementLoader, engine/base_mode.h), and the level
/// table behind the player record's flask and start level (SetLevelServices,
/// player/level_services.h).
void RegisterLevelObjects();

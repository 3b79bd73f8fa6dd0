// The level data's scene objects, made known to the scene's factory.
#pragma once

/// Registers the scenery classes (backgrounds, masks, shadows, parts, water, flashes, fish).
void RegisterLevelObjects();

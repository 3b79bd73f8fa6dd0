// The game play's scene objects (balls, the launcher, bonuses, bosses, coins, crystals, the
// in-level bar, the flask and the pop-ups), made known to the scene's factory.
#pragma once

/// Registers the game play's classes; each object file adds its own registration here.
void RegisterGameObjects();

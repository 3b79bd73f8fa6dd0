// The front end's windows beyond the widget kit (high scores, player selection, help, shop,
// statistics wall, wallpapers, story, the logo link button, the map's objects), made known to
// the scene's factory.
#pragma once

/// Registers the front end's classes; each window file adds its own registration here.
void RegisterFrontendObjects();

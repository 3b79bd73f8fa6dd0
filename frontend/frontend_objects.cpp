/*
 * Gathers the front end's class registrations in one call; until it has run, openers such as
 * OpenHiScore have no registered class to create from.
 */
#include "frontend/frontend_objects.h"

#include "frontend/map_part.h"
#include "frontend/map_sign.h"
#include "frontend/url_button.h"
#include "frontend/windows.h"

void RegisterFrontendObjects() {
    RegisterHiScore();
    RegisterSelectNameMenu();
    RegisterHelpMenu1();
    RegisterMenuUpgrade();
    RegisterWallStatistica();
    RegisterSmallWall();
    RegisterWallpapers();
    RegisterSetWallpaper();
    RegisterStoryMenu();
    RegisterUrlButton();
    RegisterMapSign();
    RegisterMapPart();
}

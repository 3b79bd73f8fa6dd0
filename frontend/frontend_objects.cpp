#include "frontend/frontend_objects.h"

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
}

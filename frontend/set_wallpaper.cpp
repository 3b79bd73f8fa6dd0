// CSetWallpaper (ObjectType 36): the full view of one wallpaper.
#include "frontend/windows.h"

CDrawedObject* OpenSetWallpaper(CScene*, int, int, float, float, float, float) {
    return nullptr;
}
void SetDesktopWallpaper(CDrawedObject*, const ObjectMessage*) {}
void KillWallpaperButtons(CDrawedObject*) {}
void RegisterSetWallpaper() {}

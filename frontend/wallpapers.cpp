// CWallpapers (ObjectType 35): the gallery of the twelve wallpapers.
#include "frontend/windows.h"

CBaseMenuBig* OpenWallpapers(CScene*, int) {
    return nullptr;
}
int GalleryPickSlot(const ObjectMessage*) {
    return -1;
}
float GallerySlotCenterX(int slot) {
    return 140.0f + 172.0f * static_cast<float>(slot % 4);
}
float GallerySlotCenterY(int slot) {
    return 164.0f + 138.0f * static_cast<float>(slot / 4);
}
void RegisterWallpapers() {}

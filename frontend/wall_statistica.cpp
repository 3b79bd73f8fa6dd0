// CWallStatistica (ObjectType 26): the statistics wall of a won level.
#include "frontend/windows.h"

CDrawedObject* OpenWallStatistica(CScene*, int, const CPlayerProfile&) {
    return nullptr;
}
void StartWallHiding(CDrawedObject*) {}
void RegisterWallStatistica() {}
void RegisterSmallWall() {}

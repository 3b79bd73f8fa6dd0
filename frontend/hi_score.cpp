// CHiScore (ObjectType 25): the best ten scores.
#include "frontend/windows.h"

CBaseMenuBig* OpenHiScore(CScene*, int) {
    return nullptr;
}
void RefillHiScore(CBaseMenuBig*) {}

// CMenuUpgrade (ObjectType 28): the upgrade shop.
#include "frontend/windows.h"

CBaseMenuBig* OpenMenuUpgrade(CScene*, int) {
    return nullptr;
}
void ShopClick(CBaseMenuBig*, ObjectMessage*) {}
void RegisterMenuUpgrade() {}

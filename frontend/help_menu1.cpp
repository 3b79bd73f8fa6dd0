// CHelpMenu1 (ObjectTypes 38 and 39): the two help pages.
#include "frontend/windows.h"

CBaseMenuBig* OpenHelpMenu(CScene*, int, int) {
    return nullptr;
}
void HelpToggleClick(CBaseMenuBig*, const ObjectMessage*) {}
void CloseHelp(CBaseMenuBig*) {}
void RegisterHelpMenu1() {}

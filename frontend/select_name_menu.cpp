// CSelectNameMenu (ObjectType 32): picking, creating and deleting players.
#include "frontend/windows.h"

#include <string>

CBaseMenuBig* OpenSelectNameMenu(CScene*, int) {
    return nullptr;
}
void SelectNameClick(CBaseMenuBig*, const ObjectMessage*) {}
void DeleteSelectedPlayer(CBaseMenuBig*) {}
void AddPlayerName(CBaseMenuBig*, const std::wstring&) {}
int SelectedNameCount(CBaseMenuBig*) {
    return 0;
}
std::wstring SelectNameEnteredName(CBaseMenuBig*) {
    return {};
}
void RegisterSelectNameMenu() {}

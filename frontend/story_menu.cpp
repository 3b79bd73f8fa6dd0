// CStoryMenu (ObjectType 37): the intro and victory story.
#include "frontend/windows.h"

CBaseMenuBig* OpenStoryMenu(CScene*, int, int) {
    return nullptr;
}
void ResumeStoryScroll(CBaseMenuBig*, const ObjectMessage*) {}
bool IsVictoryStory(CBaseMenuBig*) {
    return false;
}
void RegisterStoryMenu() {}

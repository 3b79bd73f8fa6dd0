// The shared handlers' calls into the front end's coded windows.
#include "frontend/windows.h"
#include "modes/dialog_mode.h"
#include "widgets/base_menu_big.h"

void CDialogMode::HelpToggle(const ObjectMessage* event) {
    HelpToggleClick(helpWindow.Get(), event);
}

void CDialogMode::HiScoreRefill() {
    RefillHiScore(hiScoreWindow.Get());
}

void CDialogMode::StoryResume(const ObjectMessage* event) {
    ResumeStoryScroll(storyWindow.Get(), event);
}

bool CDialogMode::StoryIsVictory() const {
    return IsVictoryStory(storyWindow.Get());
}

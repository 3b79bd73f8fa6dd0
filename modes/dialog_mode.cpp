#include "modes/dialog_mode.h"

CDialogMode::CDialogMode(CScene* scene, CGraphicsDevice* device) : CBaseMode(scene, device) {}

CDialogMode::~CDialogMode() = default;

int CDialogMode::OnCloseRequest() {
    if (state == StateExitDialog) return 1;
    exitReturnState = state;
    state = StateExitDialog;
    return 1;
}

// The handlers are filled in with the menu and map modes.
void CDialogMode::HandleExitDialog(const MessageList&) {}
void CDialogMode::HandleEscMenu(const MessageList&) {}
void CDialogMode::HandleOptionsInMenu(const MessageList&) {}
void CDialogMode::HandleLeaveDialog(const MessageList&) {}
void CDialogMode::HandleCredits(const MessageList&) {}
void CDialogMode::HandleHelpEvents(const MessageList&) {}
void CDialogMode::HandleHiScoreEvents(const MessageList&) {}
void CDialogMode::HandleStoryEvents(const MessageList&) {}
void CDialogMode::AdvanceAfterWonLevel() {}

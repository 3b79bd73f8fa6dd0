// The menu mode (mode 0). For now a placeholder that draws nothing and stays until the
// application switches away; until the exit dialog exists, closing the window ends the game
// at once, as choosing EXIT in that dialog will.
#pragma once

#include "modes/dialog_mode.h"

class CMenuMode : public CDialogMode {
public:
    CMenuMode(CScene* scene, CGraphicsDevice* device);
    ~CMenuMode() override;
    int Update(FrameInput* input) override;
    int Enter() override;
    int OnCloseRequest() override;
};

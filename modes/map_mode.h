// The map mode (mode 1). For now a placeholder that draws nothing.
#pragma once

#include "modes/dialog_mode.h"

class CMapMode : public CDialogMode {
public:
    CMapMode(CScene* scene, CGraphicsDevice* device);
    ~CMapMode() override;
    int Update(FrameInput* input) override;
    int Enter() override;
};

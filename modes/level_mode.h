// The level mode (mode 2). For now a placeholder that draws nothing; it keeps the in-game
// help flag that the application asks about on a focus loss.
#pragma once

#include "engine/base_mode.h"

class CLevelMode : public CBaseMode {
public:
    CLevelMode(CScene* scene, CGraphicsDevice* device);
    ~CLevelMode() override;
    int Update(FrameInput* input) override;
    int Enter() override;
    int InGameHelpUp() const override { return helpUp; }

    int helpUp = 0;  ///< 1 while an in-game help picture is up
};

// The map mode (mode 1). For now a placeholder that draws nothing.
#pragma once

#include "engine/base_mode.h"

class CMapMode : public CBaseMode {
public:
    CMapMode(CScene* scene, CGraphicsDevice* device);
    ~CMapMode() override;
    int Update(FrameInput* input) override;
    int Enter() override;
};

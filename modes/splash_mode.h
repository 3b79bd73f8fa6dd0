// The splash mode (mode 4), the first mode of the game. For now a placeholder that draws
// nothing: it hands over to the menu mode in its first Update, as the real one does after
// its last picture.
#pragma once

#include "engine/base_mode.h"

class CSplashMode : public CBaseMode {
public:
    CSplashMode(CScene* scene, CGraphicsDevice* device);
    ~CSplashMode() override;
    int Update(FrameInput* input) override;
    int Enter() override;
};

// The splash mode (mode 4), the first mode of the game: full-screen pictures shown one after
// the other, each fading in, holding and fading out (8 seconds of game time), a click cutting
// the current one short. First the optional loose splash pictures "fsdata\splash2" and
// "fsdata\splash1" when they are there, then the archive's "Graphics\logo1" and
// "Graphics\logo2"; after the last one the menu mode follows.
#pragma once

#include <vector>

#include "engine/base_mode.h"
#include "engine/smooth_value.h"
#include "engine/weak_handle.h"

class CDrawedObject;
struct TextureRecord;

class CSplashMode : public CBaseMode {
public:
    CSplashMode(CScene* scene, CGraphicsDevice* device);
    ~CSplashMode() override;
    int Update(FrameInput* input) override;
    int Enter() override;

    std::vector<CWeakHandle<CDrawedObject>> pictures;  ///< in showing order
    TextureRecord* probes[2] = {nullptr, nullptr};     ///< the splash files found, held for the run
    int pictureCount = 0;
    int currentPicture = 0;
    CSmoothValue timer;  ///< 0 to 4 for each picture
};

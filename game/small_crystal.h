// The small crystal a crystal carrier throws when it bursts: a CCrystal of its own picture.
#pragma once

#include "game/crystal.h"

class CSmallCrystal : public CCrystal {
public:
    explicit CSmallCrystal(CScene* scene);
    /// "Graphics\Small_Kristals.tga" at 18 x 18.
    void Init(float x, float y, float vx, float vy, int colour) override;
};

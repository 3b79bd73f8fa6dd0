// A ball's explosion drawn from a column of 20 frames at 19 frames a second; it ends itself
// after its last frame.
#pragma once

#include "game/effect.h"

class CExplodeBall : public CEffect {
public:
    explicit CExplodeBall(CScene* scene);
    ObjectMessage* Update(FrameInput* input) override;

    float startTime = -1.0f;  ///< game time of its first update
};

// What scoring code needs of the score pop-up: whoever scores (a match, a bonus, a caught coin)
// creates one through the scene's factory and starts it, and the pop-up shows the number and
// adds it to the player's score. The pop-up class itself (CHint) derives from CScorePopup.
#pragma once

#include "engine/drawed_object.h"

/// The layer score pop-ups are created on.
constexpr int kScorePopupLayer = 12;

class CScorePopup : public CDrawedObject {
public:
    using CDrawedObject::CDrawedObject;
    /// Shows value at (x, y) and adds its share to the player's score. Returns 1.
    virtual int Init(float x, float y, int value, CDrawedObject* parent) = 0;
};

/// Creates a pop-up (object type 43) on layer 12 and starts it with value. Null, and no object
/// left behind, when the factory has no pop-up class for the type.
CScorePopup* ShowScorePopup(CScene* scene, float x, float y, int value,
                            CDrawedObject* parent = nullptr);

// The well: an animated sprite whose state picks its picture row.
#pragma once

#include "engine/drawed_object.h"

class CKolodec : public CDrawedObject {
public:
    explicit CKolodec(CScene* scene);
    /// "Kolodec.tga" at 42 x 42 with (x, y) the top left of its cell; kind 2 turns it over.
    virtual void Init(float x, float y, int kind);
    ObjectMessage* Update(FrameInput* input) override;
};

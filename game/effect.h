// A plain animated picture of the play field: the base of the boss's projectiles and of the
// ball explosion.
#pragma once

#include <string>

#include "engine/drawed_object.h"

class CEffect : public CDrawedObject {
public:
    using CDrawedObject::CDrawedObject;
    /// Picture and size, position (x, y), state 0, opaque white, source offset (0, 0).
    virtual void Init(const std::string& picture, float x, float y, float w, float h);
};

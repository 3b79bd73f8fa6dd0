// The bolt a boss fires for a marked ball of colour 5: a 528-unit line from the ball along its
// direction. When the launcher lies within about 18 degrees of that direction it posts
// BossShotHit, once. It lives 0.3 s.
#pragma once

#include "engine/drawed_object.h"
#include "engine/vec2.h"

/// True when the launcher at l lies within the bolt's cone from origin along angle (0 straight
/// down): the unit vector to it and the direction have a dot product above 0.95.
bool BoltReaches(Vec2 origin, float angle, Vec2 l);

class COneLightning : public CDrawedObject {
public:
    explicit COneLightning(CScene* scene);

    /// "Graphics\Lighting_line.tga" at 52 x 528 starting at (x, y) along angle. Returns 1.
    virtual int Init(float x, float y, float angle);
    ObjectMessage* Update(FrameInput* input) override;
    int Render() override;

    float boltAngle = 0.0f;
    int struck = 0;
    Vec2 origin;
};

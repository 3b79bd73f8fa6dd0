// One piece of a boss's body drawn over its chain: a tail piece, the head, or the boss world's
// front piece. The chain places it on its path every frame; the piece turns that point and
// tangent into its position and angle.
#pragma once

#include "engine/drawed_object.h"
#include "engine/vec2.h"

enum class SnakePartKind : int { Tail = 0, Head = 1, Front = 2 };

class CSnakePart : public CDrawedObject {
public:
    explicit CSnakePart(CScene* scene);

    /// The picture of the part for the current level's world ("Graphics\Boss_hvost_NN",
    /// "Boss_golova_NN", "Boss_wing_NN"). Returns 1.
    virtual int Init(int part);
    /// The chain's point, tangent and look-at point for this frame.
    void SetPathPoint(float px, float py, float tangentX, float tangentY, float lookX, float lookY);
    /// Position and angle from the path point; the head sits 27 units ahead along the tangent.
    ObjectMessage* Update(FrameInput* input) override;

    int part = 0;  ///< SnakePartKind
    Vec2 pathPoint;
    Vec2 tangent;
    Vec2 lookPoint;
};

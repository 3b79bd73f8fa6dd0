/*
 * Places one piece of a boss's body from a path point and tangent. Init picks the picture by kind
 * and world; after that SetPathPoint must come before each Update, which only converts the stored
 * values.
 */
#include "game/snake_part.h"

#include <cmath>
#include <cstdio>

#include "engine/object_type.h"
#include "player/player_profile.h"

CSnakePart::CSnakePart(CScene* owner) : CDrawedObject(owner) {
    type = TypeSnakePart;
}

int CSnakePart::Init(int kind) {
    static const char* const kNames[3] = {"Graphics\\Boss_hvost_", "Graphics\\Boss_golova_",
                                          "Graphics\\Boss_wing_"};
    // An unknown kind borrows the tail's picture and size, while part keeps the value as given.
    const int k = kind >= 0 && kind <= 2 ? kind : 0;
    char name[64];
    // The world is padded to two digits, so world 3 ends in 03.
    std::snprintf(name, sizeof name, "%s%.2i", kNames[k], GetPlayerProfile().currentLevel.world);
    if (k == 0)
        Create(name, 44.0f, 44.0f, 0);
    else if (k == 1)
        Create(name, 77.0f, 53.0f, 1);
    else
        Create(name, 53.0f, 106.0f, 1);
    sourceX = sourceY = 0.0f;
    state = 0;
    part = kind;
    return 1;
}

void CSnakePart::SetPathPoint(float px, float py, float tx, float ty, float lx, float ly) {
    pathPoint = Vec2{px, py};
    tangent = Vec2{tx, ty};
    lookPoint = Vec2{lx, ly};
}

ObjectMessage* CSnakePart::Update(FrameInput*) {
    // The piece keeps no clock of its own: the chain moves it.
    x = pathPoint.x;
    y = pathPoint.y;
    // Screen y grows downwards, hence the minus: tangent (0, 1) gives -pi/2.
    angle = std::atan2(-tangent.y, tangent.x);
    if (part == static_cast<int>(SnakePartKind::Head)) {
        // Normalized, so the offset is 27 units whatever the tangent's length.
        const Vec2 u = Vec2Normalize(tangent);
        x += 27.0f * u.x;
        y += 27.0f * u.y;
    }
    return &message;
}

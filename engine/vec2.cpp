/*
 * Measures, normalises and rotates a Vec2 by value; turning (1, 0) by a quarter circle in
 * RotateVector gives (0, -1).
 */
#include "engine/vec2.h"

#include <cmath>

float Vec2Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Vec2 Vec2Normalize(Vec2 v) {
    const float len = Vec2Length(v);
    if (len == 0.0f) return Vec2{0.0f, 0.0f};
    return Vec2{v.x / len, v.y / len};
}

Vec2 RotateVector(Vec2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vec2{v.x * c + v.y * s, v.y * c - v.x * s};
}

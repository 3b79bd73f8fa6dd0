// A two-float vector and the three small vector functions that game play and particles share.
#pragma once

#include <cmath>

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

// Inline, as particles and chains call them for every particle and ball.

/// sqrt(x x x + y x y).
inline float Vec2Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
/// v divided by its length; the zero vector gives (0, 0).
inline Vec2 Vec2Normalize(Vec2 v) {
    const float len = Vec2Length(v);
    if (len == 0.0f) return Vec2{0.0f, 0.0f};
    return Vec2{v.x / len, v.y / len};
}
/// (x cos a + y sin a, y cos a - x sin a) for an angle a in radians.
inline Vec2 RotateVector(Vec2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vec2{v.x * c + v.y * s, v.y * c - v.x * s};
}

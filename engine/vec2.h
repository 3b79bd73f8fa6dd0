// A two-float vector and the three small vector functions that game play and particles share.
#pragma once

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

/// sqrt(x x x + y x y).
float Vec2Length(Vec2 v);
/// v divided by its length; the zero vector gives (0, 0).
Vec2 Vec2Normalize(Vec2 v);
/// (x cos a + y sin a, y cos a - x sin a) for an angle a in radians.
Vec2 RotateVector(Vec2 v, float angle);

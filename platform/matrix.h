// 4 x 4 matrices as the game's drawing code uses them: row-vector convention (v' = v x M),
// translation in the last row, as the game's matrix helpers had it.
#pragma once

#include <array>

struct Matrix4 {
    float m[4][4];
};

/// The identity matrix.
Matrix4 MatrixIdentity();
/// a x b: the transform a followed by b.
Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b);
Matrix4 MatrixScaling(float sx, float sy, float sz);
Matrix4 MatrixTranslation(float x, float y, float z);
/// Rotation about z by angle radians (x towards y).
Matrix4 MatrixRotationZ(float angle);
/// Roll about z, then pitch about x, then yaw about y.
Matrix4 MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
/// Right-handed orthographic projection of a w x h view volume centred on the axis, depth
/// mapped to 0 at zNear and 1 at zFar.
Matrix4 MatrixOrthoRH(float w, float h, float zNear, float zFar);
/// The row vector (x, y, z, w) times m.
std::array<float, 4> MatrixTransform(const Matrix4& m, float x, float y, float z, float w);

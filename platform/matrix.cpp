/*
 * Builds rotations by writing sines and cosines over identity matrices, so the last row stays 0,
 * 0, 0, 1 and nothing is moved.
 */
#include "platform/matrix.h"

#include <cmath>

Matrix4 MatrixRotationZ(float angle) {
    Matrix4 r = MatrixIdentity();
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix4 MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    // Roll about z first, then pitch about x, then yaw about y (row vectors).
    Matrix4 rz = MatrixRotationZ(roll);
    Matrix4 rx = MatrixIdentity();
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    rx.m[1][1] = cp;
    rx.m[1][2] = sp;
    rx.m[2][1] = -sp;
    rx.m[2][2] = cp;
    Matrix4 ry = MatrixIdentity();
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    ry.m[0][0] = cy;
    // The minus sits above the diagonal here, unlike in rz and rx, because yaw turns z towards x:
    // at a quarter turn (0, 0, 1) becomes about (1, 0, 0).
    ry.m[0][2] = -sy;
    ry.m[2][0] = sy;
    ry.m[2][2] = cy;
    return MatrixMultiply(MatrixMultiply(rz, rx), ry);
}

// 4 x 4 matrices as the game's drawing code uses them: row-vector convention (v' = v x M),
// translation in the last row, as the game's matrix helpers had it. The small helpers are
// inline: the drawing device runs them for every draw. Every sum is taken in the same order
// on every path (k = 0 to 3, from a zero start), so the results are the same to the bit.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

struct Matrix4 {
    float m[4][4];
};

/// The identity matrix.
inline Matrix4 MatrixIdentity() {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

/// a x b: the transform a followed by b.
inline Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

inline Matrix4 MatrixScaling(float sx, float sy, float sz) {
    Matrix4 r = MatrixIdentity();
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

inline Matrix4 MatrixTranslation(float x, float y, float z) {
    Matrix4 r = MatrixIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

/// Rotation about z by angle radians (x towards y).
Matrix4 MatrixRotationZ(float angle);
/// Roll about z, then pitch about x, then yaw about y.
Matrix4 MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
/// Right-handed orthographic projection of a w x h view volume centred on the axis, depth
/// mapped to 0 at zNear and 1 at zFar.
inline Matrix4 MatrixOrthoRH(float w, float h, float zNear, float zFar) {
    Matrix4 r = MatrixIdentity();
    r.m[0][0] = 2.0f / w;
    r.m[1][1] = 2.0f / h;
    r.m[2][2] = 1.0f / (zNear - zFar);
    r.m[3][2] = zNear / (zNear - zFar);
    return r;
}

/// The same sixteen values, bit for bit. Compared value by value, in the width a caller
/// writes them: a matrix the caller has just built is read straight from its stores (a wider
/// read waits for them to reach the cache first). The last row first: it is where the moves
/// of the drawables differ.
inline bool MatrixSameBits(const Matrix4& a, const Matrix4& b) {
    for (int r = 3; r < 7; ++r)
        for (int c = 0; c < 4; ++c) {
            uint32_t p, q;
            std::memcpy(&p, &a.m[r & 3][c], 4);
            std::memcpy(&q, &b.m[r & 3][c], 4);
            if (p != q) return false;
        }
    return true;
}

/// The row vector (x, y, z, w) times m.
inline std::array<float, 4> MatrixTransform(const Matrix4& m, float x, float y, float z, float w) {
    std::array<float, 4> r;
    for (int j = 0; j < 4; ++j)
        r[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + w * m.m[3][j];
    return r;
}

#include "platform/matrix.h"

#include <cmath>

Matrix4 MatrixIdentity() {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Matrix4 MatrixScaling(float sx, float sy, float sz) {
    Matrix4 r = MatrixIdentity();
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

Matrix4 MatrixTranslation(float x, float y, float z) {
    Matrix4 r = MatrixIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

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
    ry.m[0][2] = -sy;
    ry.m[2][0] = sy;
    ry.m[2][2] = cy;
    return MatrixMultiply(MatrixMultiply(rz, rx), ry);
}

Matrix4 MatrixOrthoRH(float w, float h, float zNear, float zFar) {
    Matrix4 r = MatrixIdentity();
    r.m[0][0] = 2.0f / w;
    r.m[1][1] = 2.0f / h;
    r.m[2][2] = 1.0f / (zNear - zFar);
    r.m[3][2] = zNear / (zNear - zFar);
    return r;
}

std::array<float, 4> MatrixTransform(const Matrix4& m, float x, float y, float z, float w) {
    std::array<float, 4> r{};
    for (int j = 0; j < 4; ++j)
        r[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + w * m.m[3][j];
    return r;
}

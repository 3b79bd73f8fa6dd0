// The matrix helpers follow the row-vector convention the game's transforms are written in.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/matrix.h"
#include "platform/vertex_format.h"

namespace {

// Table-driven checks of the matrix builders, their product and bit comparison, and of vertex
// format sizes. A point goes through MatrixTransform as a row vector with w 1 and is divided by
// the resulting w before it is compared, so the same helper serves plain and projecting matrices.
// The cases run from single matrices to products, and then to the whole world, view and projection
// chain. Translation therefore sits in the last row, and in a product the left matrix acts first.
void ExpectPoint(const Matrix4& m, float x, float y, float z, float ex, float ey, float ez) {
    const auto p = MatrixTransform(m, x, y, z, 1.0f);
    EXPECT_NEAR(p[0] / p[3], ex, 1e-4f);
    EXPECT_NEAR(p[1] / p[3], ey, 1e-4f);
    EXPECT_NEAR(p[2] / p[3], ez, 1e-4f);
}

TEST(Matrix, TransformsPointsInRowVectorOrder) {
    struct Case {
        const char* name;
        Matrix4 m;
        float x, y, z, ex, ey, ez;
    };
    // A float quarter turn leaves a cosine that is tiny but not zero, which the 1e-4 tolerance in
    // ExpectPoint absorbs.
    const float halfPi = 1.5707963f;
    const Case cases[] = {
        {"identity", MatrixIdentity(), 1, 2, 3, 1, 2, 3},
        {"scaling", MatrixScaling(2, 3, 4), 1, 1, 1, 2, 3, 4},
        {"translation", MatrixTranslation(5, -6, 7), 1, 1, 1, 6, -5, 8},
        {"rotation z turns x towards y", MatrixRotationZ(halfPi), 1, 0, 0, 0, 1, 0},
        {"roll only equals rotation z", MatrixRotationYawPitchRoll(0, 0, halfPi), 0, 1, 0, -1, 0,
         0},
        {"yaw turns z towards x", MatrixRotationYawPitchRoll(halfPi, 0, 0), 0, 0, 1, 1, 0, 0},
        {"pitch turns y towards z", MatrixRotationYawPitchRoll(0, halfPi, 0), 0, 1, 0, 0, 0, 1},
        // scale first, then move: (1,1) -> (2,2) -> (12,2)
        {"product applies left first",
         MatrixMultiply(MatrixScaling(2, 2, 1), MatrixTranslation(10, 0, 0)), 1, 1, 0, 12, 2, 0},
        {"ortho maps the right edge to +1", MatrixOrthoRH(800, 600, 0.001f, 100), 400, -300, 0, 1,
         -1, 0.001f / (0.001f - 100)},
        {"ortho maps depth -100 to 1", MatrixOrthoRH(800, 600, 0.001f, 100), 0, 0, -100, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPoint(c.m, c.x, c.y, c.z, c.ex, c.ey, c.ez);
    }
}

TEST(Matrix, DrawableWorldPlacesObjectOnScreen) {
    // The drawables' transform: rotation x scaling x translation(x, -y), view (-400, 300),
    // orthographic 800 x 600. An object at (100, 50) lands at NDC of pixel (100, 50).
    const Matrix4 world =
        MatrixMultiply(MatrixMultiply(MatrixRotationYawPitchRoll(0, 0, 0), MatrixScaling(1, 1, 1)),
                       MatrixTranslation(100, -50, 0));
    const Matrix4 view = MatrixTranslation(-400, 300, 0);
    const Matrix4 all =
        MatrixMultiply(MatrixMultiply(world, view), MatrixOrthoRH(800, 600, 0.001f, 100));
    // Traced: x is 0 + 100 - 400 = -300, over 400 gives -0.75; y is 0 - 50 + 300 = 250, over 300
    // gives 0.8333. The orthographic matrix leaves w at 1, so no division is needed here.
    const auto p = MatrixTransform(all, 0, 0, -50, 1);
    EXPECT_NEAR(p[0], 100.0f / 400.0f - 1.0f, 1e-5f);
    EXPECT_NEAR(p[1], 1.0f - 50.0f / 300.0f, 1e-5f);
}

TEST(Matrix, SameBitsTellsEveryValueApart) {
    // A matrix set again with the same bits is no change to the device; any other value is,
    // even one that compares equal as a number (-0 and 0), since it can change what is drawn.
    const Matrix4 base = MatrixMultiply(MatrixRotationZ(0.3f), MatrixTranslation(5, -7, 2));
    EXPECT_TRUE(MatrixSameBits(base, base));
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        Matrix4 other = base;
        // Walks the matrix row by row: i = 13 is m[3][1], the y translation.
        float& v = other.m[i / 4][i % 4];
        // One representable step towards 10. All entries of base lie below 10, so the step changes
        // each of them, the zeros included.
        v = std::nextafter(v, 10.0f);
        EXPECT_FALSE(MatrixSameBits(base, other));
        EXPECT_FALSE(MatrixSameBits(other, base));
    }
    Matrix4 zero = MatrixIdentity(), negativeZero = MatrixIdentity();
    negativeZero.m[3][1] = -0.0f;
    EXPECT_FALSE(MatrixSameBits(zero, negativeZero));
    Matrix4 nan = MatrixIdentity();
    nan.m[0][0] = std::nanf("");
    EXPECT_TRUE(MatrixSameBits(nan, nan)) << "the same bits, though not equal as numbers";
}

TEST(VertexFormat, StrideAndCoordinateSets) {
    struct Case {
        uint32_t format;
        uint32_t stride;
        int sets;
    };
    // Position takes 12 bytes, or 16 with rhw, colour 4 and each coordinate pair 8: 16 + 4 + 8 =
    // 28. A format without a position has stride 0, even when it names a colour.
    const Case cases[] = {
        {kVertexColorTexFormat, 24, 1},
        {VertexXyz | VertexDiffuse, 16, 0},
        {VertexXyzRhw | VertexDiffuse | VertexTex1, 28, 1},
        {VertexXyz | VertexDiffuse | VertexTex2, 32, 2},
        {VertexXyz, 12, 0},
        {VertexDiffuse, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(VertexStride(c.format), c.stride);
        EXPECT_EQ(VertexTexCoordCount(c.format), c.sets);
    }
    EXPECT_EQ(sizeof(VertexColorTex), 24u);
}

}  // namespace

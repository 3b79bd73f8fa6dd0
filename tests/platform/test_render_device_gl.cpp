// The OpenGL device on the headless driver: what the state model draws, read back.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/render_device_gl.h"
#include "support/headless.h"

namespace {

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
constexpr uint32_t kScreenFormat = VertexXyzRhw | VertexDiffuse | VertexTex1;

/// Two triangles covering the screen rectangle [x0, x1) x [y0, y1) (pixel edges sit half a
/// pixel before the centres, as on the original's device).
std::vector<ScreenVertex> ScreenQuad(float x0, float y0, float x1, float y1, uint32_t color,
                                     float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
    const ScreenVertex a{x0, y0, 0.5f, 1, color, u0, v0}, b{x1, y0, 0.5f, 1, color, u1, v0},
        c{x1, y1, 0.5f, 1, color, u1, v1}, d{x0, y1, 0.5f, 1, color, u0, v1};
    return {a, b, c, a, c, d};
}

class GlDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Ok()) << "no headless OpenGL device";
        d = h.device.get();
        d->BeginScene();
        d->SetRenderState(RenderState::CullMode, CullNone);
        d->SetRenderState(RenderState::Lighting, 0);
    }
    void Draw(const std::vector<ScreenVertex>& v) {
        d->SetVertexFormat(kScreenFormat);
        d->DrawTriangles(v.data(), static_cast<int>(v.size() / 3), sizeof(ScreenVertex));
    }
    // 200 x 200 quads of 2 x 2 pixels, coloured by `colorOf(qx, qy)`, drawn as one list long
    // enough to go in pieces when `whole`, otherwise as one draw a quad.
    template <typename ColorOf>
    void DrawQuadGrid(bool whole, ColorOf colorOf) {
        std::vector<ScreenVertex> list;
        for (int qy = 0; qy < 200; ++qy)
            for (int qx = 0; qx < 200; ++qx) {
                const auto q = ScreenQuad(static_cast<float>(2 * qx), static_cast<float>(2 * qy),
                                          static_cast<float>(2 * qx + 2),
                                          static_cast<float>(2 * qy + 2), colorOf(qx, qy));
                list.insert(list.end(), q.begin(), q.end());
            }
        d->SetVertexFormat(kScreenFormat);
        if (whole) {
            d->DrawTriangles(list.data(), static_cast<int>(list.size() / 3), sizeof(ScreenVertex));
        } else {
            for (size_t i = 0; i < list.size(); i += 6)
                d->DrawTriangles(&list[i], 2, sizeof(ScreenVertex));
        }
    }
    void UseVertexColorOnly() {
        d->SetStageState(0, StageState::ColorOp, OpSelectArg1);
        d->SetStageState(0, StageState::ColorArg1, ArgDiffuse);
        d->SetStageState(0, StageState::AlphaOp, OpSelectArg1);
        d->SetStageState(0, StageState::AlphaArg1, ArgDiffuse);
    }
    Pixel Read(int x, int y) {
        EXPECT_TRUE(h.Read());
        return h.At(x, y);
    }
    CHeadlessDevice h;
    CGraphicsDevice* d = nullptr;
};

TEST_F(GlDevice, ClearFillsTheScreenAndReadsBackBottomUp) {
    struct Case {
        uint32_t argb;
        Pixel expected;
    };
    const Case cases[] = {
        {0x00000000u, kBlack},
        {0x000000FFu, kBlue},
        {0x0000FF00u, kGreen},
        {0xFFFF0000u, kRed},
        {0x00102030u, {0x10, 0x20, 0x30, 255}},
    };
    for (const Case& c : cases) {
        d->Clear(c.argb);
        ASSERT_TRUE(h.Read());
        EXPECT_EQ(h.pixels.size(), 800u * 600u * 4u);
        EXPECT_EQ(h.At(0, 0), c.expected);
        EXPECT_EQ(h.At(799, 599), c.expected);
    }
    // Rows come bottom-up: a quad in the top row shows in the last row of the buffer.
    d->Clear(0);
    UseVertexColorOnly();
    Draw(ScreenQuad(0, 0, 800, 1, 0xFFFF0000u));
    ASSERT_TRUE(h.Read());
    const size_t lastRow = static_cast<size_t>(599) * 800 * 4;
    EXPECT_EQ(h.pixels[lastRow], 255);
    EXPECT_EQ(h.pixels[0], 0);
}

TEST_F(GlDevice, ScreenQuadCoversExactlyItsPixels) {
    d->Clear(0);
    UseVertexColorOnly();
    Draw(ScreenQuad(100, 50, 110, 60, 0xFFFFFFFFu));
    ASSERT_TRUE(h.Read());
    EXPECT_EQ(h.At(100, 50), kWhite);
    EXPECT_EQ(h.At(109, 59), kWhite);
    EXPECT_EQ(h.At(99, 50), kBlack);
    EXPECT_EQ(h.At(110, 50), kBlack);
    EXPECT_EQ(h.At(100, 49), kBlack);
    EXPECT_EQ(h.At(100, 60), kBlack);
}

TEST_F(GlDevice, DrawableTransformPlacesQuadOnItsPixels) {
    // The drawables' matrices: world translation (x, -y), view (-400, 300), orthographic
    // 800 x 600; a 10 x 10 quad centred at (105, 55) covers pixels 100..109 x 50..59.
    d->Clear(0);
    UseVertexColorOnly();
    d->SetTransform(TransformKind::Projection, MatrixOrthoRH(800, 600, 0.001f, 100));
    d->SetTransform(TransformKind::View, MatrixTranslation(-400, 300, 0));
    d->SetTransform(TransformKind::World, MatrixTranslation(105, -55, 0));
    const uint32_t c = 0xFFFFFFFFu;
    const VertexColorTex q[6] = {{-5, -5, -50, c, 0, 0}, {5, -5, -50, c, 0, 0},
                                 {5, 5, -50, c, 0, 0},   {-5, -5, -50, c, 0, 0},
                                 {5, 5, -50, c, 0, 0},   {-5, 5, -50, c, 0, 0}};
    d->SetVertexFormat(kVertexColorTexFormat);
    d->DrawTriangles(q, 2, sizeof(VertexColorTex));
    ASSERT_TRUE(h.Read());
    EXPECT_EQ(h.At(100, 50), kWhite);
    EXPECT_EQ(h.At(109, 59), kWhite);
    EXPECT_EQ(h.At(99, 55), kBlack);
    EXPECT_EQ(h.At(110, 55), kBlack);
    EXPECT_EQ(h.At(105, 49), kBlack);
    EXPECT_EQ(h.At(105, 60), kBlack);
}

TEST_F(GlDevice, HalfTexelCoordinatesSampleTexelCentres) {
    // A 2 x 1 picture (red, green) on a 2 x 1 quad with the game's half-texel terms gives
    // exactly the two colours even with linear filtering. The texture is not a power of two
    // in height terms of its use (2 x 1), and a 3 x 5 texture keeps its size.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255};
    CDeviceTexture* t = d->CreateTexture(2, 1, rgba);
    ASSERT_NE(t, nullptr);
    d->SetTexture(0, t);
    d->SetStageState(0, StageState::MagFilter, FilterLinear);
    d->SetStageState(0, StageState::MinFilter, FilterLinear);
    d->SetStageState(0, StageState::ColorOp, OpModulate);
    d->SetStageState(0, StageState::ColorArg1, ArgTexture);
    d->SetStageState(0, StageState::ColorArg2, ArgDiffuse);
    d->Clear(0);
    // u = x / 2 + 0.5 / 2 at the pixel centres 200 and 201.
    Draw(ScreenQuad(200, 100, 202, 101, 0xFFFFFFFFu, 0.25f - 0.25f, 0.5f, 1.0f + 0.25f - 0.25f,
                    0.5f));
    ASSERT_TRUE(h.Read());
    EXPECT_EQ(h.At(200, 100), kRed);
    EXPECT_EQ(h.At(201, 100), kGreen);
    d->SetTexture(0, nullptr);
    d->ReleaseTexture(t);

    std::vector<uint8_t> odd(3 * 5 * 4, 255);
    CDeviceTexture* npot = d->CreateTexture(3, 5, odd.data());
    ASSERT_NE(npot, nullptr);
    EXPECT_EQ(npot->width, 3);
    EXPECT_EQ(npot->height, 5);
    d->ReleaseTexture(npot);
}

TEST_F(GlDevice, BlendModes) {
    struct Case {
        const char* name;
        uint32_t clear;
        uint32_t src, dst, op;
        uint32_t vertex;
        Pixel expected;
    };
    const Case cases[] = {
        // the drawables' usual blend: 50% red over blue
        {"alpha blend",
         0x000000FFu,
         BlendSrcAlpha,
         BlendInvSrcAlpha,
         BlendOpAdd,
         0x80FF0000u,
         {128, 0, 127, 255}},
        // the scenery shadow: the screen times (1 - shadow colour)
        {"shadow multiply",
         0x00C8C8C8u,
         BlendZero,
         BlendInvSrcColor,
         BlendOpAdd,
         0xFF808080u,
         {100, 100, 100, 255}},
        // the particles' second blend mode: the back buffer has no alpha, so it adds
        {"destination alpha adds",
         0x00400000u,
         BlendSrcAlpha,
         BlendDestAlpha,
         BlendOpAdd,
         0xFF004000u,
         {0x40, 0x40, 0, 255}},
        {"subtract",
         0x00808080u,
         BlendOne,
         BlendOne,
         BlendOpRevSubtract,
         0xFF202020u,
         {0x60, 0x60, 0x60, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->Clear(c.clear);
        UseVertexColorOnly();
        d->SetRenderState(RenderState::BlendEnable, 1);
        d->SetRenderState(RenderState::SrcBlend, c.src);
        d->SetRenderState(RenderState::DestBlend, c.dst);
        d->SetRenderState(RenderState::BlendOp, c.op);
        Draw(ScreenQuad(10, 10, 20, 20, c.vertex));
        const Pixel p = Read(15, 15);
        EXPECT_NEAR(p.r, c.expected.r, 1);
        EXPECT_NEAR(p.g, c.expected.g, 1);
        EXPECT_NEAR(p.b, c.expected.b, 1);
    }
}

TEST_F(GlDevice, AlphaTestDiscardsByReference) {
    struct Case {
        uint32_t func;
        uint32_t alpha;
        bool drawn;
    };
    const Case cases[] = {
        {CompareGreater, 0x81, true},      {CompareGreater, 0x80, false},
        {CompareGreaterEqual, 0x80, true}, {CompareLess, 0x7F, true},
        {CompareLess, 0x80, false},        {CompareEqual, 0x80, true},
        {CompareNever, 0xFF, false},       {CompareAlways, 0x00, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.func << " " << c.alpha);
        d->Clear(0);
        UseVertexColorOnly();
        d->SetRenderState(RenderState::BlendEnable, 0);
        d->SetRenderState(RenderState::AlphaTestEnable, 1);
        d->SetRenderState(RenderState::AlphaFunc, c.func);
        d->SetRenderState(RenderState::AlphaRef, 0x80);
        Draw(ScreenQuad(10, 10, 20, 20, (c.alpha << 24) | 0x00FFFFFFu));
        EXPECT_EQ(Read(15, 15) == kWhite, c.drawn);
    }
    d->SetRenderState(RenderState::AlphaTestEnable, 0);
}

TEST_F(GlDevice, Dot3MaskSelectsTheSecondStagePicture) {
    // The level mask: stage 0 = dot product of the mask and the white vertex colour (alpha
    // 2(r + g + b) - 3), stage 1 = the level picture (select first argument).
    const uint8_t mask[] = {255, 255, 255, 255, 0, 0, 0, 255, 127, 127, 127, 255};
    const uint8_t level[] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    CDeviceTexture* m = d->CreateTexture(3, 1, mask);
    CDeviceTexture* l = d->CreateTexture(3, 1, level);
    d->Clear(0x000000FFu);
    d->SetRenderState(RenderState::BlendEnable, 1);
    d->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    d->SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    d->SetTexture(0, m);
    d->SetTexture(1, l);
    d->SetStageState(0, StageState::ColorOp, OpDotProduct3);
    d->SetStageState(0, StageState::ColorArg1, ArgTexture);
    d->SetStageState(0, StageState::ColorArg2, ArgDiffuse);
    d->SetStageState(1, StageState::ColorOp, OpSelectArg1);
    d->SetStageState(1, StageState::ColorArg1, ArgTexture);
    d->SetStageState(1, StageState::ColorArg2, ArgCurrent);
    d->SetStageState(1, StageState::TexCoordIndex, 0);
    Draw(ScreenQuad(300, 300, 303, 301, 0xFFFFFFFFu, 0, 0.5f, 1, 0.5f));
    ASSERT_TRUE(h.Read());
    EXPECT_EQ(h.At(300, 300), kRed) << "white mask: the level picture covers";
    EXPECT_EQ(h.At(301, 300), kBlue) << "black mask: nothing";
    EXPECT_EQ(h.At(302, 300), kBlue) << "grey (sum below 1.5): nothing";
    d->SetStageState(1, StageState::ColorOp, OpDisable);
    d->SetTexture(1, nullptr);
    d->ReleaseTexture(m);
    d->ReleaseTexture(l);
}

TEST_F(GlDevice, TextureTransformAndAddressing) {
    // A 2 x 1 picture (red, green); every vertex carries u = 0.25 (the red texel), and the
    // stage's texture matrix moves it.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255};
    CDeviceTexture* t = d->CreateTexture(2, 1, rgba);
    struct Case {
        const char* name;
        Matrix4 matrix;
        uint32_t flags;
        uint32_t address;
        Pixel expected;
    };
    Matrix4 thirdRow = MatrixIdentity();
    thirdRow.m[2][0] = 0.5f;
    const Case cases[] = {
        {"no transform", MatrixTranslation(0.5f, 0, 0), TransformDisable, AddressWrap, kRed},
        {"translation in the last row", MatrixTranslation(0.5f, 0, 0), TransformCount2, AddressWrap,
         kGreen},
        {"translation in the third row", thirdRow, TransformCount2, AddressWrap, kGreen},
        {"wrap", MatrixTranslation(1.5f, 0, 0), TransformCount2, AddressWrap, kGreen},
        {"clamp", MatrixTranslation(5.0f, 0, 0), TransformCount2, AddressClamp, kGreen},
        {"border", MatrixTranslation(5.0f, 0, 0), TransformCount2, AddressBorder, kBlue},
        {"scaling halves u", MatrixScaling(0.5f, 1, 1), TransformCount4, AddressWrap, kRed},
        {"four coordinates", MatrixTranslation(0.5f, 0, 0), TransformCount4, AddressWrap, kGreen},
    };
    d->SetTexture(0, t);
    d->SetStageState(0, StageState::ColorOp, OpSelectArg1);
    d->SetStageState(0, StageState::ColorArg1, ArgTexture);
    d->SetStageState(0, StageState::AlphaOp, OpSelectArg1);
    d->SetStageState(0, StageState::AlphaArg1, ArgTexture);
    d->SetStageState(0, StageState::BorderColor, 0xFF0000FFu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->Clear(0);
        d->SetTransform(TransformKind::Texture0, c.matrix);
        d->SetStageState(0, StageState::TransformFlags, c.flags);
        d->SetStageState(0, StageState::AddressU, c.address);
        Draw(ScreenQuad(10, 10, 20, 20, 0xFFFFFFFFu, 0.25f, 0.5f, 0.25f, 0.5f));
        EXPECT_EQ(Read(15, 15), c.expected);
    }
    d->SetStageState(0, StageState::TransformFlags, TransformDisable);
    d->SetTexture(0, nullptr);
    d->ReleaseTexture(t);
}

TEST_F(GlDevice, CullingByScreenWinding) {
    struct Case {
        uint32_t mode;
        bool clockwiseDrawn;
        bool counterDrawn;
    };
    const Case cases[] = {
        {CullNone, true, true},
        {CullClockwise, false, true},
        {CullCounterClockwise, true, false},
    };
    const uint32_t w = 0xFFFFFFFFu;
    // As seen on the screen: top-left, top-right, bottom-right runs clockwise.
    const ScreenVertex clockwise[3] = {
        {10, 10, 0.5f, 1, w, 0, 0}, {30, 10, 0.5f, 1, w, 0, 0}, {30, 30, 0.5f, 1, w, 0, 0}};
    const ScreenVertex counter[3] = {
        {50, 10, 0.5f, 1, w, 0, 0}, {70, 30, 0.5f, 1, w, 0, 0}, {70, 10, 0.5f, 1, w, 0, 0}};
    UseVertexColorOnly();
    d->SetVertexFormat(kScreenFormat);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        d->Clear(0);
        d->SetRenderState(RenderState::CullMode, c.mode);
        d->DrawTriangles(clockwise, 1, sizeof(ScreenVertex));
        d->DrawTriangles(counter, 1, sizeof(ScreenVertex));
        ASSERT_TRUE(h.Read());
        EXPECT_EQ(h.At(27, 13) == kWhite, c.clockwiseDrawn);
        EXPECT_EQ(h.At(67, 13) == kWhite, c.counterDrawn);
    }
    d->SetRenderState(RenderState::CullMode, CullNone);
}

TEST_F(GlDevice, ConsecutiveDrawsWithEqualStateShareOneBatch) {
    UseVertexColorOnly();
    d->BeginScene();
    for (int i = 0; i < 100; ++i)
        Draw(ScreenQuad(static_cast<float>(i), 0, i + 1.0f, 1, 0xFFFFFFFFu));
    d->EndScene();
    GlDeviceStats s = GetGlDeviceStats(d);
    EXPECT_EQ(s.batchedDraws, 100);
    EXPECT_EQ(s.drawCalls, 1);

    // Setting a state to the value it already has does not break the batch; changing it does.
    const uint8_t px[] = {255, 255, 255, 255};
    CDeviceTexture* a = d->CreateTexture(1, 1, px);
    CDeviceTexture* b = d->CreateTexture(1, 1, px);
    d->BeginScene();
    for (int i = 0; i < 10; ++i) {
        d->SetRenderState(RenderState::BlendEnable, 0);
        d->SetTexture(0, (i & 1) ? a : b);
        Draw(ScreenQuad(0, 0, 1, 1, 0xFFFFFFFFu));
    }
    d->EndScene();
    EXPECT_EQ(GetGlDeviceStats(d).drawCalls, 10);
    d->BeginScene();
    for (int i = 0; i < 10; ++i) {
        d->SetTexture(0, a);
        d->SetTransform(TransformKind::World, MatrixTranslation(static_cast<float>(i), 0, 0));
        Draw(ScreenQuad(0, 0, 1, 1, 0xFFFFFFFFu));
    }
    d->EndScene();
    EXPECT_EQ(GetGlDeviceStats(d).drawCalls, 1) << "transforms do not break a batch";
    d->SetTexture(0, nullptr);
    d->ReleaseTexture(a);
    d->ReleaseTexture(b);
}

TEST_F(GlDevice, LongListsOverManyFramesLandWhereTheyShould) {
    // A frame's vertices fill more than a section of the device's vertex stream, for frames
    // enough to go round the whole stream twice; every other frame sends them as one list long
    // enough to be drawn in pieces, the others as one draw a quad. Each frame colours its
    // 2 x 2 pixel quads anew, so vertices written over before their draw show.
    UseVertexColorOnly();
    const uint32_t colors[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    const Pixel expected[3] = {kRed, kGreen, kBlue};
    for (int frame = 0; frame < 6; ++frame) {
        d->Clear(0);
        DrawQuadGrid(frame % 2 == 0, [&](int qx, int qy) { return colors[(frame + qx + qy) % 3]; });
        ASSERT_TRUE(h.Read());
        for (int qy : {0, 57, 131, 199})
            for (int qx : {0, 88, 123, 199})
                EXPECT_EQ(h.At(2 * qx + 1, 2 * qy + 1), expected[(frame + qx + qy) % 3])
                    << "frame " << frame << ", quad " << qx << ", " << qy;
        EXPECT_EQ(h.At(401, 401), kBlack);
        d->EndScene();
        d->Present();
        d->BeginScene();
    }
}

TEST_F(GlDevice, OneSceneRoundTheWholeStreamDrawsEveryQuadOnce) {
    // Six layers of 200 x 200 quads in one scene, twice round the device's vertex stream with
    // no new scene to start it again; each layer adds its own bit of red, so a layer whose
    // vertices were written over before their draw shows in the sum. Every other layer goes as
    // one list long enough to be drawn in pieces, the others as one draw a quad.
    UseVertexColorOnly();
    d->SetRenderState(RenderState::BlendEnable, 1);
    d->SetRenderState(RenderState::SrcBlend, BlendOne);
    d->SetRenderState(RenderState::DestBlend, BlendOne);
    d->Clear(0);
    for (int layer = 0; layer < 6; ++layer)
        DrawQuadGrid(layer % 2 == 0, [&](int, int) { return 0xFF000000u | (1u << (16 + layer)); });
    ASSERT_TRUE(h.Read());
    for (int y : {0, 115, 262, 399})
        for (int x : {1, 176, 247, 398})
            EXPECT_EQ(h.At(x, y), (Pixel{63, 0, 0, 255})) << x << ", " << y;
    EXPECT_EQ(h.At(401, 401), kBlack);
    d->SetRenderState(RenderState::BlendEnable, 0);

    // Once the draws are done, the next scene writes from the stream's start again.
    const GlDeviceStats before = GetGlDeviceStats(d);
    d->EndScene();
    d->BeginScene();
    if (before.persistentStream) EXPECT_EQ(GetGlDeviceStats(d).rewinds, before.rewinds + 1);
    d->Clear(0);
    Draw(ScreenQuad(10, 10, 20, 20, 0xFF00FF00u));
    EXPECT_EQ(Read(15, 15), kGreen);
}

TEST_F(GlDevice, DynamicBuffersDrawIndexedQuads) {
    // The particles' way: a vertex buffer rewritten under a discard lock, a fixed index buffer.
    CVertexBuffer* vb = d->CreateVertexBuffer(4 * sizeof(VertexColorTex), kVertexColorTexFormat);
    CIndexBuffer* ib = d->CreateIndexBuffer(6 * sizeof(uint16_t));
    ASSERT_NE(vb, nullptr);
    ASSERT_NE(ib, nullptr);
    auto* idx = static_cast<uint16_t*>(ib->Lock(false));
    ASSERT_NE(idx, nullptr);
    const uint16_t quad[6] = {2, 1, 3, 0, 3, 1};
    std::memcpy(idx, quad, sizeof quad);
    ib->Unlock();
    auto* v = static_cast<VertexColorTex*>(vb->Lock(true));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(vb->Lock(true), nullptr) << "a locked buffer cannot be locked again";
    const uint32_t c = 0xFF00FF00u;
    // Pixel coordinates through an orthographic projection with the y axis flipped by the view.
    v[0] = {40, 40, -50, c, 0, 0};
    v[1] = {50, 40, -50, c, 0, 0};
    v[2] = {50, 50, -50, c, 0, 0};
    v[3] = {40, 50, -50, c, 0, 0};
    vb->Unlock();
    d->SetTransform(TransformKind::World, MatrixScaling(1, -1, 1));
    d->SetTransform(TransformKind::View, MatrixTranslation(-400, 300, 0));
    d->SetTransform(TransformKind::Projection, MatrixOrthoRH(800, 600, 0.001f, 100));
    UseVertexColorOnly();
    d->Clear(0);
    d->DrawIndexedBufferTriangles(vb, ib, 4, 0, 2);
    ASSERT_TRUE(h.Read());
    EXPECT_EQ(h.At(40, 40), kGreen);
    EXPECT_EQ(h.At(49, 49), kGreen);
    EXPECT_EQ(h.At(50, 45), kBlack);
    // Out-of-range requests draw nothing rather than read past the buffers.
    d->Clear(0);
    d->DrawIndexedBufferTriangles(vb, ib, 4, 3, 2);
    d->DrawIndexedBufferTriangles(vb, ib, 5, 0, 2);
    d->DrawBufferTriangles(vb, 2, 1);
    EXPECT_EQ(Read(45, 45), kBlack);
    d->ReleaseVertexBuffer(vb);
    d->ReleaseIndexBuffer(ib);
}

TEST_F(GlDevice, StageOperations) {
    // Texture (0x80 grey, alpha 0x80) against the vertex colour (0x40 red... ) per operation.
    const uint8_t px[] = {0x80, 0x80, 0x80, 0x80};
    CDeviceTexture* t = d->CreateTexture(1, 1, px);
    struct Case {
        uint32_t op;
        uint8_t expectedRed;
    };
    const Case cases[] = {
        {OpSelectArg1, 0x80}, {OpSelectArg2, 0x60}, {OpModulate, 0x30},
        {OpModulate2x, 0x60}, {OpAdd, 0xE0},
    };
    d->SetTexture(0, t);
    d->SetRenderState(RenderState::BlendEnable, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        d->Clear(0);
        d->SetStageState(0, StageState::ColorOp, c.op);
        d->SetStageState(0, StageState::ColorArg1, ArgTexture);
        d->SetStageState(0, StageState::ColorArg2, ArgDiffuse);
        d->SetStageState(0, StageState::AlphaOp, OpSelectArg1);
        d->SetStageState(0, StageState::AlphaArg1, ArgDiffuse);
        Draw(ScreenQuad(10, 10, 20, 20, 0xFF606060u));
        EXPECT_NEAR(Read(15, 15).r, c.expectedRed, 1);
    }
    // A disabled stage 0 draws the vertex colour.
    d->Clear(0);
    d->SetStageState(0, StageState::ColorOp, OpDisable);
    Draw(ScreenQuad(10, 10, 20, 20, 0xFF606060u));
    EXPECT_NEAR(Read(15, 15).r, 0x60, 1);
    d->SetTexture(0, nullptr);
    d->ReleaseTexture(t);
}

TEST_F(GlDevice, ReleasingABoundTextureIsSafe) {
    const uint8_t px[] = {255, 0, 0, 255};
    CDeviceTexture* t = d->CreateTexture(1, 1, px);
    d->SetTexture(0, t);
    Draw(ScreenQuad(0, 0, 4, 4, 0xFFFFFFFFu));
    d->ReleaseTexture(t);  // the pending batch is drawn first, the stage lets go
    EXPECT_EQ(d->State().texture[0], nullptr);
    EXPECT_EQ(Read(1, 1), kRed);
    d->ReleaseTexture(nullptr);
    EXPECT_EQ(d->CreateTexture(0, 4, px), nullptr);
}

TEST(GlDeviceDisplay, FullScreenAndBackKeepDrawing) {
    CHeadlessDevice h;
    ASSERT_TRUE(h.Ok());
    h.window.SetPosition(300, 200);  // moved by the player before the switch
    EXPECT_EQ(h.device->SetDisplayMode(true), DisplayResult::Ok);
    EXPECT_TRUE(h.device->IsFullScreen());
    h.device->Clear(0x0000FF00u);
    h.device->Present();
    ASSERT_TRUE(h.Read());
    EXPECT_EQ(h.At(400, 300), kGreen);
    EXPECT_EQ(h.device->SetDisplayMode(false), DisplayResult::Ok);
    EXPECT_FALSE(h.device->IsFullScreen());
    int x = 0, y = 0;
    h.window.GetPosition(&x, &y);
    EXPECT_EQ(x, 10);  // back where the window first stood
    EXPECT_EQ(y, 10);
}

// What Present puts in the window itself: the whole picture, the right way up. Read from the
// window's own framebuffer, which the offscreen driver keeps after the swap.
TEST_F(GlDevice, PresentShowsTheWholePictureInTheWindow) {
    UseVertexColorOnly();
    d->Clear(0xFF0000FFu);
    Draw(ScreenQuad(0, 0, 100, 100, 0xFFFF0000u));      // top left red
    Draw(ScreenQuad(700, 500, 800, 600, 0xFF00FF00u));  // bottom right green
    d->EndScene();
    d->Present();
    int w = 0, h = 0;
    this->h.window.GetDrawableSize(&w, &h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    std::vector<uint8_t> window(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    auto at = [&](int x, int yFromTop) {
        const size_t i = (static_cast<size_t>(h - 1 - yFromTop) * w + x) * 4;
        return Pixel{window[i], window[i + 1], window[i + 2], 255};
    };
    struct Probe {
        int x, y;
        Pixel expected;
    };
    const Probe probes[] = {
        {10, 10, kRed},   {790, 590, kGreen}, {790, 10, kBlue},
        {10, 590, kBlue}, {400, 300, kBlue},  {600, 150, kBlue},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(at(p.x, p.y), p.expected);
    }
}

}  // namespace

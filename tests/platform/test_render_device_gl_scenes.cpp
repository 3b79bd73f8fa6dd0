// The OpenGL device's output pinned over thirteen varied scenes: the vertex bytes of each scene's
// batch, read back from the driver's buffer, and the picture, each hashed. The hashes were
// taken from the device before its quick paths for the drawables' quads; any change in a
// written number or a pixel shows here. Every scene is one batch, so its bytes are all in the
// one draw read back.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render_device_gl.h"
#include "support/headless.h"

namespace {

/// The rasteriser on which the pictures' hashes were taken: Mesa's llvmpipe of Debian 12 on a
/// processor with AVX-512 and FMA.
constexpr const char* kRecordedRenderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
constexpr const char* kRecordedVersion = "4.5 (Core Profile) Mesa 22.3.6";

// Padding both the list and the flag with spaces makes this a whole-word match, also for the first
// and last entries: "fma" is not found inside "fma4".
bool CpuHas(const std::string& flags, const char* flag) {
    return (" " + flags + " ").find(std::string(" ") + flag + " ") != std::string::npos;
}

// Needs a current OpenGL context, since the driver's strings come from it. Anything that cannot be
// established, such as a null string or an unreadable cpuinfo, counts as a different rasteriser,
// so the picture hashes are then skipped rather than failed.
bool SameRasteriserAsRecorded() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!renderer || !version || std::strcmp(renderer, kRecordedRenderer) != 0 ||
        std::strcmp(version, kRecordedVersion) != 0)
        return false;
    std::ifstream cpu("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpu, line)) {
        // rfind with position 0 tests only the start of the line. The first processor's flags line
        // decides, and the later ones are not read.
        if (line.rfind("flags", 0) != 0) continue;
        const std::string flags = line.substr(line.find(':') + 1);
        return CpuHas(flags, "avx512f") && CpuHas(flags, "fma");
    }
    return false;
}

// FNV-1a: xor a byte, then multiply, wrapping modulo 2^64. The result depends on byte order, and
// passing an earlier result as h continues that hash over a second block, as Hashes does for the
// indices. An empty block returns h unchanged.
uint64_t Fnv1a(const uint8_t* data, size_t size, uint64_t h = 14695981039346656037ull) {
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

/// Numbers from a fixed sequence, with fractions that do not come out even.
class CSequence {
public:
    // The same seed gives the same numbers, which the recorded hashes rely on. Adding, dropping or
    // reordering a draw shifts every later value of that sequence.
    explicit CSequence(uint32_t seed) : s_(seed) {}
    /// A value in [lo, hi).
    float In(float lo, float hi) {
        s_ = s_ * 1664525u + 1013904223u;
        // The upper 24 bits become a fraction of 2^24, and a float holds a 24-bit integer exactly.
        // With s_ at 0x80000000 the fraction is 0.5, so In(1, 40) gives 20.5.
        return lo + (hi - lo) * static_cast<float>(s_ >> 8) / 16777216.0f;
    }
    uint32_t Color() {
        s_ = s_ * 1664525u + 1013904223u;
        // Setting bit 30 keeps alpha at 0x40 or more, so no quad is fully transparent under the
        // alpha blend. The stored state keeps its own bits, so the sequence goes on undisturbed.
        return s_ | 0x40000000u;
    }

private:
    uint32_t s_;
};

/// The drawables' vertex with room behind it, for draws with a wider stride.
struct PaddedVertex {
    // Comes first, so a draw with the 28-byte stride finds the usual 24-byte vertex at the start
    // of each step.
    VertexColorTex v;
    float pad;
};

/// Position, colour and two coordinate pairs.
struct TwoSetVertex {
    float x, y, z;
    uint32_t color;
    float u0, v0, u1, v1;
};

/// Position and one coordinate pair, no colour.
struct BareVertex {
    float x, y, z;
    float u, v;
};

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

/// Corners 0, 1, 2, 0, 2, 3 of a w x h rectangle around the origin, as the drawables send it.
template <class Make>
void Quad(float w, float h, Make make) {
    // World y points up, so the first two corners are the lower edge and take the larger v. A 10 x
    // 20 quad runs from (-5, -10) to (5, 10).
    const float cx[4] = {-w / 2, w / 2, w / 2, -w / 2};
    const float cy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    const float cu[4] = {0.0625f, 1.0625f, 1.0625f, 0.0625f};
    const float cv[4] = {1.0625f, 1.0625f, 0.0625f, 0.0625f};
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    // make runs once per emitted vertex, so corners 0 and 2 are passed twice. A callback that
    // draws random numbers gets new ones each time.
    for (int i = 0; i < 6; ++i) make(i, cx[kOrder[i]], cy[kOrder[i]], cu[kOrder[i]], cv[kOrder[i]]);
}

class GlDeviceScenes : public ::testing::Test {
public:  // the scenes of the table draw through it
    void SetUp() override {
        // A failed assertion leaves SetUp with d still null, which TearDown checks before it
        // touches the device.
        ASSERT_TRUE(h.Ok()) << "no headless OpenGL device";
        d = h.device.get();
        const std::vector<uint8_t> px = [] {
            std::vector<uint8_t> p(16 * 16 * 4);
            // The cast keeps the low byte, so the values wrap: i = 7 gives 270, stored as 14.
            // Alpha varies along with the colours.
            for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 37 + 11);
            return p;
        }();
        tex0 = d->CreateTexture(16, 16, px.data());
        // An 8 x 8 texture takes 256 bytes, so starting at byte 100 it ends at 356, well within
        // the 1024 bytes of px, and its content differs from that of tex0.
        tex1 = d->CreateTexture(8, 8, px.data() + 100);
        ASSERT_NE(tex0, nullptr);
        ASSERT_NE(tex1, nullptr);
    }
    void TearDown() override {
        if (!d) return;
        // Both stages let go of the textures before these are released, while the device held by h
        // still exists.
        d->SetTexture(0, nullptr);
        d->SetTexture(1, nullptr);
        d->ReleaseTexture(tex0);
        d->ReleaseTexture(tex1);
    }

    /// The states every scene starts from: what the drawables set.
    void DrawableStates() {
        // One device serves the whole table and its states persist, so whatever a scene changes
        // has to be put back here or set by each scene that depends on it. Otherwise a scene's
        // hash would depend on the scenes before it.
        d->SetRenderState(RenderState::Lighting, 0);
        d->SetRenderState(RenderState::CullMode, CullNone);
        d->SetRenderState(RenderState::BlendEnable, 1);
        d->SetRenderState(RenderState::BlendOp, BlendOpAdd);
        d->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
        d->SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
        d->SetRenderState(RenderState::AlphaTestEnable, 0);
        // The second stage is reset too, though it starts disabled: the scene that turns it on
        // sets only its operation, arguments and transform, and takes the filters and coordinate
        // index from here.
        for (int s = 0; s < 2; ++s) {
            d->SetStageState(s, StageState::MagFilter, FilterLinear);
            d->SetStageState(s, StageState::MinFilter, FilterLinear);
            d->SetStageState(s, StageState::TexCoordIndex, 0);
            d->SetStageState(s, StageState::TransformFlags, TransformDisable);
        }
        d->SetStageState(0, StageState::ColorOp, OpModulate);
        d->SetStageState(0, StageState::ColorArg1, ArgTexture);
        d->SetStageState(0, StageState::ColorArg2, ArgDiffuse);
        d->SetStageState(0, StageState::AlphaOp, OpModulate);
        d->SetStageState(0, StageState::AlphaArg1, ArgTexture);
        d->SetStageState(0, StageState::AlphaArg2, ArgDiffuse);
        d->SetStageState(1, StageState::ColorOp, OpDisable);
        d->SetStageState(1, StageState::AlphaOp, OpDisable);
        d->SetTexture(0, tex0);
        d->SetTexture(1, nullptr);
        d->SetTransform(TransformKind::Projection, MatrixOrthoRH(800, 600, 0.001f, 100));
        d->SetTransform(TransformKind::View, MatrixTranslation(-400, 300, 0));
        d->SetTransform(TransformKind::World, MatrixIdentity());
        d->SetTransform(TransformKind::Texture0, MatrixIdentity());
        d->SetTransform(TransformKind::Texture1, MatrixIdentity());
        d->SetVertexFormat(kVertexColorTexFormat);
    }

    /// The scene drawn from the drawables' states on a cleared picture; the hashes of its
    /// batch's vertex bytes (and indices) and of the picture.
    std::pair<uint64_t, uint64_t> Hashes(const std::function<void()>& scene) {
        // The scene callback must add each vertex it sends to vertexCount, and set indexed if it
        // draws with indices, because the read-back below is sized and chosen from them.
        d->BeginScene();
        d->Clear(0xFF203040u);
        DrawableStates();
        scene();
        // Ending the scene sends the pending batch, so the draw count and the buffer bindings
        // queried next belong to the finished draw.
        d->EndScene();
        EXPECT_EQ(GetGlDeviceStats(d).drawCalls, 1) << "the scene is one batch";
        // The draw's vertices where the device left its buffer bound.
        GLint buffer = 0, elements = 0;
        void* at = nullptr;
        // Attribute 0 gives the batch's stride and start. With a buffer bound, the attribute
        // pointer is a byte offset into it, not a memory address. These queries come before
        // h.Read(), so bindings made by that call cannot disturb them.
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &at);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
        EXPECT_NE(buffer, 0);
        EXPECT_GT(stride, 0);
        // For 400 quads of six vertices at 24 bytes, this is 2400 x 24 = 57600 bytes.
        std::vector<uint8_t> bytes(static_cast<size_t>(stride) * vertexCount);
        glGetBufferSubData(GL_ARRAY_BUFFER, reinterpret_cast<GLintptr>(at),
                           static_cast<GLsizeiptr>(bytes.size()), bytes.data());
        uint64_t vertices = Fnv1a(bytes.data(), bytes.size());
        // The index bytes continue the vertex hash, so one number covers both. The whole index
        // buffer is hashed, not just a part of it.
        if (indexed && elements) {
            GLint size = 0;
            glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
            std::vector<uint8_t> idx(static_cast<size_t>(size));
            glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, size, idx.data());
            vertices = Fnv1a(idx.data(), idx.size(), vertices);
        }
        // A read beyond the buffer's end raises an OpenGL error instead of returning data, so a
        // wrong vertexCount or offset can show here.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(h.Read());
        return {vertices, Fnv1a(h.pixels.data(), h.pixels.size())};
    }

    /// Drawables' quads of random sizes and places, each through world, drawn with stride.
    void Quads(int count, uint32_t seed, const std::function<Matrix4(CSequence&)>& world,
               bool padded = false) {
        // One sequence feeds everything in a fixed order: world, then width, height, depth and
        // colour. Keep that order, as the hashes depend on it.
        CSequence r(seed);
        for (int q = 0; q < count; ++q) {
            d->SetTransform(TransformKind::World, world(r));
            const float w = r.In(1, 40), hh = r.In(1, 40), z = r.In(-90, -1);
            const uint32_t c = r.Color();
            VertexColorTex v[6];
            Quad(w, hh,
                 [&](int i, float x, float y, float u, float vv) { v[i] = {x, y, z, c, u, vv}; });
            if (padded) {
                PaddedVertex p[6];
                // The filler is an arbitrary nonzero number. The padded scene still expects a
                // 24-byte batch vertex, so the padding must not be carried into the batch.
                for (int i = 0; i < 6; ++i) p[i] = {v[i], 7.0f};
                d->DrawTriangles(p, 2, sizeof(PaddedVertex));
            } else {
                d->DrawTriangles(v, 2, sizeof(VertexColorTex));
            }
            vertexCount += 6;
        }
    }

    CHeadlessDevice h;
    CGraphicsDevice* d = nullptr;
    CDeviceTexture* tex0 = nullptr;
    CDeviceTexture* tex1 = nullptr;
    int vertexCount = 0;  ///< vertices the scene sent into its batch
    GLint stride = 0;     ///< bytes a vertex of the scene's batch
    bool indexed = false;
};

// The vertical offset is negated because screen y runs down and world y up: 50 pixels down is y
// -50, which the view's +300 turns into 250 above the centre.
Matrix4 Moved(CSequence& r) {
    return MatrixTranslation(r.In(0, 800), -r.In(0, 600), 0);
}

// Rotation acts first, then scaling, then the move, so unequal scale factors shear a turned quad.
// Angles up to 7 either way go past a full turn of about 6.28.
Matrix4 TurnedAndScaled(CSequence& r) {
    return MatrixMultiply(MatrixMultiply(MatrixRotationYawPitchRoll(0, 0, r.In(-7, 7)),
                                         MatrixScaling(r.In(0.1f, 3), r.In(0.1f, 3), 1)),
                          MatrixTranslation(r.In(0, 800), -r.In(0, 600), 0));
}

struct Scene {
    const char* name;
    int vertexBytes;  ///< 24: the narrow batch vertex (second stage off, w 1); 36: the wide
    uint64_t vertices;
    uint64_t pixels;
    // Takes the fixture as an argument, so the table's lambdas need no capture and reach the
    // device and the counters through t.
    std::function<void(GlDeviceScenes&)> draw;
};

TEST_F(GlDeviceScenes, VariedScenesWriteTheSameBytesAndPixels) {
    const Scene scenes[] = {
        {"drawables' moved quads", 24, 0x202e3b56c0ee150dull, 0x0b8fe5ed11805234ull,
         [](GlDeviceScenes& t) { t.Quads(400, 1, Moved); }},
        {"moved quads with a wider stride and moving views", 24, 0xc99321796aea7a55ull,
         0xf2d25cd88e642eacull,
         [](GlDeviceScenes& t) {
             // The views have their own sequence, and each group of quads starts another from 100
             // + k. Twenty groups of twenty still form a single batch, since changing a transform
             // does not end one.
             CSequence r(2);
             for (int k = 0; k < 20; ++k) {
                 t.d->SetTransform(TransformKind::View,
                                   MatrixTranslation(-400 - r.In(-50, 50), 300 - r.In(-50, 50), 0));
                 t.Quads(20, 100 + k, Moved, true);
             }
         }},
        {"turned and scaled quads", 24, 0xa01ba84b7e370ef9ull, 0x20f4304bbcda692aull,
         [](GlDeviceScenes& t) { t.Quads(300, 3, TurnedAndScaled); }},
        {"moved in depth", 24, 0x4a3f53f9627b5313ull, 0x9f189ae325b4492dull,
         [](GlDeviceScenes& t) {
             // Quad depths from -90 to -1 plus a shift of up to 9 either way span about -99 to 8,
             // so some corners can lie on the near side of the near plane.
             t.Quads(200, 4, [](CSequence& r) {
                 return MatrixTranslation(r.In(0, 800), -r.In(0, 600), r.In(-9, 9));
             });
         }},
        {"one turn under changing projections and views", 24, 0xc38054eba2a8bd14ull,
         0x6810d6978a0f7c3dull,
         [](GlDeviceScenes& t) {
             CSequence r(13);
             for (int k = 0; k < 20; ++k) {
                 // Odd rounds use the standard projection and even rounds a random one, while the
                 // view moves only when k is a multiple of 3. So round 1 changes the projection
                 // alone and round 3 changes both.
                 t.d->SetTransform(
                     TransformKind::Projection,
                     k % 2 ? MatrixOrthoRH(800, 600, 0.001f, 100)
                           : MatrixOrthoRH(r.In(700, 900), r.In(500, 700), 0.001f, r.In(50, 150)));
                 if (k % 3 == 0)
                     t.d->SetTransform(TransformKind::View,
                                       MatrixTranslation(-400 + r.In(-9, 9), 300, r.In(-1, 1)));
                 // The scaling is the same for every quad and only the translation varies, so the
                 // upper part of the world matrix stays constant while the matrices after it
                 // change.
                 t.Quads(10, 200 + k, [](CSequence& q) {
                     return MatrixMultiply(MatrixScaling(1.5f, 0.75f, 1), Moved(q));
                 });
             }
         }},
        {"texture transform on the first stage", 24, 0x553ad584ca7b4696ull, 0xf730cb12c8d59855ull,
         [](GlDeviceScenes& t) {
             t.d->SetStageState(0, StageState::TransformFlags, TransformCount2);
             t.d->SetTransform(TransformKind::Texture0, MatrixScaling(0.8125f, 0.6875f, 1));
             t.Quads(200, 5, TurnedAndScaled);
         }},
        {"vertices without a colour", 24, 0xb8ff624363131246ull, 0x4edf2205c9a19f9full,
         [](GlDeviceScenes& t) {
             // The source vertex is only 20 bytes, yet the batch vertex stays at 24: the device
             // has to supply the missing colour itself.
             t.d->SetVertexFormat(VertexXyz | VertexTex1);
             CSequence r(6);
             for (int q = 0; q < 200; ++q) {
                 t.d->SetTransform(TransformKind::World, TurnedAndScaled(r));
                 BareVertex v[6];
                 Quad(r.In(2, 30), r.In(2, 30), [&](int i, float x, float y, float u, float vv) {
                     v[i] = {x, y, -50, u, vv};
                 });
                 t.d->DrawTriangles(v, 2, sizeof(BareVertex));
                 t.vertexCount += 6;
             }
         }},
        {"two coordinate sets, the first stage reading the second", 24, 0xbd69ae157bbe4589ull,
         0x5e51f7e612bc4b07ull,
         [](GlDeviceScenes& t) {
             t.d->SetVertexFormat(VertexXyz | VertexDiffuse | VertexTex2);
             // The second pair is the first one swapped and scaled, so reading the wrong pair
             // would change both the bytes and the picture.
             t.d->SetStageState(0, StageState::TexCoordIndex, 1);
             CSequence r(7);
             for (int q = 0; q < 200; ++q) {
                 t.d->SetTransform(TransformKind::World, Moved(r));
                 const uint32_t c = r.Color();
                 TwoSetVertex v[6];
                 Quad(r.In(2, 30), r.In(2, 30), [&](int i, float x, float y, float u, float vv) {
                     v[i] = {x, y, -50, c, u, vv, vv * 0.75f, u * 1.25f};
                 });
                 t.d->DrawTriangles(v, 2, sizeof(TwoSetVertex));
                 t.vertexCount += 6;
             }
         }},
        {"second stage on", 36, 0xbf56cf8f12660042ull, 0xdc447963a567a44eull,
         [](GlDeviceScenes& t) {
             t.d->SetTexture(1, t.tex1);
             // Multiplies the second texture into the first stage's result, which ArgCurrent
             // stands for. With this stage on, the batch uses the 36-byte vertex.
             t.d->SetStageState(1, StageState::ColorOp, OpModulate);
             t.d->SetStageState(1, StageState::ColorArg1, ArgTexture);
             t.d->SetStageState(1, StageState::ColorArg2, ArgCurrent);
             t.d->SetStageState(1, StageState::TransformFlags, TransformCount2);
             t.d->SetTransform(TransformKind::Texture1, MatrixScaling(1.5f, 0.625f, 1));
             t.Quads(200, 8, TurnedAndScaled);
         }},
        {"a projection that is not orthographic", 36, 0xdf642e3ba021dcf6ull, 0x0ab0951badedce59ull,
         [](GlDeviceScenes& t) {
             Matrix4 p = MatrixOrthoRH(800, 600, 0.001f, 100);
             // With row vectors the last column yields w, here 0.5 - 0.01 z: depth -50 gives 1 and
             // depth -90 gives 1.4. Depths from -90 to -1 keep w positive.
             p.m[2][3] = -0.01f;  // w grows with depth
             p.m[3][3] = 0.5f;
             t.d->SetTransform(TransformKind::Projection, p);
             t.Quads(200, 9, Moved);
         }},
        {"a world turned out of the screen plane", 36, 0x198f71bff2125affull, 0x00154d0c39cb52dfull,
         [](GlDeviceScenes& t) {
             // Yaw and pitch give the corners of one quad different depths, unlike a turn about z
             // alone. The projection is still orthographic, but the batch is expected in the wide
             // format.
             t.Quads(200, 10, [](CSequence& r) {
                 return MatrixMultiply(MatrixRotationYawPitchRoll(r.In(-1, 1), r.In(-1, 1), 0),
                                       MatrixTranslation(r.In(0, 800), -r.In(0, 600), 0));
             });
         }},
        {"screen vertices", 24, 0xf656181889bc9444ull, 0x00fb9f096393ee67ull,
         [](GlDeviceScenes& t) {
             t.d->SetVertexFormat(VertexXyzRhw | VertexDiffuse | VertexTex1);
             CSequence r(11);
             for (int q = 0; q < 200; ++q) {
                 const float x = r.In(0, 800), y = r.In(0, 600);
                 const uint32_t c = r.Color();
                 ScreenVertex v[6];
                 Quad(r.In(2, 30), r.In(2, 30), [&](int i, float qx, float qy, float u, float vv) {
                     // Depth is drawn inside the callback, so all six vertices get their own, and
                     // the two triangles disagree at the corners they share. An rhw of 1 keeps the
                     // narrow vertex.
                     v[i] = {x + qx, y + qy, r.In(0, 1), 1, c, u, vv};
                 });
                 t.d->DrawTriangles(v, 2, sizeof(ScreenVertex));
                 t.vertexCount += 6;
             }
         }},
        {"indexed screen vertices with w, from memory and from buffers", 36, 0x4ba512758b0ed309ull,
         0x417326be6b893f62ull,
         [](GlDeviceScenes& t) {
             t.d->SetVertexFormat(VertexXyzRhw | VertexDiffuse | VertexTex1);
             // Makes Hashes include the index buffer, so a wrong index shows even when the
             // vertices match.
             t.indexed = true;
             CSequence r(12);
             const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
             CVertexBuffer* vb = t.d->CreateVertexBuffer(4 * sizeof(ScreenVertex),
                                                         VertexXyzRhw | VertexDiffuse | VertexTex1);
             CIndexBuffer* ib = t.d->CreateIndexBuffer(sizeof idx);
             std::memcpy(ib->Lock(true), idx, sizeof idx);
             ib->Unlock();
             for (int q = 0; q < 200; ++q) {
                 const float x = r.In(0, 800), y = r.In(0, 600), s = r.In(4, 30);
                 // One value for all four corners, generally not 1, which calls for the wide
                 // vertex that carries w.
                 const float w = r.In(0.25f, 4);
                 const uint32_t c = r.Color();
                 const ScreenVertex v[4] = {{x, y, 0.5f, w, c, 0, 0},
                                            {x + s, y, 0.5f, w, c, 1, 0},
                                            {x + s, y + s, 0.5f, w, c, 1, 1},
                                            {x, y + s, 0.5f, w, c, 0, 1}};
                 // Odd quads come from the buffers and even ones from memory, and both kinds have
                 // to join the same batch. The vertex buffer is rewritten for each odd quad while
                 // the batch is still open, so quads sent earlier must keep their own vertices.
                 if (q % 2) {
                     std::memcpy(vb->Lock(true), v, sizeof v);
                     vb->Unlock();
                     t.d->DrawIndexedBufferTriangles(vb, ib, 4, 0, 2);
                 } else {
                     t.d->DrawIndexedTriangles(v, 4, sizeof(ScreenVertex), idx, 2);
                 }
                 // Four, not six: the indices reuse corners 0 and 2, and the read-back counts
                 // stored vertices.
                 t.vertexCount += 4;
             }
             // Both buffers are released before Hashes ends the scene, and the expectation of a
             // single draw holds across that.
             t.d->ReleaseVertexBuffer(vb);
             t.d->ReleaseIndexBuffer(ib);
         }},
    };
    // The vertex bytes are the device's own arithmetic and hold everywhere; the pictures are
    // the software rasteriser's, whose sums depend on its version and on the processor's
    // vector instructions, so they are compared only where they were recorded.
    const bool comparePictures = SameRasteriserAsRecorded();
    if (!comparePictures)
        std::printf("pictures not compared: another rasteriser than the recorded one\n");
    for (const Scene& s : scenes) {
        // The fixture lives through the whole table, so these start afresh for each scene. A
        // vertexCount carried over would make the next read-back too long, and a leftover indexed
        // flag would hash an index buffer for a scene without one.
        vertexCount = 0;
        stride = 0;
        indexed = false;
        const auto [vertices, pixels] = Hashes([&] { s.draw(*this); });
        EXPECT_EQ(stride, s.vertexBytes) << s.name;
        // A mismatch prints the new hash in hexadecimal, in the form the table uses.
        EXPECT_EQ(vertices, s.vertices) << s.name << std::hex << ": 0x" << vertices;
        if (comparePictures) EXPECT_EQ(pixels, s.pixels) << s.name << std::hex << ": 0x" << pixels;
    }
}

}  // namespace

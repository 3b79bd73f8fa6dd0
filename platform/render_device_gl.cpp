// The drawing device on OpenGL 3.3 core (see render_device_gl.h).
#define GL_GLEXT_PROTOTYPES 1
#include "platform/render_device_gl.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/window.h"

namespace {

constexpr int kStageSamplerStates = static_cast<int>(StageState::MaxMipLevel) + 1;

class CGlTexture : public CDeviceTexture {
public:
    GLuint id = 0;
};

using CGlVertexBuffer = CMemoryBuffer<CVertexBuffer>;
using CGlIndexBuffer = CMemoryBuffer<CIndexBuffer>;

/// A batch vertex while stage 1 is off and w is 1 (nearly every draw): clip-space x, y, z,
/// the ARGB word as it came (read as BGRA bytes), one coordinate pair. 24 bytes.
struct NarrowVertex {
    float pos[3];
    uint32_t argb;
    float uv0[2];
};

/// Any other batch vertex: clip-space position with its w, the ARGB word, two pairs.
struct WideVertex {
    float pos[4];
    uint32_t argb;
    float uv0[2];
    float uv1[2];
};

enum class Layout : int { Narrow, Wide };

/// The vertex stream: a ring of kStreamSections sections of kStreamSectionBytes. A batch is
/// written straight into it and drawn from where it lies; a section is written again only
/// after the draws from it have finished (a fence each).
constexpr int kStreamSections = 4;
constexpr size_t kStreamSectionBytes = size_t{4} << 20;

/// The world, view and projection of a 2D draw, multiplied out: what is left of
/// (world x view) x projection when world turns, scales and moves in the screen plane only,
/// view only moves and projection is orthographic. Each entry is the one sum of the full
/// product that is not zero, taken in the same order, so the result is the same to the bit.
struct Flat2D {
    float c00, c01, c10, c11, c22, c30, c31, c32;
};

/// How the draws of one vertex format read their vertices under the current stage states;
/// made again only when the format or a stage state changes.
struct VertexPlan {
    uint32_t format = ~0u;
    uint32_t stride = 0;  ///< the format's own vertex size
    bool rhw = false;
    bool hasDiffuse = false;
    size_t colorOffset = 0;
    size_t uvOffset = 0;
    int setOf[2] = {-1, -1};  ///< coordinate set each stage reads; -1 for none
    bool transformOf[2] = {false, false};
    bool oneStage = false;  ///< stage 1 off: narrow vertices whenever w is 1
    bool colorTex = false;  ///< position, colour, one pair read as it stands: the quick copy
};

/// True when every one of the values is a number and not infinite (x - x is 0 only then).
template <class... Floats>
bool AllFinite(Floats... v) {
    return ((v - v) + ...) == 0.0f;
}

/// The first three rows turn and scale in the x-y plane only.
bool IsPlanarTurn(const Matrix4& m) {
    return m.m[0][2] == 0.0f && m.m[0][3] == 0.0f && m.m[1][2] == 0.0f && m.m[1][3] == 0.0f &&
           m.m[2][0] == 0.0f && m.m[2][1] == 0.0f && m.m[2][2] == 1.0f && m.m[2][3] == 0.0f &&
           AllFinite(m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]);
}

/// The last row only moves.
bool IsPlainMove(const Matrix4& m) {
    return m.m[3][3] == 1.0f && AllFinite(m.m[3][0], m.m[3][1], m.m[3][2]);
}

/// Turns, scales and moves in the x-y plane only (moving in z allowed).
bool IsPlanar(const Matrix4& m) {
    return IsPlanarTurn(m) && IsPlainMove(m);
}

/// Copies the rows from firstRow on value by value: a matrix its caller has just built is read
/// straight from the stores that wrote it (a wider read would wait for them to reach the cache).
inline void CopyRows(Matrix4& to, const Matrix4& from, int firstRow) {
    auto* out = reinterpret_cast<uint8_t*>(&to);
    const auto* in = reinterpret_cast<const uint8_t*>(&from);
    for (size_t i = static_cast<size_t>(firstRow) * 16; i < sizeof(Matrix4); i += 4) {
        uint32_t v;
        std::memcpy(&v, in + i, 4);
        asm("" : "+r"(v));  // one value at a time, not merged into wider moves
        std::memcpy(out + i, &v, 4);
    }
}

/// Copies the last row (the move) as CopyRows does and hands its values back as they went.
inline void CopyMove(Matrix4& to, const Matrix4& from, float* move) {
    for (int c = 0; c < 4; ++c) {
        uint32_t v;
        std::memcpy(&v, &from.m[3][c], 4);
        asm("" : "+r"(v));
        std::memcpy(&to.m[3][c], &v, 4);
        std::memcpy(move + c, &v, 4);
    }
}

/// The first three rows of both, bit for bit.
inline bool SameTurn(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            uint32_t p, q;
            std::memcpy(&p, &a.m[r][c], 4);
            std::memcpy(&q, &b.m[r][c], 4);
            if (p != q) return false;
        }
    return true;
}

/// Only moves.
bool IsTranslation(const Matrix4& m) {
    return m.m[0][0] == 1.0f && m.m[1][1] == 1.0f && m.m[0][1] == 0.0f && m.m[1][0] == 0.0f &&
           IsPlanar(m);
}

/// An orthographic projection: a diagonal plus a depth offset.
bool IsOrtho(const Matrix4& m) {
    return m.m[0][1] == 0.0f && m.m[0][2] == 0.0f && m.m[0][3] == 0.0f && m.m[1][0] == 0.0f &&
           m.m[1][2] == 0.0f && m.m[1][3] == 0.0f && m.m[2][0] == 0.0f && m.m[2][1] == 0.0f &&
           m.m[2][3] == 0.0f && m.m[3][0] == 0.0f && m.m[3][1] == 0.0f && m.m[3][3] == 1.0f &&
           AllFinite(m.m[0][0], m.m[1][1], m.m[2][2], m.m[3][2]);
}

/// What a batch shares: every state that a shader, a sampler or the blender sees.
struct BatchKey {
    uint32_t render[static_cast<int>(RenderState::Count)];
    uint32_t stage[2][kStageSamplerStates];
    CDeviceTexture* texture[2];

    bool operator==(const BatchKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

/// The parts of the state that choose a shader.
struct ShaderKey {
    uint32_t ops[2][6];
    uint32_t alphaFunc;  // CompareAlways when the alpha test is off
    uint32_t hasTexture[2];
    uint32_t flat;  // narrow vertices: w is 1 on every vertex
    bool operator<(const ShaderKey& o) const { return std::memcmp(this, &o, sizeof *this) < 0; }
};

struct Program {
    GLuint id = 0;
    GLint alphaRef = -1;
};

GLenum GlBlendFactor(uint32_t f) {
    switch (f) {
        case BlendZero:
            return GL_ZERO;
        case BlendOne:
            return GL_ONE;
        case BlendSrcColor:
            return GL_SRC_COLOR;
        case BlendInvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendSrcAlpha:
            return GL_SRC_ALPHA;
        case BlendInvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendDestAlpha:
            return GL_DST_ALPHA;
        case BlendInvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendDestColor:
            return GL_DST_COLOR;
        case BlendInvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        default:
            return GL_ONE;
    }
}

GLenum GlBlendOp(uint32_t op) {
    switch (op) {
        case BlendOpSubtract:
            return GL_FUNC_SUBTRACT;
        case BlendOpRevSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOpMin:
            return GL_MIN;
        case BlendOpMax:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

GLint GlAddress(uint32_t a) {
    switch (a) {
        case AddressMirror:
            return GL_MIRRORED_REPEAT;
        case AddressClamp:
            return GL_CLAMP_TO_EDGE;
        case AddressBorder:
            return GL_CLAMP_TO_BORDER;
        default:
            return GL_REPEAT;
    }
}

GLint GlMinFilter(uint32_t min, uint32_t mip) {
    const bool linear = min == FilterLinear;
    if (mip == FilterPoint) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip == FilterLinear) return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return linear ? GL_LINEAR : GL_NEAREST;
}

// GLSL of one argument of a stage.
std::string ArgText(uint32_t arg, bool alpha) {
    std::string base;
    switch (arg & 0x0F) {
        case ArgDiffuse:
            base = "diffuse";
            break;
        case ArgTexture:
            base = "tex";
            break;
        default:
            base = "current";
            break;
    }
    if (arg & 0x20) base = "vec4(" + base + ".a)";        // alpha replicate
    if (arg & 0x10) base = "(vec4(1.0) - " + base + ")";  // complement
    return base + (alpha ? ".a" : ".rgb");
}

std::string OpText(uint32_t op, const std::string& a1, const std::string& a2, bool alpha) {
    const std::string one = alpha ? "1.0" : "vec3(1.0)";
    const std::string zero = alpha ? "0.0" : "vec3(0.0)";
    switch (op) {
        case OpSelectArg1:
            return a1;
        case OpSelectArg2:
            return a2;
        case OpModulate:
            return a1 + " * " + a2;
        case OpModulate2x:
            return "clamp(2.0 * " + a1 + " * " + a2 + ", " + zero + ", " + one + ")";
        case OpModulate4x:
            return "clamp(4.0 * " + a1 + " * " + a2 + ", " + zero + ", " + one + ")";
        case OpAdd:
            return "clamp(" + a1 + " + " + a2 + ", " + zero + ", " + one + ")";
        default:
            return a1 + " * " + a2;
    }
}

std::string CompareText(uint32_t func) {
    switch (func) {
        case CompareNever:
            return "false";
        case CompareLess:
            return "a < ref";
        case CompareEqual:
            return "a == ref";
        case CompareLessEqual:
            return "a <= ref";
        case CompareGreater:
            return "a > ref";
        case CompareNotEqual:
            return "a != ref";
        case CompareGreaterEqual:
            return "a >= ref";
        default:
            return "true";
    }
}

std::string FragmentSource(const ShaderKey& k) {
    std::string s =
        "#version 330 core\n"
        "in vec4 vColor;\nin vec2 vUv0;\n"
        "uniform sampler2D uTex0;\nuniform sampler2D uTex1;\nuniform float uAlphaRef;\n"
        "out vec4 fragColor;\n"
        "void main() {\n"
        "  vec4 diffuse = vColor;\n  vec4 current = diffuse;\n  vec4 tex;\n";
    if (k.ops[0][0] != OpDisable && k.ops[1][0] != OpDisable && !k.flat)
        s.insert(s.find("out vec4"), "in vec2 vUv1;\n");
    for (int st = 0; st < 2; ++st) {
        const uint32_t* o = k.ops[st];
        if (o[0] == OpDisable) break;
        s += "  {\n";
        s += k.hasTexture[st] ? (st == 0 ? "    tex = texture(uTex0, vUv0);\n"
                                         : "    tex = texture(uTex1, vUv1);\n")
                              : "    tex = vec4(1.0);\n";
        if (o[0] == OpDotProduct3) {
            // The dot product of the two colours, replicated into every channel.
            s += "    float d = clamp(4.0 * dot(" + ArgText(o[1], false) + " - vec3(0.5), " +
                 ArgText(o[2], false) + " - vec3(0.5)), 0.0, 1.0);\n";
            s += "    current = vec4(d);\n";
        } else {
            s += "    vec3 c = " + OpText(o[0], ArgText(o[1], false), ArgText(o[2], false), false) +
                 ";\n";
            if (o[3] == OpDisable || o[3] == OpDotProduct3)
                s += "    float al = current.a;\n";
            else
                s += "    float al = " +
                     OpText(o[3], ArgText(o[4], true), ArgText(o[5], true), true) + ";\n";
            s += "    current = vec4(c, al);\n";
        }
        s += "  }\n";
    }
    if (k.alphaFunc != CompareAlways) {
        s += "  float a = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);\n  float ref = "
             "uAlphaRef;\n";
        s += "  if (!(" + CompareText(k.alphaFunc) + ")) discard;\n";
    }
    s += "  fragColor = current;\n}\n";
    return s;
}

const char* kVertexSource =
    "#version 330 core\n"
    "layout(location = 0) in vec4 aPos;\n"
    "layout(location = 1) in vec4 aColor;\n"
    "layout(location = 2) in vec2 aUv0;\n"
    "layout(location = 3) in vec2 aUv1;\n"
    "out vec4 vColor;\nout vec2 vUv0;\nout vec2 vUv1;\n"
    "void main() { gl_Position = aPos; vColor = aColor; vUv0 = aUv0; vUv1 = aUv1; }\n";

// While the second stage is off its coordinates are not passed on at all.
const char* kOneStageVertexSource =
    "#version 330 core\n"
    "layout(location = 0) in vec4 aPos;\n"
    "layout(location = 1) in vec4 aColor;\n"
    "layout(location = 2) in vec2 aUv0;\n"
    "out vec4 vColor;\nout vec2 vUv0;\n"
    "void main() { gl_Position = aPos; vColor = aColor; vUv0 = aUv0; }\n";

// Narrow vertices: w is 1 on every one of them, which the driver then knows.
const char* kFlatVertexSource =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec4 aColor;\n"
    "layout(location = 2) in vec2 aUv0;\n"
    "out vec4 vColor;\nout vec2 vUv0;\n"
    "void main() { gl_Position = vec4(aPos, 1.0); vColor = aColor; vUv0 = aUv0; }\n";

const char* kBlitVertexSource =
    "#version 330 core\n"
    "out vec2 vUv;\n"
    "void main() {\n"
    "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
    "  vUv = vec2(p.x, 1.0 - p.y);\n  gl_Position = vec4(p * 2.0 - vec2(1.0), 0.0, 1.0);\n}\n";

const char* kBlitFragmentSource =
    "#version 330 core\n"
    "in vec2 vUv;\nuniform sampler2D uPicture;\nout vec4 fragColor;\n"
    "void main() { fragColor = vec4(texture(uPicture, vUv).rgb, 1.0); }\n";

GLuint CompileShader(GLenum type, const std::string& source) {
    GLuint sh = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(sh, 1, &text, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(sh, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

GLuint LinkProgram(const std::string& vs, const std::string& fs) {
    GLuint v = CompileShader(GL_VERTEX_SHADER, vs);
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

class CGlDevice : public CGraphicsDevice {
public:
    CGlDevice(CWindow* window, void* context) : window_(window), context_(context) {
        SkipUnchangedStates(&state_);
    }
    ~CGlDevice() override;
    bool Setup(bool fullScreen);

    const DeviceState& State() const override { return state_; }

    void DrawTriangles(const void* vertices, int triangleCount, uint32_t stride) override {
        if (!vertices || triangleCount <= 0) return;
        Append(static_cast<const uint8_t*>(vertices), triangleCount * 3, state_.vertexFormat,
               stride, nullptr, triangleCount * 3);
    }
    void DrawIndexedTriangles(const void* vertices, int vertexCount, uint32_t stride,
                              const uint16_t* indices, int triangleCount) override {
        if (!vertices || !indices || triangleCount <= 0 || vertexCount <= 0) return;
        Append(static_cast<const uint8_t*>(vertices), vertexCount, state_.vertexFormat, stride,
               indices, triangleCount * 3);
    }
    void DrawBufferTriangles(CVertexBuffer* vb, int firstVertex, int triangleCount) override {
        auto* b = static_cast<CGlVertexBuffer*>(vb);
        if (!b || triangleCount <= 0 || firstVertex < 0) return;
        const uint32_t stride = VertexStride(b->format);
        if (!stride) return;
        const uint64_t end =
            (static_cast<uint64_t>(firstVertex) + static_cast<uint64_t>(triangleCount) * 3) *
            stride;
        if (end > b->data.size()) return;
        Append(b->data.data() + static_cast<size_t>(firstVertex) * stride, triangleCount * 3,
               b->format, stride, nullptr, triangleCount * 3);
    }
    void DrawIndexedBufferTriangles(CVertexBuffer* vb, CIndexBuffer* ib, int vertexCount,
                                    int startIndex, int triangleCount) override {
        auto* b = static_cast<CGlVertexBuffer*>(vb);
        auto* i = static_cast<CGlIndexBuffer*>(ib);
        if (!b || !i || triangleCount <= 0 || vertexCount <= 0 || startIndex < 0) return;
        const uint32_t stride = VertexStride(b->format);
        if (!stride || static_cast<uint64_t>(vertexCount) * stride > b->data.size()) return;
        const uint64_t indexEnd =
            (static_cast<uint64_t>(startIndex) + static_cast<uint64_t>(triangleCount) * 3) * 2;
        if (indexEnd > i->data.size()) return;
        Append(b->data.data(), vertexCount, b->format, stride,
               reinterpret_cast<const uint16_t*>(i->data.data()) + startIndex, triangleCount * 3);
    }

    CDeviceTexture* CreateTexture(int width, int height, const uint8_t* rgba,
                                  int mipLevels) override;
    void ReleaseTexture(CDeviceTexture* texture) override;
    CVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t format) override {
        auto* b = new CGlVertexBuffer;
        b->size = bytes;
        b->format = format;
        b->data.assign(bytes, 0);
        return b;
    }
    void ReleaseVertexBuffer(CVertexBuffer* buffer) override { delete buffer; }
    CIndexBuffer* CreateIndexBuffer(uint32_t bytes) override {
        auto* b = new CGlIndexBuffer;
        b->size = bytes;
        b->data.assign(bytes, 0);
        return b;
    }
    void ReleaseIndexBuffer(CIndexBuffer* buffer) override { delete buffer; }

    void BeginScene() override {
        stats_.drawCalls = 0;
        stats_.batchedDraws = 0;
        RewindStream();
    }
    void EndScene() override { Flush(); }
    void Clear(uint32_t argb) override;
    void Present() override;
    bool ReadPixels(std::vector<uint8_t>* rgba) override;

    DeviceStatus TestCooperativeLevel() override { return DeviceStatus::Ok; }
    DisplayResult SetDisplayMode(bool fullScreen) override;
    bool IsFullScreen() const override { return window_ && window_->IsFullScreen(); }
    void WindowToLogical(int wx, int wy, int* lx, int* ly) const override {
        if (window_) {
            window_->WindowToLogical(wx, wy, lx, ly);
        } else {
            *lx = wx;
            *ly = wy;
        }
    }

    GlDeviceStats stats_;

protected:
    // Called only for a value that differs from the one held (see SkipUnchangedStates).
    void StoreRenderState(RenderState s, uint32_t value) override {
        state_.render[static_cast<int>(s)] = value;
        keyDirty_ = true;
    }
    void StoreStageState(int stage, StageState s, uint32_t value) override {
        if (stage < 0 || stage > 1) return;
        state_.stage[stage][static_cast<int>(s)] = value;
        keyDirty_ = true;
        planDirty_ = true;
    }
    void StoreTexture(int stage, CDeviceTexture* texture) override {
        if (stage < 0 || stage > 1) return;
        state_.texture[stage] = texture;
        keyDirty_ = true;
    }
    void StoreTransform(TransformKind kind, const Matrix4& m) override {
        Matrix4& slot = state_.transform[static_cast<int>(kind)];
        switch (kind) {
            case TransformKind::World:
                // Most objects only move: then only the moves of the flat product are new.
                if (SameTurn(slot, m)) {
                    float move[4];
                    CopyMove(slot, m, move);
                    if (flatTurnValid_) {
                        flat2D_ = move[3] == 1.0f && AllFinite(move[0], move[1], move[2]);
                        if (flat2D_) FlatMove(move);
                        combinedDirty_ = !flat2D_;
                        return;
                    }
                } else {
                    CopyRows(slot, m, 0);
                    worldTurnIsPlanar_ = IsPlanarTurn(m);
                    flatTurnValid_ = false;
                }
                combinedDirty_ = true;
                break;
            case TransformKind::View:
                slot = m;
                viewIsTranslation_ = IsTranslation(m);
                flatTurnValid_ = false;
                combinedDirty_ = true;
                break;
            case TransformKind::Projection:
                slot = m;
                projectionIsOrtho_ = IsOrtho(m);
                flatTurnValid_ = false;
                combinedDirty_ = true;
                break;
            default:
                slot = m;
                break;
        }
    }
    void StoreVertexFormat(uint32_t format) override { state_.vertexFormat = format; }

private:
    void Append(const uint8_t* vertices, int vertexCount, uint32_t format, uint32_t stride,
                const uint16_t* indices, int indexCount);
    BatchKey CurrentKey() const;
    void Flush();
    Program* ProgramFor(const BatchKey& key, bool flat);
    void ApplySamplers(const BatchKey& key);
    void ApplyBlend(const BatchKey& key);
    void MakeCurrent();

    CWindow* window_;
    void* context_;
    DeviceState state_;
    bool keyDirty_ = true;
    bool combinedDirty_ = true;
    Matrix4 combined_{};
    bool planDirty_ = true;
    VertexPlan plan_;
    bool flat2D_ = false;  // the current transforms multiply out to flat_
    Flat2D flat_{};
    bool viewIsTranslation_ = true;
    bool projectionIsOrtho_ = true;
    bool worldTurnIsPlanar_ = true;  // the world's first three rows (see IsPlanarTurn)
    bool flatTurnValid_ = false;     // flat_'s turn and depth scale are those of the transforms

    BatchKey batchKey_{};
    bool batchKeyValid_ = false;
    // The batch: vertices from byte batchBegin_ to write_ of the stream, all of one layout;
    // an index list only once an indexed draw joined it.
    Layout batchLayout_ = Layout::Narrow;
    size_t batchBegin_ = 0;
    size_t write_ = 0;
    int batchVertexCount_ = 0;
    bool batchIndexed_ = false;
    std::vector<uint32_t> batchIndices_;

    // The stream: the mapped ring when the driver has persistent buffers, else one section in
    // main memory handed over at each draw.
    uint8_t* stream_ = nullptr;
    bool persistent_ = false;
    std::vector<uint8_t> memoryStream_;
    int section_ = 0;
    GLsync fences_[kStreamSections] = {};

    bool Reserve(size_t bytes);
    void RewindStream();
    void AppendChunk(const uint8_t* vertices, int vertexCount, uint32_t stride,
                     const uint16_t* indices, int indexCount);
    /// Any other vertices than the drawables' common ones into the batch.
    void AppendVertices(const uint8_t* vertices, int vertexCount, uint32_t stride, bool narrow,
                        uint8_t* out) const;
    void MakePlan(uint32_t format);
    void UpdateCombined();
    /// The moves of flat_ from the world's move, the view's and the projection (flat2D_ holds).
    void FlatMove(const float* move);

    GLuint fbo_ = 0, fboColor_ = 0;
    GLuint vao_[2] = {0, 0}, vbo_ = 0, ibo_ = 0;
    GLuint samplers_[2] = {0, 0};
    uint32_t appliedSampler_[2][kStageSamplerStates];
    bool samplerValid_[2] = {false, false};
    GLuint blitProgram_ = 0, blitVao_ = 0;
    std::map<ShaderKey, Program> programs_;
    std::vector<uint8_t> scratch_;
};

CGlDevice::~CGlDevice() {
    MakeCurrent();
    for (auto& p : programs_) glDeleteProgram(p.second.id);
    if (blitProgram_) glDeleteProgram(blitProgram_);
    if (blitVao_) glDeleteVertexArrays(1, &blitVao_);
    for (GLsync& f : fences_)
        if (f) glDeleteSync(f);
    glDeleteVertexArrays(2, vao_);
    if (persistent_ && vbo_) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    glDeleteSamplers(2, samplers_);
    if (fboColor_) glDeleteTextures(1, &fboColor_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

void CGlDevice::MakeCurrent() {
    if (window_ && context_)
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_->Handle()),
                           static_cast<SDL_GLContext>(context_));
}

bool CGlDevice::Setup(bool fullScreen) {
    // Vsync where the driver has it; headless drivers present without waiting.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_ClearError();

    // The 800 x 600 picture. No alpha channel, as the original's back buffer: blending with
    // the destination alpha reads 1.
    glGenTextures(1, &fboColor_);
    glBindTexture(GL_TEXTURE_2D, fboColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kScreenWidth, kScreenHeight, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;

    // Two vertex layouts over one stream buffer; the attribute offsets are set at each draw.
    glGenVertexArrays(2, vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (GLuint vao : vao_) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    }
    glBindVertexArray(vao_[static_cast<int>(Layout::Wide)]);
    glEnableVertexAttribArray(3);
    // A persistent, coherent mapping where the driver has one: vertices are written where the
    // draw reads them.
    const auto bufferStorage =
        reinterpret_cast<PFNGLBUFFERSTORAGEPROC>(SDL_GL_GetProcAddress("glBufferStorage"));
    if (bufferStorage && SDL_GL_ExtensionSupported("GL_ARB_buffer_storage")) {
        const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(kStreamSections * kStreamSectionBytes);
        bufferStorage(GL_ARRAY_BUFFER, bytes, nullptr, flags);
        if (glGetError() == GL_NO_ERROR)
            stream_ = static_cast<uint8_t*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, flags));
        persistent_ = stream_ != nullptr;
        stats_.persistentStream = persistent_;
        if (!persistent_) {
            // The storage is fixed now: the stream needs a buffer of its own.
            glDeleteBuffers(1, &vbo_);
            glGenBuffers(1, &vbo_);
            while (glGetError() != GL_NO_ERROR) {}
        }
    }
    if (!persistent_) {
        memoryStream_.resize(kStreamSectionBytes);
        stream_ = memoryStream_.data();
    }
    glBindVertexArray(0);

    glGenSamplers(2, samplers_);
    blitProgram_ = LinkProgram(kBlitVertexSource, kBlitFragmentSource);
    if (!blitProgram_) return false;
    glGenVertexArrays(1, &blitVao_);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CCW);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (fullScreen && window_) window_->SetFullScreen(true);
    return glGetError() == GL_NO_ERROR;
}

BatchKey CGlDevice::CurrentKey() const {
    BatchKey k;
    std::memcpy(k.render, state_.render, sizeof k.render);
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < kStageSamplerStates; ++i) k.stage[s][i] = state_.stage[s][i];
    k.texture[0] = state_.texture[0];
    k.texture[1] = state_.texture[1];
    return k;
}

bool CGlDevice::Reserve(size_t bytes) {
    if (bytes > kStreamSectionBytes) return false;
    const size_t sectionEnd = persistent_
                                  ? (static_cast<size_t>(section_) + 1) * kStreamSectionBytes
                                  : kStreamSectionBytes;
    if (write_ + bytes <= sectionEnd) return true;
    Flush();
    if (persistent_) {
        // Into the next section once the draws that read it last have finished.
        fences_[section_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        section_ = (section_ + 1) % kStreamSections;
        if (GLsync& f = fences_[section_]) {
            while (glClientWaitSync(f, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) ==
                   GL_TIMEOUT_EXPIRED) {}
            glDeleteSync(f);
            f = nullptr;
        }
        write_ = static_cast<size_t>(section_) * kStreamSectionBytes;
    } else {
        write_ = 0;
    }
    batchBegin_ = write_;
    return true;
}

void CGlDevice::MakePlan(uint32_t format) {
    VertexPlan& p = plan_;
    p.format = format;
    p.stride = VertexStride(format);
    p.rhw = (format & VertexXyzRhw) != 0;
    p.hasDiffuse = (format & VertexDiffuse) != 0;
    const int sets = VertexTexCoordCount(format);
    p.colorOffset = p.rhw ? 16 : 12;
    p.uvOffset = p.colorOffset + (p.hasDiffuse ? 4 : 0);
    for (int s = 0; s < 2; ++s) {
        int set = static_cast<int>(state_.Stage(s, StageState::TexCoordIndex) & 0xFFFF);
        if (set >= sets) set = 0;  // a stage reading a missing set reads the first
        p.setOf[s] = sets ? set : -1;
        p.transformOf[s] = state_.Stage(s, StageState::TransformFlags) != TransformDisable;
    }
    p.oneStage = state_.Stage(1, StageState::ColorOp) == OpDisable;
    p.colorTex = !p.rhw && p.hasDiffuse && p.setOf[0] == 0 && !p.transformOf[0];
    planDirty_ = false;
}

void CGlDevice::FlatMove(const float* move) {
    const Matrix4& v = state_.Transform(TransformKind::View);
    const Matrix4& p = state_.Transform(TransformKind::Projection);
    flat_.c30 = (move[0] + v.m[3][0]) * p.m[0][0];
    flat_.c31 = (move[1] + v.m[3][1]) * p.m[1][1];
    flat_.c32 = (move[2] + v.m[3][2]) * p.m[2][2] + p.m[3][2];
}

void CGlDevice::UpdateCombined() {
    const Matrix4& w = state_.Transform(TransformKind::World);
    flat2D_ = viewIsTranslation_ && projectionIsOrtho_ && worldTurnIsPlanar_ && IsPlainMove(w);
    if (flat2D_) {
        // (world x view) x projection with every product that is zero left out: the
        // object's move joins the view's, then the projection scales. The turn stays while
        // only the object moves.
        const Matrix4& p = state_.Transform(TransformKind::Projection);
        if (!flatTurnValid_) {
            flat_.c00 = w.m[0][0] * p.m[0][0];
            flat_.c01 = w.m[0][1] * p.m[1][1];
            flat_.c10 = w.m[1][0] * p.m[0][0];
            flat_.c11 = w.m[1][1] * p.m[1][1];
            flat_.c22 = p.m[2][2];
            flatTurnValid_ = true;
        }
        FlatMove(w.m[3]);
    } else {
        combined_ = MatrixMultiply(MatrixMultiply(w, state_.Transform(TransformKind::View)),
                                   state_.Transform(TransformKind::Projection));
    }
    combinedDirty_ = false;
}

void CGlDevice::RewindStream() {
    // A frame whose draws from the ring have all finished lets the next one write where it
    // wrote, into memory still in the cache, instead of going on round the ring.
    if (!persistent_ || batchVertexCount_ > 0 || write_ == 0) return;
    GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!done) return;
    const GLenum r = glClientWaitSync(done, 0, 0);
    glDeleteSync(done);
    if (r != GL_ALREADY_SIGNALED && r != GL_CONDITION_SATISFIED) return;
    for (GLsync& f : fences_)
        if (f) {
            glDeleteSync(f);
            f = nullptr;
        }
    section_ = 0;
    write_ = 0;
    batchBegin_ = 0;
    ++stats_.rewinds;
}

void CGlDevice::Append(const uint8_t* vertices, int vertexCount, uint32_t format, uint32_t stride,
                       const uint16_t* indices, int indexCount) {
    if (planDirty_ || format != plan_.format) MakePlan(format);
    if (!plan_.stride || stride < plan_.stride) return;
    // A list too long for one section of the stream goes in pieces of whole triangles (an
    // indexed draw has at most 65,536 vertices, which always fit).
    constexpr int kChunk = static_cast<int>(kStreamSectionBytes / sizeof(WideVertex)) / 3 * 3;
    if (!indices) {
        while (vertexCount > kChunk) {
            AppendChunk(vertices, kChunk, stride, nullptr, kChunk);
            vertices += static_cast<size_t>(kChunk) * stride;
            vertexCount -= kChunk;
        }
        indexCount = vertexCount;
    }
    AppendChunk(vertices, vertexCount, stride, indices, indexCount);
}

namespace {

// Half a pixel right and down: the original's pixel centres lie on integer coordinates. y is
// mirrored: the picture is kept with its top row first, so that pixels on a triangle's edge
// fall to the same side as on the original's device. Depth from 0..1 to OpenGL's -1..1.
inline void ClipToTarget(const float* c, float* pos) {
    pos[0] = c[0] + c[3] * (1.0f / kScreenWidth);
    pos[1] = -c[1] + c[3] * (1.0f / kScreenHeight);
    pos[2] = 2.0f * c[2] - c[3];
}

/// Screen pixels with the original's pixel centres on integer coordinates; returns 1 / w.
inline float ScreenToTarget(const float* p, float* pos) {
    const float w = p[3] > 0.0f ? 1.0f / p[3] : 1.0f;
    pos[0] = ((p[0] + 0.5f) * (2.0f / kScreenWidth) - 1.0f) * w;
    pos[1] = ((p[1] + 0.5f) * (2.0f / kScreenHeight) - 1.0f) * w;
    pos[2] = (2.0f * p[2] - 1.0f) * w;
    return w;
}

/// x, y, z, 1 times the flat product, the zero terms left out (w stays 1), onto the target.
inline void FlatToTarget(const Flat2D& f, const float* p, float* pos) {
    const float c[4] = {p[0] * f.c00 + p[1] * f.c10 + f.c30, p[0] * f.c01 + p[1] * f.c11 + f.c31,
                        p[2] * f.c22 + f.c32, 1.0f};
    ClipToTarget(c, pos);
}

}  // namespace

void CGlDevice::AppendChunk(const uint8_t* vertices, int vertexCount, uint32_t stride,
                            const uint16_t* indices, int indexCount) {
    if (keyDirty_ || !batchKeyValid_) {
        const BatchKey key = CurrentKey();
        if (!batchKeyValid_ || !(key == batchKey_)) {
            Flush();
            batchKey_ = key;
            batchKeyValid_ = true;
        }
        keyDirty_ = false;
    }
    ++stats_.batchedDraws;

    const VertexPlan& plan = plan_;
    const bool rhw = plan.rhw;
    if (!rhw && combinedDirty_) UpdateCombined();

    // The narrow layout when the second stage is off and every w is 1.
    bool narrow = plan.oneStage;
    if (narrow && rhw) {
        for (int i = 0; i < vertexCount && narrow; ++i) {
            float r;
            std::memcpy(&r, vertices + static_cast<size_t>(i) * stride + 12, 4);
            narrow = r == 1.0f;
        }
    } else if (narrow) {
        narrow = flat2D_;
    }
    const Layout layout = narrow ? Layout::Narrow : Layout::Wide;
    const size_t vertexSize = narrow ? sizeof(NarrowVertex) : sizeof(WideVertex);
    if (batchVertexCount_ > 0 && layout != batchLayout_) Flush();
    if (!Reserve(vertexSize * static_cast<size_t>(vertexCount))) return;
    batchLayout_ = layout;
    uint8_t* out = stream_ + write_;

    if (narrow && plan.colorTex) {
        // The drawables' own vertex: the colour and the coordinates go across as they are,
        // right behind the position, as in the narrow vertex.
        static_assert(sizeof(NarrowVertex) == sizeof(VertexColorTex) &&
                          offsetof(NarrowVertex, argb) == offsetof(VertexColorTex, color) &&
                          offsetof(NarrowVertex, uv0) == offsetof(VertexColorTex, u),
                      "the narrow vertex keeps the common vertex's colour and coordinates");
        // x and y side by side, each lane the same sums in the same order as FlatToTarget.
        using Lanes = float __attribute__((vector_size(16)));
        using Bits = uint32_t __attribute__((vector_size(16)));
        auto* v = reinterpret_cast<NarrowVertex*>(out);
        const Flat2D f = flat_;
        const Lanes byX = {f.c00, f.c01, 0, 0}, byY = {f.c10, f.c11, 0, 0};
        const Lanes move = {f.c30, f.c31, 0, 0};
        const Lanes half = {1.0f / kScreenWidth, 1.0f / kScreenHeight, 0, 0};
        const Bits mirror = {0, 0x80000000u, 0, 0};
        for (int i = 0; i < vertexCount; ++i, vertices += stride) {
            float x, y, z;
            std::memcpy(&x, vertices, 4);
            std::memcpy(&y, vertices + 4, 4);
            std::memcpy(&z, vertices + 8, 4);
            std::memcpy(&v[i].argb, vertices + 12, 12);
            const Lanes xs = {x, x, 0, 0}, ys = {y, y, 0, 0};
            Lanes c = xs * byX;
            c = c + ys * byY;
            c = c + move;
            c = reinterpret_cast<Lanes>(reinterpret_cast<Bits>(c) ^ mirror) + half;
            std::memcpy(v[i].pos, &c, 8);
            v[i].pos[2] = 2.0f * (z * f.c22 + f.c32) - 1.0f;
        }
    } else {
        AppendVertices(vertices, vertexCount, stride, narrow, out);
    }

    const uint32_t base = static_cast<uint32_t>(batchVertexCount_);
    if (indices || batchIndexed_) {
        if (!batchIndexed_) {
            // The batch so far was a plain list: its indices count up.
            batchIndices_.resize(base);
            for (uint32_t k = 0; k < base; ++k) batchIndices_[k] = k;
            batchIndexed_ = true;
        }
        const size_t first = batchIndices_.size();
        batchIndices_.resize(first + static_cast<size_t>(indexCount));
        uint32_t* idx = batchIndices_.data() + first;
        if (indices) {
            for (int i = 0; i < indexCount; ++i) {
                const uint32_t k = indices[i];
                idx[i] = base + (k < static_cast<uint32_t>(vertexCount) ? k : 0);
            }
        } else {
            for (int i = 0; i < indexCount; ++i) idx[i] = base + static_cast<uint32_t>(i);
        }
    }
    batchVertexCount_ += vertexCount;
    write_ += vertexSize * static_cast<size_t>(vertexCount);
}

void CGlDevice::AppendVertices(const uint8_t* vertices, int vertexCount, uint32_t stride,
                               bool narrow, uint8_t* out) const {
    const VertexPlan& plan = plan_;
    const bool rhw = plan.rhw;
    const bool hasDiffuse = plan.hasDiffuse;
    const size_t colorOffset = plan.colorOffset;
    const size_t uvOffset = plan.uvOffset;
    const int* setOf = plan.setOf;
    const bool* transformOf = plan.transformOf;
    const Matrix4* texMatrix[2] = {&state_.Transform(TransformKind::Texture0),
                                   &state_.Transform(TransformKind::Texture1)};

    // Texture coordinates through a stage's transform: (u, v, 1, 1) x m, the first two.
    auto texCoord = [&](int s, const uint8_t* vertex, float* uv) {
        if (setOf[s] < 0) {
            uv[0] = uv[1] = 0.0f;
            return;
        }
        float in[2];
        std::memcpy(in, vertex + uvOffset + 8 * setOf[s], 8);
        if (transformOf[s]) {
            const Matrix4& m = *texMatrix[s];
            uv[0] = in[0] * m.m[0][0] + in[1] * m.m[1][0] + 1.0f * m.m[2][0] + 1.0f * m.m[3][0];
            uv[1] = in[0] * m.m[0][1] + in[1] * m.m[1][1] + 1.0f * m.m[2][1] + 1.0f * m.m[3][1];
        } else {
            uv[0] = in[0];
            uv[1] = in[1];
        }
    };

    if (narrow) {
        auto* v = reinterpret_cast<NarrowVertex*>(out);
        const Flat2D f = flat_;
        const bool plainUv = setOf[0] >= 0 && !transformOf[0];
        for (int i = 0; i < vertexCount; ++i, vertices += stride) {
            float p[4];
            std::memcpy(p, vertices, rhw ? 16 : 12);
            if (rhw)
                ScreenToTarget(p, v[i].pos);
            else
                FlatToTarget(f, p, v[i].pos);
            uint32_t argb = 0xFFFFFFFFu;
            if (hasDiffuse) std::memcpy(&argb, vertices + colorOffset, 4);
            v[i].argb = argb;
            if (plainUv)
                std::memcpy(v[i].uv0, vertices + uvOffset + 8 * setOf[0], 8);
            else
                texCoord(0, vertices, v[i].uv0);
        }
    } else {
        auto* v = reinterpret_cast<WideVertex*>(out);
        for (int i = 0; i < vertexCount; ++i, vertices += stride) {
            float p[4];
            std::memcpy(p, vertices, rhw ? 16 : 12);
            if (rhw) {
                v[i].pos[3] = ScreenToTarget(p, v[i].pos);
            } else if (flat2D_) {
                FlatToTarget(flat_, p, v[i].pos);
                v[i].pos[3] = 1.0f;
            } else {
                const auto c = MatrixTransform(combined_, p[0], p[1], p[2], 1.0f);
                ClipToTarget(c.data(), v[i].pos);
                v[i].pos[3] = c[3];
            }
            uint32_t argb = 0xFFFFFFFFu;
            if (hasDiffuse) std::memcpy(&argb, vertices + colorOffset, 4);
            v[i].argb = argb;
            texCoord(0, vertices, v[i].uv0);
            texCoord(1, vertices, v[i].uv1);
        }
    }
}

Program* CGlDevice::ProgramFor(const BatchKey& key, bool flat) {
    ShaderKey sk;
    std::memset(&sk, 0, sizeof sk);
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 6; ++i) sk.ops[s][i] = key.stage[s][i];
        sk.hasTexture[s] = key.texture[s] != nullptr;
    }
    // Stages after a disabled one do not count.
    if (sk.ops[0][0] == OpDisable) std::memset(sk.ops, 0, sizeof sk.ops), sk.ops[0][0] = OpDisable;
    if (sk.ops[1][0] == OpDisable)
        std::memset(sk.ops[1], 0, sizeof sk.ops[1]), sk.ops[1][0] = OpDisable;
    sk.alphaFunc = key.render[static_cast<int>(RenderState::AlphaTestEnable)]
                       ? key.render[static_cast<int>(RenderState::AlphaFunc)]
                       : static_cast<uint32_t>(CompareAlways);
    sk.flat = flat ? 1 : 0;
    auto it = programs_.find(sk);
    if (it != programs_.end()) return it->second.id ? &it->second : nullptr;
    Program p;
    const bool twoStages = sk.ops[0][0] != OpDisable && sk.ops[1][0] != OpDisable;
    p.id = LinkProgram(flat        ? kFlatVertexSource
                       : twoStages ? kVertexSource
                                   : kOneStageVertexSource,
                       FragmentSource(sk));
    if (p.id) {
        glUseProgram(p.id);
        glUniform1i(glGetUniformLocation(p.id, "uTex0"), 0);
        glUniform1i(glGetUniformLocation(p.id, "uTex1"), 1);
        p.alphaRef = glGetUniformLocation(p.id, "uAlphaRef");
        ++stats_.shaders;
    }
    Program& stored = programs_[sk] = p;
    return stored.id ? &stored : nullptr;
}

void CGlDevice::ApplySamplers(const BatchKey& key) {
    for (int s = 0; s < 2; ++s) {
        const uint32_t* st = key.stage[s];
        if (samplerValid_[s] && std::memcmp(appliedSampler_[s], st, sizeof appliedSampler_[s]) == 0)
            continue;
        const GLuint sm = samplers_[s];
        glSamplerParameteri(sm, GL_TEXTURE_WRAP_S,
                            GlAddress(st[static_cast<int>(StageState::AddressU)]));
        glSamplerParameteri(sm, GL_TEXTURE_WRAP_T,
                            GlAddress(st[static_cast<int>(StageState::AddressV)]));
        const uint32_t b = st[static_cast<int>(StageState::BorderColor)];
        const float border[4] = {((b >> 16) & 0xFF) / 255.0f, ((b >> 8) & 0xFF) / 255.0f,
                                 (b & 0xFF) / 255.0f, ((b >> 24) & 0xFF) / 255.0f};
        glSamplerParameterfv(sm, GL_TEXTURE_BORDER_COLOR, border);
        glSamplerParameteri(
            sm, GL_TEXTURE_MAG_FILTER,
            st[static_cast<int>(StageState::MagFilter)] == FilterLinear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sm, GL_TEXTURE_MIN_FILTER,
                            GlMinFilter(st[static_cast<int>(StageState::MinFilter)],
                                        st[static_cast<int>(StageState::MipFilter)]));
        glSamplerParameterf(sm, GL_TEXTURE_MIN_LOD,
                            static_cast<float>(st[static_cast<int>(StageState::MaxMipLevel)]));
        std::memcpy(appliedSampler_[s], st, sizeof appliedSampler_[s]);
        samplerValid_[s] = true;
    }
}

void CGlDevice::ApplyBlend(const BatchKey& key) {
    const uint32_t* r = key.render;
    if (r[static_cast<int>(RenderState::BlendEnable)]) {
        glEnable(GL_BLEND);
        glBlendFunc(GlBlendFactor(r[static_cast<int>(RenderState::SrcBlend)]),
                    GlBlendFactor(r[static_cast<int>(RenderState::DestBlend)]));
        glBlendEquation(GlBlendOp(r[static_cast<int>(RenderState::BlendOp)]));
    } else {
        glDisable(GL_BLEND);
    }
    // Culling by the winding as seen on the screen. The picture is drawn mirrored in y, so a
    // clockwise triangle on the screen is counter-clockwise (a front face) for OpenGL.
    switch (r[static_cast<int>(RenderState::CullMode)]) {
        case CullClockwise:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            break;
        case CullCounterClockwise:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
    }
}

void CGlDevice::Flush() {
    if (batchVertexCount_ > 0 && batchKeyValid_) {
        if (Program* program = ProgramFor(batchKey_, batchLayout_ == Layout::Narrow)) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glViewport(0, 0, kScreenWidth, kScreenHeight);
            glUseProgram(program->id);
            if (program->alphaRef >= 0)
                glUniform1f(program->alphaRef,
                            static_cast<float>(
                                batchKey_.render[static_cast<int>(RenderState::AlphaRef)] & 0xFF));
            ApplySamplers(batchKey_);
            for (int s = 0; s < 2; ++s) {
                glActiveTexture(GL_TEXTURE0 + s);
                auto* t = static_cast<CGlTexture*>(batchKey_.texture[s]);
                glBindTexture(GL_TEXTURE_2D, t ? t->id : 0);
                glBindSampler(s, samplers_[s]);
            }
            ApplyBlend(batchKey_);
            const bool narrow = batchLayout_ == Layout::Narrow;
            glBindVertexArray(vao_[static_cast<int>(batchLayout_)]);
            glBindBuffer(GL_ARRAY_BUFFER, vbo_);
            size_t at = batchBegin_;
            if (!persistent_) {
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(write_ - batchBegin_),
                             stream_ + batchBegin_, GL_STREAM_DRAW);
                at = 0;
            }
            auto offset = [at](size_t field) { return reinterpret_cast<void*>(at + field); };
            if (narrow) {
                constexpr GLsizei n = sizeof(NarrowVertex);
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, n,
                                      offset(offsetof(NarrowVertex, pos)));
                glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, n,
                                      offset(offsetof(NarrowVertex, argb)));
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, n,
                                      offset(offsetof(NarrowVertex, uv0)));
            } else {
                constexpr GLsizei n = sizeof(WideVertex);
                glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, n,
                                      offset(offsetof(WideVertex, pos)));
                glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, n,
                                      offset(offsetof(WideVertex, argb)));
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, n,
                                      offset(offsetof(WideVertex, uv0)));
                glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, n,
                                      offset(offsetof(WideVertex, uv1)));
            }
            if (batchIndexed_) {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(batchIndices_.size() * sizeof(uint32_t)),
                             batchIndices_.data(), GL_STREAM_DRAW);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchIndices_.size()),
                               GL_UNSIGNED_INT, nullptr);
            } else {
                glDrawArrays(GL_TRIANGLES, 0, batchVertexCount_);
            }
            ++stats_.drawCalls;
        }
    }
    // The next batch starts behind this one (in main memory: at the start again, as the
    // driver has copied it).
    if (!persistent_) write_ = 0;
    batchBegin_ = write_;
    batchVertexCount_ = 0;
    batchIndexed_ = false;
    batchIndices_.clear();
}

CDeviceTexture* CGlDevice::CreateTexture(int width, int height, const uint8_t* rgba,
                                         int mipLevels) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    if (mipLevels < 1) mipLevels = 1;
    auto* t = new CGlTexture;
    t->width = width;
    t->height = height;
    t->mipLevels = mipLevels;
    glGenTextures(1, &t->id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows from the top: texture coordinate v = 0 is the picture's top row, as in the original.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipLevels - 1);
    if (mipLevels > 1) glGenerateMipmap(GL_TEXTURE_2D);
    // The batch may still hold stage 0's texture binding in the program's eyes; rebind at flush.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &t->id);
        delete t;
        return nullptr;
    }
    return t;
}

void CGlDevice::ReleaseTexture(CDeviceTexture* texture) {
    if (!texture) return;
    if (batchKeyValid_ && (batchKey_.texture[0] == texture || batchKey_.texture[1] == texture)) {
        Flush();
        batchKeyValid_ = false;
    }
    for (auto& t : state_.texture)
        if (t == texture) {
            t = nullptr;
            keyDirty_ = true;
        }
    auto* gt = static_cast<CGlTexture*>(texture);
    glDeleteTextures(1, &gt->id);
    delete gt;
}

void CGlDevice::Clear(uint32_t argb) {
    Flush();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                 (argb & 0xFF) / 255.0f, ((argb >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void CGlDevice::Present() {
    Flush();
    if (!window_) return;
    int w = kScreenWidth, h = kScreenHeight;
    window_->GetDrawableSize(&w, &h);
    const ViewRect r = LetterboxRect(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The bars around the letterbox are black; a picture that fills the window needs none.
    if (r.x != 0 || r.y != 0 || r.w != w || r.h != h) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The picture scaled into the letterbox (y counts up from the bottom in OpenGL).
    glViewport(r.x, h - r.y - r.h, r.w, r.h);
    glUseProgram(blitProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fboColor_);
    glBindSampler(0, 0);
    glBindVertexArray(blitVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_->Handle()));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    samplerValid_[0] = false;  // sampler unit 0 was unbound above
    batchKeyValid_ = false;
}

bool CGlDevice::ReadPixels(std::vector<uint8_t>* rgba) {
    if (!rgba) return false;
    Flush();
    rgba->assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    // The target holds the top row first; the caller gets the rows bottom-up.
    const size_t rowBytes = static_cast<size_t>(kScreenWidth) * 4;
    std::vector<uint8_t> row(rowBytes);
    for (int top = 0, bottom = kScreenHeight - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = rgba->data() + static_cast<size_t>(top) * rowBytes;
        uint8_t* b = rgba->data() + static_cast<size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    return glGetError() == GL_NO_ERROR;
}

DisplayResult CGlDevice::SetDisplayMode(bool fullScreen) {
    Flush();
    if (!window_) return DisplayResult::Failed;
    if (!window_->SetFullScreen(fullScreen)) return DisplayResult::Failed;
    if (!fullScreen) window_->SetPosition(10, 10);  // where the window first stood
    return DisplayResult::Ok;
}

}  // namespace

std::unique_ptr<CGraphicsDevice> CreateGlDevice(CWindow* window, bool fullScreen) {
    if (!window || !window->Handle()) return nullptr;
    // The driver frees and takes back much memory every frame; keep it with the process.
    SetAllocatorThresholds();
    SDL_GLContext context = SDL_GL_CreateContext(static_cast<SDL_Window*>(window->Handle()));
    if (!context && window->RecreateOnFallbackDriver())
        context = SDL_GL_CreateContext(static_cast<SDL_Window*>(window->Handle()));
    if (!context) return nullptr;
    int major = 0, minor = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    auto device = std::make_unique<CGlDevice>(window, context);
    if ((major < 3 || (major == 3 && minor < 3)) || !device->Setup(fullScreen)) return nullptr;
    return device;
}

GlDeviceStats GetGlDeviceStats(const CGraphicsDevice* device) {
    if (auto* gl = dynamic_cast<const CGlDevice*>(device)) return gl->stats_;
    return {};
}

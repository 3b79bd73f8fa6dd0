// The drawing device of the game and the render device that owns it.
//
// CGraphicsDevice keeps the fixed-function state model the game was written against: render
// states (blending, alpha test, culling), two texture stages with their colour and alpha
// operations, addressing and filters, world / view / projection / texture transforms, triangle
// lists drawn from memory or from dynamic vertex and index buffers, textures made from RGBA
// pixels, clear, scenes, present and read-back. CGlDevice (render_device_gl.h) draws it with
// OpenGL 3.3; CRecordingDevice (render_device_recording.h) only logs it for unit tests.
//
// CRenderDevice owns the drawing device, the keyboard state and the buffered mouse events, and
// is called by the application at fixed points of every frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Matrices: row-vector convention (v' = v x M), translation in the last row, as the game's
// matrix helpers had it.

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

// ---------------------------------------------------------------------------------------------
// States. Values follow the numbering of the original's device, so logged values read the same.

enum class RenderState : int {
    Lighting,           ///< 0/1; only "off" is drawn (the game never lights)
    CullMode,           ///< CullMode
    BlendEnable,        ///< 0/1
    BlendOp,            ///< BlendOperation
    SrcBlend,           ///< BlendFactor
    DestBlend,          ///< BlendFactor
    AlphaTestEnable,    ///< 0/1
    AlphaFunc,          ///< CompareFunc
    AlphaRef,           ///< 0..255
    DiffuseFromVertex,  ///< 0/1; kept for the record, the vertex colour is always used
    Count
};

enum CullMode : uint32_t { CullNone = 1, CullClockwise = 2, CullCounterClockwise = 3 };

enum BlendFactor : uint32_t {
    BlendZero = 1,
    BlendOne = 2,
    BlendSrcColor = 3,
    BlendInvSrcColor = 4,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
    BlendDestAlpha = 7,
    BlendInvDestAlpha = 8,
    BlendDestColor = 9,
    BlendInvDestColor = 10,
};

enum BlendOperation : uint32_t {
    BlendOpAdd = 1,
    BlendOpSubtract = 2,
    BlendOpRevSubtract = 3,
    BlendOpMin = 4,
    BlendOpMax = 5,
};

enum CompareFunc : uint32_t {
    CompareNever = 1,
    CompareLess = 2,
    CompareEqual = 3,
    CompareLessEqual = 4,
    CompareGreater = 5,
    CompareNotEqual = 6,
    CompareGreaterEqual = 7,
    CompareAlways = 8,
};

enum class StageState : int {
    ColorOp,         ///< TextureOp
    ColorArg1,       ///< TextureArg
    ColorArg2,       ///< TextureArg
    AlphaOp,         ///< TextureOp
    AlphaArg1,       ///< TextureArg
    AlphaArg2,       ///< TextureArg
    AddressU,        ///< TextureAddress
    AddressV,        ///< TextureAddress
    BorderColor,     ///< ARGB word
    MagFilter,       ///< TextureFilter
    MinFilter,       ///< TextureFilter
    MipFilter,       ///< TextureFilter (FilterNone: no mip maps)
    MaxMipLevel,     ///< most detailed mip level used (0 = the picture itself)
    TexCoordIndex,   ///< which of the vertex's coordinate sets the stage reads (0 or 1)
    TransformFlags,  ///< TextureTransformFlags
    Count
};

enum TextureOp : uint32_t {
    OpDisable = 1,  ///< this stage and every later one are off
    OpSelectArg1 = 2,
    OpSelectArg2 = 3,
    OpModulate = 4,
    OpModulate2x = 5,
    OpModulate4x = 6,
    OpAdd = 7,
    OpDotProduct3 = 24,  ///< 4 x ((a - 0.5) . (b - 0.5)) of rgb, clamped, into all channels
};

enum TextureArg : uint32_t {
    ArgDiffuse = 0,  ///< the vertex colour
    ArgCurrent = 1,  ///< the previous stage's result (the vertex colour on stage 0)
    ArgTexture = 2,  ///< the stage's texture (opaque white when none is set)
};

enum TextureAddress : uint32_t {
    AddressWrap = 1,
    AddressMirror = 2,
    AddressClamp = 3,
    AddressBorder = 4
};

enum TextureFilter : uint32_t { FilterNone = 0, FilterPoint = 1, FilterLinear = 2 };

/// The texture transform of a stage applies when the flags are nonzero; texture coordinates
/// (u, v) enter it as (u, v, 1, 1), so both the third and the last matrix row translate.
enum TextureTransformFlags : uint32_t {
    TransformDisable = 0,
    TransformCount2 = 2,
    TransformCount4 = 4
};

enum class TransformKind : int { World, View, Projection, Texture0, Texture1, Count };

// ---------------------------------------------------------------------------------------------
// Vertices: a format word of these bits; the fields come in this order in each vertex:
// position (3 floats, or 4 with VertexXyzRhw: screen pixels and 1/w), the diffuse colour (one
// ARGB word), then 0, 1 or 2 pairs of texture coordinates.

enum VertexFormat : uint32_t {
    VertexXyz = 0x002,
    VertexXyzRhw = 0x004,  ///< already transformed: x, y in screen pixels (800 x 600), z, rhw
    VertexDiffuse = 0x040,
    VertexTex1 = 0x100,
    VertexTex2 = 0x200,
};

/// The game's common vertex: position, colour, one coordinate pair (24 bytes).
struct VertexColorTex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
constexpr uint32_t kVertexColorTexFormat = VertexXyz | VertexDiffuse | VertexTex1;

/// Bytes per vertex of a format word (0 for a format without a position).
uint32_t VertexStride(uint32_t format);
/// Number of coordinate pairs of a format word (0, 1 or 2).
int VertexTexCoordCount(uint32_t format);

/// ARGB word from 0..255 channels.
constexpr uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// ---------------------------------------------------------------------------------------------
// Resources made by a device. A resource belongs to the device that made it and is released
// through it (or when the device goes).

class CDeviceTexture {
public:
    virtual ~CDeviceTexture() = default;
    int width = 0;  ///< texels; the picture's own size (no power-of-two rounding)
    int height = 0;
    int mipLevels = 1;
};

/// A dynamic, write-only vertex buffer of a fixed size and vertex format.
class CVertexBuffer {
public:
    virtual ~CVertexBuffer() = default;
    /// The whole buffer for writing; with discard the old content need not be kept. Null when
    /// already locked.
    virtual void* Lock(bool discard) = 0;
    virtual void Unlock() = 0;
    uint32_t size = 0;    ///< bytes
    uint32_t format = 0;  ///< VertexFormat bits
};

/// A dynamic, write-only buffer of 16-bit indices.
class CIndexBuffer {
public:
    virtual ~CIndexBuffer() = default;
    virtual void* Lock(bool discard) = 0;
    virtual void Unlock() = 0;
    uint32_t size = 0;  ///< bytes
};

/// A vertex or index buffer (`Base`) kept in main memory, as both drawing devices hold them:
/// Lock hands out the bytes and answers null until Unlock.
template <class Base>
class CMemoryBuffer : public Base {
public:
    void* Lock(bool) override {
        if (locked) return nullptr;
        locked = true;
        return data.data();
    }
    void Unlock() override { locked = false; }
    std::vector<uint8_t> data;
    bool locked = false;
};

/// What the device's cooperative-level test answers.
enum class DeviceStatus : int {
    Ok,
    Lost,      ///< cannot draw now; try later
    NotReset,  ///< can be reset now (SetDisplayMode)
};

/// Result of a display-mode change.
enum class DisplayResult : int {
    Ok,
    Lost,    ///< the device was lost during the change; try again later
    Failed,  ///< the change failed; the old mode stays
};

/// Every value of the state model, as the draw calls see it.
struct DeviceState {
    DeviceState();
    uint32_t render[static_cast<int>(RenderState::Count)];
    uint32_t stage[2][static_cast<int>(StageState::Count)];
    CDeviceTexture* texture[2] = {nullptr, nullptr};
    Matrix4 transform[static_cast<int>(TransformKind::Count)];
    uint32_t vertexFormat = kVertexColorTexFormat;

    uint32_t Render(RenderState s) const { return render[static_cast<int>(s)]; }
    uint32_t Stage(int index, StageState s) const { return stage[index][static_cast<int>(s)]; }
    const Matrix4& Transform(TransformKind k) const { return transform[static_cast<int>(k)]; }
};

/// The logical screen is always this size.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// ---------------------------------------------------------------------------------------------

/// The drawing device. All calls come from the main thread. State calls never fail; a value a
/// device cannot draw is kept and drawn as the nearest it can.
class CGraphicsDevice {
public:
    virtual ~CGraphicsDevice() = default;

    // --- state ---
    virtual void SetRenderState(RenderState state, uint32_t value) = 0;
    virtual void SetStageState(int stage, StageState state, uint32_t value) = 0;
    /// Texture of stage 0 or 1; null for none.
    virtual void SetTexture(int stage, CDeviceTexture* texture) = 0;
    virtual void SetTransform(TransformKind kind, const Matrix4& matrix) = 0;
    /// Format of the vertices of the following draws from memory (VertexFormat bits).
    virtual void SetVertexFormat(uint32_t format) = 0;
    /// The current state (what the next draw uses).
    virtual const DeviceState& State() const = 0;

    // --- drawing; only between BeginScene and EndScene ---
    /// A triangle list of 3 x triangleCount vertices of the current format, stride bytes apart.
    virtual void DrawTriangles(const void* vertices, int triangleCount, uint32_t stride) = 0;
    /// An indexed triangle list: 3 x triangleCount 16-bit indices into vertexCount vertices.
    virtual void DrawIndexedTriangles(const void* vertices, int vertexCount, uint32_t stride,
                                      const uint16_t* indices, int triangleCount) = 0;
    /// Triangles from a vertex buffer (its own format), starting at vertex firstVertex.
    virtual void DrawBufferTriangles(CVertexBuffer* vertices, int firstVertex,
                                     int triangleCount) = 0;
    /// Indexed triangles from buffers: indices from startIndex, vertices 0..vertexCount-1.
    virtual void DrawIndexedBufferTriangles(CVertexBuffer* vertices, CIndexBuffer* indices,
                                            int vertexCount, int startIndex, int triangleCount) = 0;

    // --- resources ---
    /// A texture of width x height texels from rgba (4 bytes a texel: R, G, B, A, rows from the
    /// top). mipLevels > 1 makes that many levels (halving down). Null on failure.
    virtual CDeviceTexture* CreateTexture(int width, int height, const uint8_t* rgba,
                                          int mipLevels = 1) = 0;
    /// Frees a texture made by this device; null is ignored. A stage still holding it lets go.
    virtual void ReleaseTexture(CDeviceTexture* texture) = 0;
    virtual CVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t format) = 0;
    virtual void ReleaseVertexBuffer(CVertexBuffer* buffer) = 0;
    virtual CIndexBuffer* CreateIndexBuffer(uint32_t bytes) = 0;
    virtual void ReleaseIndexBuffer(CIndexBuffer* buffer) = 0;

    // --- frame ---
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    /// Fills the whole 800 x 600 target with an ARGB colour.
    virtual void Clear(uint32_t argb) = 0;
    /// Shows the finished picture.
    virtual void Present() = 0;
    /// The target's 800 x 600 pixels, 4 bytes each (R, G, B, A), rows from the bottom up.
    /// False when the device cannot read back.
    virtual bool ReadPixels(std::vector<uint8_t>* rgba) = 0;

    // --- display ---
    virtual DeviceStatus TestCooperativeLevel() = 0;
    /// Full screen (desktop resolution, the picture scaled and letterboxed) or the window.
    virtual DisplayResult SetDisplayMode(bool fullScreen) = 0;
    virtual bool IsFullScreen() const = 0;
    /// Logical screen position of a point given in the window's pixels (full screen maps the
    /// letterboxed picture back to 800 x 600).
    virtual void WindowToLogical(int wx, int wy, int* lx, int* ly) const = 0;
};

/// The device the drawing objects use: the one the application's render device made, or the
/// one a test put in place. Null before either.
CGraphicsDevice* GetGraphicsDevice();
void SetGraphicsDevice(CGraphicsDevice* device);

// ---------------------------------------------------------------------------------------------

class CWindow;
class CInput;

/// One buffered mouse event as the device delivers it.
struct MouseEvent {
    enum Kind : int { AxisX, AxisY, Button0, Button1 };
    int kind = AxisX;
    int data = 0;  ///< axis: motion in pixels; button: 0x80 when pressed, 0 when released
};

/// The reading of the buffered mouse events; only right is used by the game.
struct MouseState {
    int dx = 0;
    int dy = 0;
    int left = 0;
    int right = 0;
    int moved = 0;
    int buttons = 0;
};

constexpr int kMouseBufferSize = 64;

/// The render device of the application: the drawing device, the display mode and the
/// keyboard and mouse readings.
class CRenderDevice {
public:
    /// Nothing is set up yet.
    CRenderDevice();
    ~CRenderDevice();
    CRenderDevice(const CRenderDevice&) = delete;
    CRenderDevice& operator=(const CRenderDevice&) = delete;

    /// Makes the OpenGL device on the window in the given display mode, clears to black and
    /// presents. 0 when no device can be made.
    int Init(CWindow* window, CInput* input, int fullScreen);
    /// Same with a device made elsewhere (tests: the recording device). Takes ownership.
    int Init(std::unique_ptr<CGraphicsDevice> device, CWindow* window, CInput* input,
             int fullScreen);

    /// Switches between window and full screen. 0 only when the device is lost during the
    /// change; a failed change gives -1 (the caller keeps its old mode and tries again).
    int SetDisplayMode(int fullScreen);
    /// Back to the desktop's own display mode (leaves full screen).
    void RestoreDesktopMode();
    /// Start of a frame: resets the device when it asks for it, ends the scene begun by the
    /// previous frame and presents it. Returns 1.
    int EndFrame();
    /// End of a frame: polls the keyboard, begins the scene and clears it black, blue while
    /// Left is held, green while Right is held. 0 when there is no device.
    int BeginFrame();
    /// Focus change: the keyboard reads only while the window is active (in a window).
    void SetActive(int active);
    /// Copies the keyboard's state into the key state. 1 when it was read.
    int PollKeyboard();
    /// Takes up to 64 buffered mouse events. 0 when there is no mouse.
    int FetchMouseData();
    /// Applies the fetched batch, or fetches one when none is waiting (see the .cpp).
    MouseState GetMouseState(const MouseState& previous);

    /// The 256-byte key state in the game's key codes (bit 7 = down).
    uint8_t* KeyState() { return keyState_.data(); }
    CGraphicsDevice* Device() const { return device_.get(); }
    int IsInitialised() const { return initialised_; }
    int IsFullScreen() const { return fullScreen_; }
    int MouseEventCount() const { return mouseEventCount_; }

private:
    int initialised_ = 0;
    CWindow* window_ = nullptr;
    CInput* input_ = nullptr;
    std::unique_ptr<CGraphicsDevice> device_;
    std::array<uint8_t, 256> keyState_{};
    int mouseEventCount_ = 0;
    std::array<MouseEvent, kMouseBufferSize> mouseEvents_{};
    int fullScreen_ = 0;
    bool inScene_ = false;
};

// The drawing device of the game. CGraphicsDevice keeps the fixed-function state model the game
// was written against (platform/device_state.h): render states, two texture stages, transforms,
// triangle lists drawn from memory or from dynamic vertex and index buffers, textures made from
// RGBA pixels, clear, scenes, present and read-back. CGlDevice (render_device_gl.h) draws it with
// OpenGL 3.3; CRecordingDevice (render_device_recording.h) only logs it for unit tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/device_state.h"
#include "platform/matrix.h"
#include "platform/vertex_format.h"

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

/// The logical screen is always this size.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

/// The drawing device. All calls come from the main thread. State calls never fail; a value a
/// device cannot draw is kept and drawn as the nearest it can.
class CGraphicsDevice {
public:
    virtual ~CGraphicsDevice() = default;

    // --- state ---
    // Every drawable sets a dozen states before each draw, nearly all of them to the values
    // they already have. A device that names its state (SkipUnchangedStates) is not called for
    // those at all: the setters below compare inline and hand on only a value that differs.
    void SetRenderState(RenderState state, uint32_t value) {
        if (held_ && held_->Render(state) == value) return;
        StoreRenderState(state, value);
    }
    void SetStageState(int stage, StageState state, uint32_t value) {
        if (held_ && (stage == 0 || stage == 1) && held_->Stage(stage, state) == value) return;
        StoreStageState(stage, state, value);
    }
    /// Texture of stage 0 or 1; null for none.
    void SetTexture(int stage, CDeviceTexture* texture) {
        if (held_ && (stage == 0 || stage == 1) && held_->texture[stage] == texture) return;
        StoreTexture(stage, texture);
    }
    void SetTransform(TransformKind kind, const Matrix4& matrix) {
        if (held_ && MatrixSameBits(held_->Transform(kind), matrix)) return;
        StoreTransform(kind, matrix);
    }
    /// Format of the vertices of the following draws from memory (VertexFormat bits).
    void SetVertexFormat(uint32_t format) {
        if (held_ && held_->vertexFormat == format) return;
        StoreVertexFormat(format);
    }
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

protected:
    // What the setters hand on: a state value (for a device that skips unchanged states, one
    // that differs from the value held). A stage outside 0..1 is the device's to ignore.
    virtual void StoreRenderState(RenderState state, uint32_t value) = 0;
    virtual void StoreStageState(int stage, StageState state, uint32_t value) = 0;
    virtual void StoreTexture(int stage, CDeviceTexture* texture) = 0;
    virtual void StoreTransform(TransformKind kind, const Matrix4& matrix) = 0;
    virtual void StoreVertexFormat(uint32_t format) = 0;

    /// The device's own state, which its Store calls keep: the setters then skip a value it
    /// already holds. Without it (the default) every call is handed on, as a device that logs
    /// them wants.
    void SkipUnchangedStates(const DeviceState* state) { held_ = state; }

private:
    const DeviceState* held_ = nullptr;
};

/// The device the drawing objects use: the one the application's render device made, or the
/// one a test put in place. Null before either.
CGraphicsDevice* GetGraphicsDevice();
void SetGraphicsDevice(CGraphicsDevice* device);

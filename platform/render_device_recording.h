// A drawing device that draws nothing and records every call: the state changes in order, and
// for each draw a copy of its vertices and indices with the whole state it was made with.
// Unit tests use it to check the states and vertices that an object draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics_device.h"

struct RecordedCall {
    enum Kind : int {
        RenderStateSet,
        StageStateSet,
        TextureSet,
        TransformSet,
        VertexFormatSet,
        Draw,
        BeginScene,
        EndScene,
        Clear,
        Present,
        DisplayMode,
    };
    int kind = Draw;
    int stage = 0;       ///< stage of StageStateSet and TextureSet
    int state = 0;       ///< RenderState, StageState or TransformKind as int
    uint32_t value = 0;  ///< the value set; the colour of Clear; full screen of DisplayMode
    CDeviceTexture* texture = nullptr;
};

struct RecordedDraw {
    DeviceState state;    ///< every state at the draw
    uint32_t format = 0;  ///< vertex format of the vertices
    uint32_t stride = 0;
    int triangleCount = 0;
    std::vector<uint8_t> vertices;  ///< the vertices read (all of them for indexed draws)
    std::vector<uint16_t> indices;  ///< empty for non-indexed draws
    bool fromBuffer = false;

    int VertexCount() const { return stride ? static_cast<int>(vertices.size() / stride) : 0; }
    /// Vertex i read as the game's common vertex (only for kVertexColorTexFormat draws).
    VertexColorTex ColorTexVertex(int i) const;
};

class CRecordingDevice : public CGraphicsDevice {
public:
    CRecordingDevice();
    ~CRecordingDevice() override;

    void StoreRenderState(RenderState state, uint32_t value) override;
    void StoreStageState(int stage, StageState state, uint32_t value) override;
    void StoreTexture(int stage, CDeviceTexture* texture) override;
    void StoreTransform(TransformKind kind, const Matrix4& matrix) override;
    void StoreVertexFormat(uint32_t format) override;
    const DeviceState& State() const override { return state_; }

    void DrawTriangles(const void* vertices, int triangleCount, uint32_t stride) override;
    void DrawIndexedTriangles(const void* vertices, int vertexCount, uint32_t stride,
                              const uint16_t* indices, int triangleCount) override;
    void DrawBufferTriangles(CVertexBuffer* vertices, int firstVertex, int triangleCount) override;
    void DrawIndexedBufferTriangles(CVertexBuffer* vertices, CIndexBuffer* indices, int vertexCount,
                                    int startIndex, int triangleCount) override;

    CDeviceTexture* CreateTexture(int width, int height, const uint8_t* rgba,
                                  int mipLevels = 1) override;
    void ReleaseTexture(CDeviceTexture* texture) override;
    CVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t format) override;
    void ReleaseVertexBuffer(CVertexBuffer* buffer) override;
    CIndexBuffer* CreateIndexBuffer(uint32_t bytes) override;
    void ReleaseIndexBuffer(CIndexBuffer* buffer) override;

    void BeginScene() override;
    void EndScene() override;
    void Clear(uint32_t argb) override;
    void Present() override;
    /// Every pixel is the last Clear colour (no drawing is simulated).
    bool ReadPixels(std::vector<uint8_t>* rgba) override;

    DeviceStatus TestCooperativeLevel() override { return status; }
    DisplayResult SetDisplayMode(bool fullScreen) override;
    bool IsFullScreen() const override { return fullScreen_; }
    void WindowToLogical(int wx, int wy, int* lx, int* ly) const override;

    /// Forgets the recorded calls and draws (the state stays).
    void ClearLog();

    std::vector<RecordedCall> calls;
    std::vector<RecordedDraw> draws;
    int liveTextures = 0;  ///< textures made and not released
    int liveBuffers = 0;   ///< vertex and index buffers made and not released
    int presents = 0;
    int scenesBegun = 0;
    bool inScene = false;
    uint32_t clearColor = 0;
    /// What TestCooperativeLevel answers and what SetDisplayMode gives (tests set them).
    DeviceStatus status = DeviceStatus::Ok;
    DisplayResult displayResult = DisplayResult::Ok;

private:
    void RecordDraw(const uint8_t* vertices, int vertexCount, uint32_t format, uint32_t stride,
                    const uint16_t* indices, int indexCount, int triangleCount, bool fromBuffer);

    DeviceState state_;
    bool fullScreen_ = false;
};

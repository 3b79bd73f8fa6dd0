// The recording device (see render_device_recording.h).
#include "platform/render_device_recording.h"

#include <cstring>

namespace {

// Keeps the current device state in state_ and logs each state change, draw and scene call instead
// of drawing. The Store methods update state_ first and then append to calls, while the four draw
// methods check their arguments and meet in RecordDraw, which stores a snapshot in draws and a
// matching entry in calls. Textures and buffers are plain memory objects counted while they live.
// Creating and releasing them adds nothing to the log.
class CRecordedTexture : public CDeviceTexture {};

using CRecordedVertexBuffer = CMemoryBuffer<CVertexBuffer>;
using CRecordedIndexBuffer = CMemoryBuffer<CIndexBuffer>;

}  // namespace

// Vertex i starts at byte i * stride, so with a stride of 32 vertex 2 is read from byte 64. A
// larger stride is accepted and only the leading bytes are read. An index out of range or a stride
// too small gives a zeroed vertex.
VertexColorTex RecordedDraw::ColorTexVertex(int i) const {
    VertexColorTex v{};
    if (i < 0 || i >= VertexCount() || stride < sizeof v) return v;
    // Copied rather than cast, because a byte vector holds the vertices at whatever alignment the
    // stride gives.
    std::memcpy(&v, vertices.data() + static_cast<size_t>(i) * stride, sizeof v);
    return v;
}

CRecordingDevice::CRecordingDevice() = default;
CRecordingDevice::~CRecordingDevice() = default;

void CRecordingDevice::StoreRenderState(RenderState s, uint32_t value) {
    state_.render[static_cast<int>(s)] = value;
    calls.push_back({RecordedCall::RenderStateSet, 0, static_cast<int>(s), value, nullptr});
}

void CRecordingDevice::StoreStageState(int stage, StageState s, uint32_t value) {
    // Only stages 0 and 1 exist here; a call for another stage changes no state and leaves no log
    // entry.
    if (stage < 0 || stage > 1) return;
    state_.stage[stage][static_cast<int>(s)] = value;
    calls.push_back({RecordedCall::StageStateSet, stage, static_cast<int>(s), value, nullptr});
}

void CRecordingDevice::StoreTexture(int stage, CDeviceTexture* texture) {
    if (stage < 0 || stage > 1) return;
    state_.texture[stage] = texture;
    calls.push_back({RecordedCall::TextureSet, stage, 0, 0, texture});
}

void CRecordingDevice::StoreTransform(TransformKind kind, const Matrix4& matrix) {
    state_.transform[static_cast<int>(kind)] = matrix;
    calls.push_back({RecordedCall::TransformSet, 0, static_cast<int>(kind), 0, nullptr});
}

void CRecordingDevice::StoreVertexFormat(uint32_t format) {
    state_.vertexFormat = format;
    calls.push_back({RecordedCall::VertexFormatSet, 0, 0, format, nullptr});
}

void CRecordingDevice::RecordDraw(const uint8_t* vertices, int vertexCount, uint32_t format,
                                  uint32_t stride, const uint16_t* indices, int indexCount,
                                  int triangleCount, bool fromBuffer) {
    RecordedDraw d;
    // A full copy, so state changes made after this draw do not alter what was recorded for it.
    d.state = state_;
    d.format = format;
    d.stride = stride;
    d.triangleCount = triangleCount;
    d.fromBuffer = fromBuffer;
    if (vertices && vertexCount > 0)
        d.vertices.assign(vertices, vertices + static_cast<size_t>(vertexCount) * stride);
    if (indices && indexCount > 0) d.indices.assign(indices, indices + indexCount);
    draws.push_back(std::move(d));
    // The value is the draw's index in draws, 0 for the first, so the draw must be pushed before
    // this entry is made.
    calls.push_back({RecordedCall::Draw, 0, 0, static_cast<uint32_t>(draws.size() - 1), nullptr});
}

void CRecordingDevice::DrawTriangles(const void* vertices, int triangleCount, uint32_t stride) {
    if (triangleCount <= 0) return;
    // Memory draws take their format from the current state; buffer draws take it from the buffer
    // instead.
    RecordDraw(static_cast<const uint8_t*>(vertices), triangleCount * 3, state_.vertexFormat,
               stride, nullptr, 0, triangleCount, false);
}

void CRecordingDevice::DrawIndexedTriangles(const void* vertices, int vertexCount, uint32_t stride,
                                            const uint16_t* indices, int triangleCount) {
    if (triangleCount <= 0) return;
    RecordDraw(static_cast<const uint8_t*>(vertices), vertexCount, state_.vertexFormat, stride,
               indices, triangleCount * 3, triangleCount, false);
}

void CRecordingDevice::DrawBufferTriangles(CVertexBuffer* vb, int firstVertex, int triangleCount) {
    // The cast requires a buffer made by this device's CreateVertexBuffer.
    auto* b = static_cast<CRecordedVertexBuffer*>(vb);
    if (!b || triangleCount <= 0 || firstVertex < 0) return;
    const uint32_t stride = VertexStride(b->format);
    const size_t begin = static_cast<size_t>(firstVertex) * stride;
    const size_t bytes = static_cast<size_t>(triangleCount) * 3 * stride;
    // A range past the end of the buffer is dropped whole and not logged. With a stride of 24,
    // firstVertex 6 and 2 triangles, begin and bytes are both 144, so the buffer needs at least
    // 288 bytes.
    if (begin + bytes > b->data.size()) return;
    RecordDraw(b->data.data() + begin, triangleCount * 3, b->format, stride, nullptr, 0,
               triangleCount, true);
}

void CRecordingDevice::DrawIndexedBufferTriangles(CVertexBuffer* vb, CIndexBuffer* ib,
                                                  int vertexCount, int startIndex,
                                                  int triangleCount) {
    auto* b = static_cast<CRecordedVertexBuffer*>(vb);
    auto* i = static_cast<CRecordedIndexBuffer*>(ib);
    if (!b || !i || triangleCount <= 0 || vertexCount <= 0 || startIndex < 0) return;
    const uint32_t stride = VertexStride(b->format);
    if (static_cast<size_t>(vertexCount) * stride > b->data.size()) return;
    // Indices are two bytes each: startIndex 6 with 2 triangles needs (6 + 6) * 2 = 24 bytes.
    if ((static_cast<size_t>(startIndex) + static_cast<size_t>(triangleCount) * 3) * 2 >
        i->data.size())
        return;
    // Vertices are copied from the start of the buffer, so the indices keep their meaning
    // unchanged in the recorded draw.
    RecordDraw(b->data.data(), vertexCount, b->format, stride,
               reinterpret_cast<const uint16_t*>(i->data.data()) + startIndex, triangleCount * 3,
               triangleCount, true);
}

// The pixels are ignored; only the size and a mip count of at least 1 are kept.
CDeviceTexture* CRecordingDevice::CreateTexture(int width, int height, const uint8_t*,
                                                int mipLevels) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* t = new CRecordedTexture;
    t->width = width;
    t->height = height;
    t->mipLevels = mipLevels < 1 ? 1 : mipLevels;
    ++liveTextures;
    return t;
}

void CRecordingDevice::ReleaseTexture(CDeviceTexture* texture) {
    if (!texture) return;
    // Unbinds the texture from every stage before deleting it, so later snapshots do not carry its
    // pointer.
    for (auto& t : state_.texture)
        if (t == texture) t = nullptr;
    --liveTextures;
    delete texture;
}

CVertexBuffer* CRecordingDevice::CreateVertexBuffer(uint32_t bytes, uint32_t format) {
    auto* b = new CRecordedVertexBuffer;
    b->size = bytes;
    b->format = format;
    // The zeroed storage has exactly the requested size, which the buffer draws check their ranges
    // against.
    b->data.assign(bytes, 0);
    ++liveBuffers;
    return b;
}

void CRecordingDevice::ReleaseVertexBuffer(CVertexBuffer* buffer) {
    if (!buffer) return;
    --liveBuffers;
    delete buffer;
}

CIndexBuffer* CRecordingDevice::CreateIndexBuffer(uint32_t bytes) {
    auto* b = new CRecordedIndexBuffer;
    b->size = bytes;
    b->data.assign(bytes, 0);
    ++liveBuffers;
    return b;
}

void CRecordingDevice::ReleaseIndexBuffer(CIndexBuffer* buffer) {
    if (!buffer) return;
    --liveBuffers;
    delete buffer;
}

void CRecordingDevice::BeginScene() {
    inScene = true;
    ++scenesBegun;
    calls.push_back({RecordedCall::BeginScene, 0, 0, 0, nullptr});
}

void CRecordingDevice::EndScene() {
    inScene = false;
    calls.push_back({RecordedCall::EndScene, 0, 0, 0, nullptr});
}

void CRecordingDevice::Clear(uint32_t argb) {
    clearColor = argb;
    calls.push_back({RecordedCall::Clear, 0, 0, argb, nullptr});
}

void CRecordingDevice::Present() {
    ++presents;
    calls.push_back({RecordedCall::Present, 0, 0, 0, nullptr});
}

bool CRecordingDevice::ReadPixels(std::vector<uint8_t>* rgba) {
    if (!rgba) return false;
    rgba->resize(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    // Unpacks ARGB into RGBA bytes with alpha forced to opaque: 0x00FF8040 becomes 255, 128, 64,
    // 255.
    for (size_t i = 0; i < rgba->size(); i += 4) {
        (*rgba)[i] = static_cast<uint8_t>(clearColor >> 16);
        (*rgba)[i + 1] = static_cast<uint8_t>(clearColor >> 8);
        (*rgba)[i + 2] = static_cast<uint8_t>(clearColor);
        (*rgba)[i + 3] = 0xFF;
    }
    return true;
}

DisplayResult CRecordingDevice::SetDisplayMode(bool fullScreen) {
    // Logged before the result is known, so failed requests appear too; the mode itself changes
    // only when displayResult is Ok.
    calls.push_back({RecordedCall::DisplayMode, 0, 0, fullScreen ? 1u : 0u, nullptr});
    if (displayResult == DisplayResult::Ok) fullScreen_ = fullScreen;
    return displayResult;
}

// Window and logical coordinates are the same here, with no scaling or offset.
void CRecordingDevice::WindowToLogical(int wx, int wy, int* lx, int* ly) const {
    *lx = wx;
    *ly = wy;
}

// Both lists are emptied together, because Draw entries in calls index into draws. The counters
// and clearColor keep their values.
void CRecordingDevice::ClearLog() {
    calls.clear();
    draws.clear();
}

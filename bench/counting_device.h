// A drawing device for the benchmarks: it keeps no state and draws nothing, it only counts the
// triangles it is asked for, so that a frame's figure is the game's own work.
#pragma once

#include <cstdint>

#include "platform/render_device_recording.h"

class CCountingDevice : public CRecordingDevice {
public:
    void DrawTriangles(const void*, int triangleCount, uint32_t) override {
        triangles += triangleCount;
    }
    void DrawIndexedBufferTriangles(CVertexBuffer*, CIndexBuffer*, int, int,
                                    int triangleCount) override {
        triangles += triangleCount;
    }
    void StoreRenderState(RenderState, uint32_t) override {}
    void StoreStageState(int, StageState, uint32_t) override {}
    void StoreTexture(int, CDeviceTexture*) override {}
    void StoreTransform(TransformKind, const Matrix4&) override {}
    void StoreVertexFormat(uint32_t) override {}
    long long triangles = 0;
};

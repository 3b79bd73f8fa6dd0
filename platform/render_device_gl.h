// The drawing device on OpenGL 3.3 core. It keeps the fixed-function state model of
// CGraphicsDevice and applies it lazily: a draw transforms its vertices on the CPU (world x
// view x projection, texture transforms) into a batch, and the batch is drawn only when the
// shader-relevant state changes or the frame ends, with a shader chosen by the two texture
// stages' operations. The picture is drawn into an 800 x 600 target and shown scaled and
// letterboxed in the window. Pixel centres follow the original's device (integer
// coordinates), so the projection is shifted by half a pixel.
#pragma once

#include <memory>

#include "platform/graphics_device.h"

class CWindow;

/// Makes the OpenGL device on window (the window must have been made by CWindow). Null when
/// no OpenGL 3.3 core context can be made.
std::unique_ptr<CGraphicsDevice> CreateGlDevice(CWindow* window, bool fullScreen);

/// Statistics of the OpenGL device (for benchmarks and tests).
struct GlDeviceStats {
    int drawCalls = 0;              ///< OpenGL draw calls since the last BeginScene
    int batchedDraws = 0;           ///< device draws since the last BeginScene
    int shaders = 0;                ///< shader variants built so far
    bool persistentStream = false;  ///< vertices are written into a persistently mapped buffer
    int rewinds = 0;  ///< scenes begun at the start of the stream, all earlier draws done
};
/// The statistics of a device made by CreateGlDevice; zeros for any other device.
GlDeviceStats GetGlDeviceStats(const CGraphicsDevice* device);

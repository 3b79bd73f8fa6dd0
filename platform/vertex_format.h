// Vertices of the drawing device: a format word of these bits; the fields come in this order in
// each vertex: position (3 floats, or 4 with VertexXyzRhw: screen pixels and 1/w), the diffuse
// colour (one ARGB word), then 0, 1 or 2 pairs of texture coordinates.
#pragma once

#include <cstdint>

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

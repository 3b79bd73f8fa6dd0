/*
 * Adds up the byte size of one vertex from the parts its format bits select.
 */
#include "platform/vertex_format.h"

uint32_t VertexStride(uint32_t format) {
    uint32_t stride = 0;
    if (format & VertexXyzRhw)
        stride = 16;
    else if (format & VertexXyz)
        stride = 12;
    else
        return 0;
    if (format & VertexDiffuse) stride += 4;
    stride += 8 * static_cast<uint32_t>(VertexTexCoordCount(format));
    return stride;
}

int VertexTexCoordCount(uint32_t format) {
    // With both bits set this wins: 2, not 3.
    if (format & VertexTex2) return 2;
    if (format & VertexTex1) return 1;
    return 0;
}

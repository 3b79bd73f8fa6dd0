// The drawing device's state model: render states, the two texture stages' states and the
// transforms. Values follow the numbering of the original's device, so logged values read the
// same.
#pragma once

#include <cstdint>

#include "platform/matrix.h"
#include "platform/vertex_format.h"

class CDeviceTexture;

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

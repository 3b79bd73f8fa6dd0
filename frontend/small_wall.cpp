/*
 * Draws a small wallpaper with a wall mask over it, both as rectangles around the object's own
 * centre. Create loads the picture through the base class and borrows the mask from the texture
 * manager; a second Create and the destructor give it back. Draw lays down the picture first and
 * then those mask pixels that pass the alpha test against revealThreshold. Create turns maskOnly
 * on, so the picture stays out until that flag is cleared.
 */
#include "frontend/small_wall.h"

#include <algorithm>
#include <cstdio>

#include "platform/graphics_device.h"
#include "platform/matrix.h"
#include "platform/vertex_format.h"

namespace {

constexpr float kWallpaperWidth = 1024.0f;
constexpr float kWallpaperHeight = 768.0f;

// Turns a pixel into a texture coordinate at the pixel's middle: pixel 0 of 256 gives 0.5 / 256. A
// size of zero gives 0 instead of a division by zero.
float Coord(float pixel, float size) {
    if (size <= 0.0f) return 0.0f;
    return pixel / size + 0.5f / size;
}

}  // namespace

// The number is padded to two digits, so 3 gives "wall_stat_03".
std::string SmallWallMaskName(int wallNumber) {
    char name[48];
    std::snprintf(name, sizeof name, "Graphics\\wall_stat_%.2i.jpg", wallNumber);
    return name;
}

CSmallWall::CSmallWall(CScene* owner) : CDrawedObject(owner) {}

CSmallWall::~CSmallWall() {
    if (mask.texture && GetTextureManager()) GetTextureManager()->ReleaseTexture(mask);
}

int CSmallWall::Create(const std::string& picture, float px, float py, int wallNumber) {
    const int result = CDrawedObject::Create(picture, 266.0f, 200.0f, 0);
    SetPosition(px, py);
    sourceX = sourceY = 0.0f;
    if (mask.texture) GetTextureManager()->ReleaseTexture(mask);
    // Emptied first, so that a mask that cannot be loaded leaves no released texture behind and
    // Draw skips it.
    mask = TextureRecord{};
    if (TextureRecord* r = GetTextureManager()->GetTexture(SmallWallMaskName(wallNumber), 0, 0))
        mask = *r;
    revealThreshold = 0;
    maskOnly = 1;
    return result;
}

int CSmallWall::Draw() {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d) return 1;
    d->SetStageState(0, StageState::AddressU, AddressWrap);
    d->SetStageState(0, StageState::AddressV, AddressWrap);
    d->SetVertexFormat(kVertexColorTexFormat);

    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    const float cx[4] = {-hw, hw, hw, -hw};
    const float cy[4] = {-hh, -hh, hh, hh};
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    auto quad = [&](float u0, float v0, float u1, float v1) {
        // Corners 0 and 1 lie at the bottom of the screen image.
        const float cu[4] = {u0, u1, u1, u0};
        const float cv[4] = {v1, v1, v0, v0};
        VertexColorTex v[6];
        for (int i = 0; i < 6; ++i) {
            const int c = kOrder[i];
            v[i] = VertexColorTex{cx[c], cy[c], -50.0f, color, cu[c], cv[c]};
        }
        d->DrawTriangles(v, 2, sizeof(VertexColorTex));
    };

    if (!maskOnly && texture) {
        // Divides by the texture's size, which may exceed the picture's: 1024 pixels in a 2048
        // texture end near 0.5.
        const float tw = static_cast<float>(drawRecord.textureWidth);
        const float th = static_cast<float>(drawRecord.textureHeight);
        quad(Coord(sourceX, tw), Coord(sourceY, th), Coord(sourceX + kWallpaperWidth, tw),
             Coord(sourceY + kWallpaperHeight, th));
    }
    if (mask.texture) {
        d->SetRenderState(RenderState::AlphaTestEnable, 1);
        // Only alpha above the threshold is drawn: 0 drops just the fully clear pixels, 255 drops
        // all.
        d->SetRenderState(RenderState::AlphaFunc, CompareGreater);
        d->SetRenderState(RenderState::AlphaRef,
                          static_cast<uint32_t>(std::clamp(revealThreshold, 0, 255)));
        // The mask's coordinates are fractions of its image, so this scales them to the part of
        // the texture it fills: 300 of 512 gives about 0.586.
        const float sx = mask.textureWidth > 0 ? static_cast<float>(mask.imageWidth) /
                                                     static_cast<float>(mask.textureWidth)
                                               : 1.0f;
        const float sy = mask.textureHeight > 0 ? static_cast<float>(mask.imageHeight) /
                                                      static_cast<float>(mask.textureHeight)
                                                : 1.0f;
        d->SetTransform(TransformKind::Texture0, MatrixScaling(sx, sy, 1.0f));
        d->SetStageState(0, StageState::TransformFlags, TransformCount2);
        d->SetTexture(0, mask.texture);
        ModulateTextureByVertexColor(d);
        if (maskOnly) {
            // Alone, the mask takes its alpha from the vertex colour and blends. Over the picture
            // it is drawn without blending, so passing pixels cover it fully.
            d->SetStageState(0, StageState::AlphaArg1, ArgDiffuse);
            d->SetStageState(0, StageState::AlphaArg2, ArgDiffuse);
            d->SetRenderState(RenderState::BlendEnable, 1);
        } else {
            d->SetRenderState(RenderState::BlendEnable, 0);
        }
        const float iw = static_cast<float>(mask.imageWidth);
        const float ih = static_cast<float>(mask.imageHeight);
        quad(Coord(sourceX, iw), Coord(sourceY, ih), Coord(sourceX + width, iw),
             Coord(sourceY + height, ih));
        d->SetRenderState(RenderState::AlphaTestEnable, 0);
        d->SetRenderState(RenderState::BlendEnable, 1);
        ModulateTextureByVertexColor(d);
    }
    return 1;
}

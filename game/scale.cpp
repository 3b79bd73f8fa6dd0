/*
 * Draws the progress flask as a strip of textured quads. BuildScaleQuads turns the progress list
 * and the level's target into quads centred on x = 0, and CScale::Draw rebuilds them on each call
 * and sends each as two triangles. Init must load the picture first, because Draw divides texture
 * coordinates by its size.
 */
#include "game/scale.h"

#include <cmath>

#include "engine/object_type.h"
#include "level/level_table.h"
#include "platform/graphics_device.h"

const char* const kScalePicture = "Graphics\\narezka.tga";

namespace {

constexpr float kRowHeight = 15.0f;
constexpr float kCapWidth = 7.0f;
/// The pen moves on by this much for a cap (the caps overlap the body a little).
constexpr float kCapAdvance = 4.0f;

}  // namespace

std::vector<ScaleQuad> BuildScaleQuads(const std::vector<ProgressEntry>& list, float incKolba) {
    std::vector<ScaleQuad> quads;
    // A level without a flask target has no scale to draw on.
    if (list.empty() || !(incKolba > 0.0f) || !std::isfinite(incKolba)) return quads;
    const float half = kScaleLength / 2.0f;
    auto row = [](int colour) {
        // Colours 0 and 1 share the top row; colour 3 reads from row 30.
        return kRowHeight * static_cast<float>(colour > 1 ? colour - 1 : 0);
    };
    float p = 0.0f;
    quads.push_back(
        ScaleQuad{p - half, p - half + kCapWidth, 0.0f, 7.0f, row(list.front().colour)});
    // The pen moves 4 of the cap's 7 pixels, so the first body covers the cap's last 3.
    p += kCapAdvance;
    for (const ProgressEntry& e : list) {
        // An amount of 50 against a target of 100 is 105 pixels wide. A width that is negative or
        // not finite becomes 0, so it cannot move the pen backwards.
        float w = kScaleLength / incKolba * e.amount;
        if (!std::isfinite(w) || w < 0.0f) w = 0.0f;
        quads.push_back(ScaleQuad{p - half, p - half + w, 7.0f, 7.5f, row(e.colour)});
        p += w;
    }
    quads.push_back(
        ScaleQuad{p - half, p - half + kCapWidth, 8.0f, 15.0f, row(list.back().colour)});
    return quads;
}

CScale::CScale(CScene* s) : CDrawedObject(s) {
    type = TypeScale;
}

CScale::~CScale() = default;

int CScale::Init() {
    Create(kScalePicture, 9.0f, 105.0f, 0);
    SetPosition(kScaleX, kScaleY);
    sourceX = sourceY = 0.0f;
    return 1;
}

int CScale::Draw() {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d) return 1;
    const std::vector<ScaleQuad> quads = BuildScaleQuads(
        GetPlayerProfile().progressList, GetCurrentLevel().GetDifficultyParams().INC_KOLBA);
    const float iw = static_cast<float>(drawRecord.imageWidth);
    const float ih = static_cast<float>(drawRecord.imageHeight);
    const float h = kRowHeight / 2.0f;
    for (const ScaleQuad& q : quads) {
        const float u0 = TexCoord(q.u0, iw), u1 = TexCoord(q.u1, iw);
        const float v0 = TexCoord(q.v0, ih), v1 = TexCoord(q.v0 + kRowHeight, ih);
        // The corners are given with y up, so the bottom edge at -h takes v1, the lower picture
        // row.
        const VertexColorTex v[6] = {
            {q.x0, -h, -50.0f, color, u0, v1}, {q.x1, -h, -50.0f, color, u1, v1},
            {q.x1, h, -50.0f, color, u1, v0},  {q.x0, -h, -50.0f, color, u0, v1},
            {q.x1, h, -50.0f, color, u1, v0},  {q.x0, h, -50.0f, color, u0, v0},
        };
        d->DrawTriangles(v, 2, sizeof(VertexColorTex));
    }
    return 1;
}

/*
 * Keeps two pictures, the sign sheet held by the base and the coin sheet held here, and has Update
 * choose between them on every live frame. Init must run first, as it loads both.
 */
#include "frontend/map_sign.h"

#include "engine/object_factory.h"
#include "engine/object_type.h"

CMapSign::CMapSign(CScene* scene) : CDrawedObject(scene) {
    type = TypeMapSign;
}

CMapSign::~CMapSign() {
    if (coinLook.texture) GetTextureManager()->ReleaseTexture(coinLook);
}

void CMapSign::Init(float px, float py, uint32_t k, int current) {
    Create("Graphics\\map_points.tga", 22.0f, 22.0f, 0);
    // A repeated Init gives back the earlier coin sheet before asking for a new one.
    if (coinLook.texture) GetTextureManager()->ReleaseTexture(coinLook);
    coinLook = TextureRecord{};
    if (TextureRecord* r = GetTextureManager()->GetTexture("Graphics\\map_moneta", 0, 0))
        coinLook = *r;
    state = 0;
    if (current) sourceX = static_cast<float>(k) * 35.0f;
    sourceY = 0.0f;
    SetPosition(px, py);
    kind = k;
    isCurrent = current;
}

ObjectMessage* CMapSign::Update(FrameInput* in) {
    ObjectMessage* m = CDrawedObject::Update(in);
    if (IsDead()) return m;
    drawRecord = managedRecord;
    if (isCurrent) {
        drawRecord = coinLook;
        width = halfWidth = 35.0f;
        height = halfHeight = 32.0f;
        // At age 0.75 this is 45 % 30 = 15, so the frame starts at sourceY 480.
        const int frameIndex = static_cast<int>(age * 60.0f) % 30;
        state = frameIndex;
        sourceX = static_cast<float>(kind) * 35.0f;
        sourceY = static_cast<float>(frameIndex) * 32.0f;
    } else {
        width = halfWidth = 25.0f;
        height = halfHeight = 20.0f;
        sourceX = 0.0f;
        sourceY = static_cast<float>(kind) * 20.0f;
    }
    // Both branches stored full sizes in the half fields; they are halved here once.
    halfWidth *= 0.5f;
    halfHeight *= 0.5f;
    texture = drawRecord.texture;
    return m;
}

void RegisterMapSign() {
    (void)RegisterObjectClass<CMapSign>(TypeMapSign);
}

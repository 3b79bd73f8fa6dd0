/*
 * A still picture: Update skips the base's work, and Draw sets texture wrapping before the base
 * draws the quad.
 */
#include "frontend/map_part.h"

#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "platform/graphics_device.h"

CMapPart::CMapPart(CScene* scene) : CDrawedObject(scene) {
    type = TypeMapPart;
}

CMapPart::~CMapPart() = default;

ObjectMessage* CMapPart::Update(FrameInput*) {
    return &message;
}

int CMapPart::Draw() {
    // The object's own device is preferred, with the global one as fallback; without either, the
    // base draw still runs.
    if (CGraphicsDevice* d = device ? device : GetGraphicsDevice()) {
        d->SetStageState(0, StageState::AddressU, AddressWrap);
        d->SetStageState(0, StageState::AddressV, AddressWrap);
    }
    return CDrawedObject::Draw();
}

void CMapPart::SetImage(const std::string& picture) {
    Create(picture, 800.0f, 600.0f, 0);
    SetPosition(400.0f, 300.0f);
    sourceX = sourceY = 0.0f;
}

void RegisterMapPart() {
    (void)RegisterObjectClass<CMapPart>(TypeMapPart);
}
